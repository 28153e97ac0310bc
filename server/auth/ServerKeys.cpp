/*
 * Derives the installation's keys from one secret and does the cryptography that uses them,
 * through libsodium. A secret reaches FromSecret directly or by way of a file, which LoadOrCreate
 * makes first if it is missing. ProviderHash gives a stable text to compare ids by, while Seal and
 * Unseal keep the id itself recoverable. The keys depend on the secret alone, so changing or
 * losing it makes earlier tokens, hashes and sealed ids useless.
 */
#include "server/auth/ServerKeys.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace AstronautServer {

namespace {

constexpr std::size_t kMinSecretSize = 32;
// Room for a secret file with a trailing newline or a long passphrase; anything bigger is not one.
constexpr off_t kMaxSecretFileSize = 4096;
// Goes into each derivation: other bytes here would give other keys from the same secret. The
// array has no terminating zero.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'a', 's', 't', 'r', 'o', 's', 'r', 'v'};

bool SodiumReady() {
    // A static local is initialised once even when threads race here. sodium_init returns 1 if the
    // library was already set up, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes a terminating zero, hence the extra byte: 32 bytes need 65, and
    // pop_back leaves the 64 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Without this, a newline that an editor adds at the end would change every derived key.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

/// The file's text in `secret`, or false with the reason in `error`.
bool ReadSecretFile(const std::string& path, std::string& secret, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the secret file " + path + ": " + std::strerror(errno);
        return false;
    }
    // The checks go through the open descriptor, so they concern the very file that is read, even
    // if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "the secret file " + path + " is not a regular file";
        return false;
    }
    if (info.st_size > kMaxSecretFileSize) {
        ::close(fd);
        error = "the secret file " + path + " is too big to be a secret";
        return false;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t read = 0;
    // read may return less than asked, so it is repeated. If the file shrank, the loop ends early
    // and the resize below drops the unfilled zeros.
    while (read < text.size()) {
        const ssize_t got = ::read(fd, text.data() + read, text.size() - read);
        if (got <= 0) {
            break;
        }
        read += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(read);
    secret = Trimmed(std::move(text));
    return true;
}

} // namespace

Expected<ServerKeys, std::string> ServerKeys::FromSecret(std::string_view secret) {
    if (!SodiumReady()) {
        return std::string("libsodium did not initialise");
    }
    if (secret.size() < kMinSecretSize) {
        return "the secret is " + std::to_string(secret.size()) + " bytes; it needs at least " +
               std::to_string(kMinSecretSize);
    }
    // Secrets vary in length, so they are hashed to the fixed size of a master key first.
    unsigned char master[crypto_kdf_KEYBYTES];
    crypto_generichash(master, sizeof master, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    ServerKeys keys;
    // The numbers 1, 2 and 3 make the keys differ. Renumbering them would break existing hashes
    // and sealed ids as surely as a new secret.
    crypto_kdf_derive_from_key(keys.tokenKey.data(), kKeySize, 1, kKdfContext, master);
    crypto_kdf_derive_from_key(keys.hashKey.data(), kKeySize, 2, kKdfContext, master);
    crypto_kdf_derive_from_key(keys.sealKey.data(), kKeySize, 3, kKdfContext, master);
    sodium_memzero(master, sizeof master);
    return keys;
}

Expected<ServerKeys, std::string> ServerKeys::FromSecretFile(const std::string& path) {
    std::string secret;
    std::string error;
    if (!ReadSecretFile(path, secret, error)) {
        return error;
    }
    Expected<ServerKeys, std::string> keys = FromSecret(secret);
    sodium_memzero(secret.data(), secret.size());
    if (!keys) {
        return path + ": " + keys.error();
    }
    return keys;
}

Expected<ServerKeys, std::string> ServerKeys::LoadOrCreate(const std::string& path) {
    if (!SodiumReady()) {
        return std::string("libsodium did not initialise");
    }
    // O_EXCL makes the open fail with EEXIST when the file is there, so an existing secret is not
    // overwritten but read below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        unsigned char bytes[kMinSecretSize];
        randombytes_buf(bytes, sizeof bytes);
        const std::string text = Hex(bytes, sizeof bytes) + "\n";
        sodium_memzero(bytes, sizeof bytes);
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        // A partial file must go, or the next start would find it and take it for the secret.
        if (!written || !synced) {
            ::unlink(path.c_str());
            return "cannot write the secret file " + path;
        }
    } else if (errno != EEXIST) {
        return "cannot create the secret file " + path + ": " + std::strerror(errno);
    }
    return FromSecretFile(path);
}

std::string ServerKeys::ProviderHash(std::string_view providerId) const {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(providerId.data()),
                       providerId.size(), hashKey.data(), hashKey.size());
    return Hex(digest, sizeof digest);
}

std::string ServerKeys::Seal(std::string_view providerId) const {
    // The layout is nonce, MAC, ciphertext. With 24 and 16 bytes for the first two, a 10-byte id
    // takes 50 bytes, or 100 hex digits.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   providerId.size());
    // A new nonce per call makes two seals of one id differ, so sealed texts cannot be compared to
    // find equal ids.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(providerId.data()), providerId.size(),
                          box.data(), sealKey.data());
    return Hex(box.data(), box.size());
}

std::optional<std::string> ServerKeys::Unseal(std::string_view sealed) const {
    std::vector<unsigned char> box(sealed.size() / 2);
    std::size_t size = 0;
    // Text that is not hex, or of odd length, fails here. The size test keeps the subtraction
    // below from wrapping; exactly 40 bytes is a sealed empty id.
    if (sodium_hex2bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &size, nullptr) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    std::string plain(size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES,
                                   size - crypto_secretbox_NONCEBYTES, box.data(), sealKey.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

std::string RandomToken() {
    SodiumReady();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // The encoded length counts a terminating zero: 32 bytes give 43 characters in a buffer of 44,
    // and the resize drops the last.
    std::string text(sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::uint32_t RandomBelow(std::uint32_t bound) {
    SodiumReady();
    // Free of the bias that a plain remainder would give; a bound of 0 or 1 gives 0.
    return randombytes_uniform(bound);
}

std::string Sha256Hex(std::string_view text) {
    SodiumReady();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return Hex(digest, sizeof digest);
}

} // namespace AstronautServer
