#pragma once

#include "server/core/Expected.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AstronautServer {

/// The keys of one server installation, all derived from one secret: the token signing key, the
/// key of the provider-id hash and the key that seals provider ids. The secret comes from a file
/// (given, or generated beside the database at first start); there is no built-in one.
class ServerKeys {
public:
    static constexpr std::size_t kKeySize = 32;
    using Key = std::array<unsigned char, kKeySize>;

    /// From secret text of at least 32 bytes (a file's content, or a test's own).
    static Expected<ServerKeys, std::string> FromSecret(std::string_view secret);
    /// Reads the secret file (a regular file; surrounding newlines are not part of the secret).
    static Expected<ServerKeys, std::string> FromSecretFile(const std::string& path);
    /// Reads the file, or creates it first (mode 0600, 32 random bytes as hex) when it is missing.
    static Expected<ServerKeys, std::string> LoadOrCreate(const std::string& path);

    const Key& TokenKey() const { return tokenKey; }
    /// The keyed BLAKE2b hash of a provider id, as hex: the same id always gives the same text, and
    /// without the secret the text says nothing about the id.
    std::string ProviderHash(std::string_view providerId) const;
    /// The provider id encrypted and authenticated (XSalsa20-Poly1305), as hex.
    std::string Seal(std::string_view providerId) const;
    /// Empty when the text was not sealed with this installation's key.
    std::optional<std::string> Unseal(std::string_view sealed) const;

private:
    ServerKeys() = default;
    Key tokenKey{};
    Key hashKey{};
    Key sealKey{};
};

/// 32 random bytes as URL-safe text: refresh tokens, token families.
std::string RandomToken();
/// A number drawn uniformly from [0, bound).
std::uint32_t RandomBelow(std::uint32_t bound);
/// SHA-256 as hex: how refresh tokens are stored (they are random, so no key is needed).
std::string Sha256Hex(std::string_view text);

} // namespace AstronautServer
