/*
 * Hands out a named secret key, making and storing a random one when none exists yet.
 * LoadOrCreateKey asks the Secret Service first and turns to a key file in the given folder when
 * that yields no key. Each of the two looks first, creates only when nothing is stored, and stops
 * with a reason when what it finds is unusable, so a damaged entry is reported rather than
 * replaced. Reasons travel upwards as text, and the caller gets them joined when both places fail.
 */
#include "platform/storage/CredentialStore.h"

#include "platform/log/Log.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kSchemaName = "org.zelnar.astronaut.Key";
// The key never changes once stored, so a few attempts only cover another process creating it
// at the same moment.
constexpr int kCreateAttempts = 3;

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// The name becomes both a file name and a Secret Service attribute. Without slashes or a leading
// dot it cannot leave the folder: "game-1" passes, "../x" fails on its first character and "a/b"
// on the slash.
bool IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// write() may take only part of the buffer, so the loop advances by what was accepted. On false,
// errno still holds the cause for the caller to report.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reaching the end of the file before `size` bytes is a failure too. errno says nothing in that
// case, which is why ReadKeyFile reports no system message for it.
bool ReadAll(int fd, unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Owns one descriptor and closes it on every way out of a function. Copying is ruled out because
// two owners would close the same number twice. A negative value, from a failed open, is held but
// not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : value(fd) {}
    ~FileDescriptor() {
        if (value >= 0) {
            ::close(value);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return value; }
    // For writers that must know whether closing succeeded. The value is cleared first so that the
    // destructor does not close the number again, which by then could belong to another open file.
    bool Close() {
        const int fd = value;
        value = -1;
        return ::close(fd) == 0;
    }

private:
    int value;
};

// Only Missing lets the caller create a key; Refused means something is there, or may be, and has
// to be left alone.
enum class ReadResult { Read, Missing, Refused };

// The checks look at the open descriptor rather than the path, so the file that was checked is the
// one that is read, even if the path is changed meanwhile. `key` is usable only after Read.
ReadResult ReadKeyFile(const std::filesystem::path& file, SecretKey& key, std::string& error) {
    // O_NONBLOCK so that a FIFO planted at the path cannot hang us before fstat refuses it.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int code = errno;
        if (code == ENOENT) {
            return ReadResult::Missing;
        }
        // O_NOFOLLOW makes open fail with ELOOP when the file itself is a symbolic link.
        error = file.string() + (code == ELOOP ? ": is a symbolic link" : ": " + ErrnoText(code));
        return ReadResult::Refused;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = file.string() + ": " + ErrnoText(errno);
        return ReadResult::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        error = file.string() + ": is not a regular file";
    } else if (info.st_uid != ::geteuid()) {
        // Any permission bit for group or others refuses the file: 0640 fails on the group's read
        // bit, while 0600 and 0400 pass.
        error = file.string() + ": belongs to another user";
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = file.string() + ": group or others may access it (the mode must be 0600)";
    } else if (info.st_size != static_cast<off_t>(key.size())) {
        error = file.string() + ": is " + std::to_string(info.st_size) + " bytes, a key is " +
                std::to_string(key.size()) + " (a write cut short?); delete it to make a new key";
    } else if (!ReadAll(fd.Get(), key.data(), key.size())) {
        error = file.string() + ": cannot be read";
        // A read that stopped halfway may have left part of the key in the buffer.
        sodium_memzero(key.data(), key.size());
    } else {
        return ReadResult::Read;
    }
    return ReadResult::Refused;
}

// Exists is kept apart from Failed because it is no error: the caller goes back and reads the key
// that got there first.
enum class CreateResult { Created, Exists, Failed };

/// Writes `key` to a private temporary file, syncs it and only then links it in under `file`, so
/// that `file` is complete whenever it exists and a racing creator finds the winner's key.
CreateResult CreateKeyFile(const std::filesystem::path& file, const SecretKey& key, std::string& error) {
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        if (code) {
            error = folder.string() + ": " + code.message();
            return CreateResult::Failed;
        }
    }
    // Eight random bytes give 16 hex digits, hence an array of 17 with the terminator, and a name
    // such as game.key.0123456789abcdef.tmp. It lies in the same folder as `file` because a hard
    // link cannot cross file systems.
    std::array<unsigned char, 8> tag{};
    randombytes_buf(tag.data(), tag.size());
    std::array<char, tag.size() * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), tag.data(), tag.size());
    std::filesystem::path temp = file;
    temp += std::string(".") + hex.data() + ".tmp";

    // O_EXCL fails if the name is taken, so the key goes into a file made here, and the mode is
    // private from the moment it is created.
    FileDescriptor fd(::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        error = temp.string() + ": " + ErrnoText(errno);
        return CreateResult::Failed;
    }
    const bool written = WriteAll(fd.Get(), key.data(), key.size()) && ::fsync(fd.Get()) == 0;
    // Saved before Close, which may change errno. The message below uses this value when writing
    // or syncing failed, and the current errno when only closing did.
    const int writeCode = errno;
    if (!fd.Close() || !written) {
        error = temp.string() + ": " + ErrnoText(written ? errno : writeCode);
        ::unlink(temp.c_str());
        return CreateResult::Failed;
    }
    // link() never replaces an existing file, unlike rename().
    const int linked = ::link(temp.c_str(), file.c_str());
    // Saved because the unlink that follows may change errno. Once linked, the data lives on under
    // `file` when the temporary name goes.
    const int linkCode = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
        if (linkCode == EEXIST) {
            return CreateResult::Exists;
        }
        error = file.string() + ": " + ErrnoText(linkCode);
        return CreateResult::Failed;
    }
    // The new name only survives a power loss once the folder itself is synced.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing the folder is best effort: the key counts as created even if the folder cannot be
    // opened or synced.
    if (dir.Get() >= 0) {
        ::fsync(dir.Get());
    }
    return CreateResult::Created;
}

// Lookup and store must use the same schema and "name" attribute to meet at the same item. The
// zeroed entries after the first attribute end the list.
const SecretSchema* KeySchema() {
    static const SecretSchema schema = [] {
        SecretSchema value{};
        value.name = kSchemaName;
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return &schema;
}

// Takes over the error and frees it, so the caller must not use its pointer afterwards. Null gives
// "unknown error", which covers a store that fails without setting an error.
std::string TakeMessage(GError* gerror) {
    std::string text = gerror && gerror->message ? gerror->message : "unknown error";
    g_clear_error(&gerror);
    return text;
}

enum class LookupResult { Found, Missing, Failed };

LookupResult LookUpKey(const std::string& name, SecretKey& key, std::string& error) {
    GError* gerror = nullptr;
    gchar* text =
        secret_password_lookup_nonpageable_sync(KeySchema(), nullptr, &gerror, "name", name.c_str(), nullptr);
    if (gerror) {
        error = "Secret Service: " + TakeMessage(gerror);
        secret_password_free(text);
        return LookupResult::Failed;
    }
    // Null without an error means that no item matches, the one case in which a new key may be
    // made.
    if (!text) {
        return LookupResult::Missing;
    }
    std::size_t length = 0;
    // Text for too many bytes, or with stray characters, makes the decoder fail; text for too few
    // decodes, and is caught by comparing the length.
    const bool decoded = sodium_base642bin(key.data(), key.size(), text, std::strlen(text), nullptr, &length,
                                           nullptr, sodium_base64_VARIANT_ORIGINAL) == 0 &&
                         length == key.size();
    secret_password_free(text);
    if (!decoded) {
        sodium_memzero(key.data(), key.size());
        error = "Secret Service: the stored key \"" + name + "\" is not a key; delete it to make a new one";
        return LookupResult::Failed;
    }
    return LookupResult::Found;
}

bool StoreKey(const std::string& name, const SecretKey& key, std::string& error) {
    // The macro counts the terminator as well: a 32-byte key, for instance, would need 44
    // characters plus one.
    std::array<char, sodium_base64_ENCODED_LEN(std::tuple_size_v<SecretKey>, sodium_base64_VARIANT_ORIGINAL)>
        text{};
    sodium_bin2base64(text.data(), text.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
    const std::string label = "Astronaut key " + name;
    GError* gerror = nullptr;
    const gboolean stored =
        secret_password_store_sync(KeySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.data(),
                                   nullptr, &gerror, "name", name.c_str(), nullptr);
    // Wiped before the result is looked at, so the encoded key is cleared on success and failure
    // alike.
    sodium_memzero(text.data(), text.size());
    if (gerror || !stored) {
        error = "Secret Service: " + TakeMessage(gerror);
        return false;
    }
    return true;
}

/// A new random key into `key`; false, with the reason, when no secure random source is there.
bool MakeKey(SecretKey& key, std::string* error) {
    std::optional<SecretKey> made = NewSecretKey();
    if (!made) {
        SetError(error, "no secure random source for a new key");
        return false;
    }
    key = *made;
    // `key` now holds the copy the caller works with, so the one in the optional is cleared.
    sodium_memzero(made->data(), made->size());
    return true;
}

} // namespace

std::optional<CredentialStore::Key> CredentialStore::LoadOrCreateKey(std::string_view name,
                                                                     const std::filesystem::path& folder,
                                                                     std::string* error) {
    if (!IsValidName(name)) {
        SetError(error, "credential store: \"" + std::string(name) + "\" is not a key name");
        return std::nullopt;
    }
    std::string serviceError;
    if (auto key = LoadOrCreateInSecretService(name, &serviceError)) {
        Key found{*key, Place::SecretService, "Secret Service item \"" + std::string(name) + "\""};
        sodium_memzero(key->data(), key->size());
        return found;
    }
    const std::filesystem::path file = folder / (std::string(name) + ".key");
    std::string fileError;
    if (auto key = LoadOrCreateInKeyFile(file, &fileError)) {
        // Logs the file and why the Secret Service was passed over, not the key.
        Log::Info("credential store: using key file {0} ({1})", file.string(), serviceError);
        Key found{*key, Place::KeyFile, file.string()};
        sodium_memzero(key->data(), key->size());
        return found;
    }
    SetError(error, serviceError + "; " + fileError);
    return std::nullopt;
}

// Reads first and creates only on Missing. When another process wins the race, attempt one goes
// Missing then Exists, and attempt two reads the winner's key, so both end up with the same one.
std::optional<SecretKey> CredentialStore::LoadOrCreateInKeyFile(const std::filesystem::path& file,
                                                                std::string* error) {
    SecretKey key{};
    std::string reason;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        switch (ReadKeyFile(file, key, reason)) {
        case ReadResult::Read:
            return key;
        case ReadResult::Refused:
            SetError(error, reason);
            return std::nullopt;
        case ReadResult::Missing:
            // Leaves only the switch; the attempt goes on to create the key.
            break;
        }
        if (!MakeKey(key, error)) {
            return std::nullopt;
        }
        const CreateResult created = CreateKeyFile(file, key, reason);
        if (created == CreateResult::Created) {
            return key;
        }
        // This key did not become the stored one, so it is dropped before the next read or the
        // return.
        sodium_memzero(key.data(), key.size());
        if (created == CreateResult::Failed) {
            SetError(error, reason);
            return std::nullopt;
        }
        // Exists: another process created it first; read theirs.
    }
    // Reached when each attempt found the file missing and then, on linking, already present.
    SetError(error, file.string() + ": appears and disappears while it is read");
    return std::nullopt;
}

std::optional<SecretKey> CredentialStore::LoadOrCreateInSecretService(std::string_view name,
                                                                      std::string* error) {
    // libsecret would otherwise try to autolaunch a session bus of its own.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        SetError(error, "Secret Service: no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
        return std::nullopt;
    }
    const std::string nameText(name);
    SecretKey key{};
    std::string reason;
    switch (LookUpKey(nameText, key, reason)) {
    case LookupResult::Found:
        return key;
    // An item that is there but does not decode ends up here as well, so it is not overwritten
    // with a new key.
    case LookupResult::Failed:
        SetError(error, reason);
        return std::nullopt;
    case LookupResult::Missing:
        break;
    }
    if (!MakeKey(key, error)) {
        return std::nullopt;
    }
    if (!StoreKey(nameText, key, reason)) {
        sodium_memzero(key.data(), key.size());
        SetError(error, reason);
        return std::nullopt;
    }
    // Read it back: when two processes store at once, the last one wins and both must use its key.
    SecretKey stored{};
    const LookupResult readBack = LookUpKey(nameText, stored, reason);
    if (readBack == LookupResult::Found) {
        sodium_memzero(key.data(), key.size());
        return stored;
    }
    return key;
}

} // namespace Platform
