#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace QuorvexAstronaut::NS_Core {

/// Whether an object's name holds `lowerWord` in any letter case. Template names carry rules
/// ("shower", "static", "meteor", ...) that pooling and placement read this way.
inline bool NameHas(std::string_view name, std::string_view lowerWord) {
    const auto found =
        std::search(name.begin(), name.end(), lowerWord.begin(), lowerWord.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return found != name.end();
}

} // namespace QuorvexAstronaut::NS_Core
