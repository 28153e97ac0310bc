#pragma once

#include <string>
#include <string_view>

namespace Platform {

/// The SHA-256 digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

} // namespace Platform
