#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

using SecretKey = std::array<std::uint8_t, 32>;

/// A new random key from the system's secure random source; none when the crypto library cannot
/// start (never a predictable key).
std::optional<SecretKey> NewSecretKey();

/// A stable identifier derived from `key` for `purpose` (a keyed BLAKE2b digest of 128 bits, as 32
/// lower-case hex digits): the key cannot be read back from it, and other purposes give other ids.
/// "" when the crypto library cannot start.
std::string DeriveIdentifier(const SecretKey& key, std::string_view purpose);

/// `plaintext` encrypted and authenticated with `key` under a fresh random nonce, as text that fits
/// in a string field: "sb1:" then base64 of nonce, MAC and ciphertext. Two seals of the same text
/// differ. An empty plaintext seals to "" (nothing to protect).
std::string SealText(std::string_view plaintext, const SecretKey& key);

/// The plaintext of a SealText result, or nullopt when `sealed` is not sealed text, was changed,
/// or was sealed with another key. "" opens to "".
std::optional<std::string> OpenText(std::string_view sealed, const SecretKey& key);

} // namespace Platform
