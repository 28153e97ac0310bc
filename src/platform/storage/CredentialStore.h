#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/SecretBox.h"

namespace Platform {

/// Where the game keeps the keys that seal its tokens, away from the save file: the desktop's
/// Secret Service keyring when there is one, else a key file only this user can read.
/// Blocking calls (D-Bus, file system); run them at startup, not in a frame.
class CredentialStore {
public:
    enum class Place { SecretService, KeyFile };
    struct Key {
        SecretKey key;
        Place place;
        std::string where; ///< a label for the log, never the key
    };

    /// The key named `name` (letters, digits, '.', '-', '_', e.g. "save-tokens"): from the Secret
    /// Service when a session bus is set (DBUS_SESSION_BUS_ADDRESS) and the service answers, else
    /// from the key file `<folder>/<name>.key`. A missing key is created and stored where it was
    /// looked for. nullopt with `error` when neither place works.
    static std::optional<Key> LoadOrCreateKey(std::string_view name, const std::filesystem::path& folder,
                                              std::string* error = nullptr);

    /// The key in `file` (its 32 raw bytes, mode 0600), created when missing. A file that is not a
    /// regular file of this user, that group or others may access, or that is not exactly a key
    /// long (a write cut short) is refused, never replaced.
    static std::optional<SecretKey> LoadOrCreateInKeyFile(const std::filesystem::path& file,
                                                          std::string* error);
    /// The key stored in the Secret Service's default collection under `name` (as base64 text),
    /// created when missing. Fails without touching D-Bus when no session bus is set.
    static std::optional<SecretKey> LoadOrCreateInSecretService(std::string_view name, std::string* error);
};

} // namespace Platform
