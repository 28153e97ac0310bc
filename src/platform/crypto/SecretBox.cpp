/*
 * Turns text into a sealed string under a 32-byte key and back again with libsodium. SealText
 * fills one buffer with nonce, MAC and ciphertext and passes it to ToBase64; OpenText undoes those
 * steps in reverse order and gives up at the first that fails. Each public function checks
 * SodiumReady before its first libsodium call, and an empty result or nullopt reports a failed
 * start. The only state kept is that one flag, so keys belong to the callers.
 */
#include "platform/crypto/SecretBox.h"

#include <sodium.h>

#include <cassert>
#include <vector>

namespace Platform {

namespace {

constexpr std::string_view kPrefix = "sb1:";
constexpr std::size_t kHeaderSize = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// The header writes the key length as a plain 32; the build stops here if that differs from what
// the cipher reads through key.data().
static_assert(std::tuple_size_v<SecretKey> == crypto_secretbox_KEYBYTES);

bool SodiumReady() {
    // sodium_init is safe to call more than once, but the static also makes the first call
    // thread-safe and keeps later calls free.
    static const bool ready = sodium_init() >= 0;
    // A failed start stops a debug build here; with asserts off, callers get false and must handle
    // it.
    assert(ready);
    return ready;
}

std::string ToBase64(const std::vector<unsigned char>& bytes) {
    // The encoded length counts the NUL: 45 bytes need 61 characters here and leave 60 after the
    // pop.
    std::string text(sodium_base64_encoded_len(bytes.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64Variant);
    text.pop_back(); // the terminating NUL sodium writes
    return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
    // Room for the largest possible result: 60 characters give 48 bytes of space for at most 45
    // decoded ones. The resize below trims the rest.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    // A null end pointer makes sodium reject any text it cannot consume whole.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          kBase64Variant) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

} // namespace

std::optional<SecretKey> NewSecretKey() {
    if (!SodiumReady()) {
        return std::nullopt;
    }
    SecretKey key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

std::string DeriveIdentifier(const SecretKey& key, std::string_view purpose) {
    if (!SodiumReady()) {
        return "";
    }
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(purpose.data()),
                       purpose.size(), key.data(), key.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (const unsigned char byte : digest) {
        // High digit first, so the byte 0xa7 becomes "a7" and 16 bytes become 32 digits.
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0f];
    }
    return hex;
}

std::string SealText(std::string_view plaintext, const SecretKey& key) {
    if (plaintext.empty() || !SodiumReady()) {
        return "";
    }
    std::vector<unsigned char> box(kHeaderSize + plaintext.size());
    unsigned char* nonce = box.data();
    // The nonce must be in place before the encryption reads it. It is not secret, and travels in
    // front of the box because opening needs the same one.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(), nonce,
                          key.data());
    return std::string(kPrefix) + ToBase64(box);
}

std::optional<std::string> OpenText(std::string_view sealed, const SecretKey& key) {
    if (sealed.empty()) {
        return std::string();
    }
    if (!sealed.starts_with(kPrefix) || !SodiumReady()) {
        return std::nullopt;
    }
    auto box = FromBase64(sealed.substr(kPrefix.size()));
    // Keeps the subtraction below from wrapping around. A box of exactly the header size is
    // refused too, since SealText never seals an empty text.
    if (!box || box->size() <= kHeaderSize) {
        return std::nullopt;
    }
    std::string plaintext(box->size() - kHeaderSize, '\0');
    const unsigned char* nonce = box->data();
    // The MAC is verified before anything is decrypted, so a wrong key or a changed byte ends
    // here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plaintext.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES,
                                   box->size() - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0) {
        return std::nullopt;
    }
    return plaintext;
}

} // namespace Platform
