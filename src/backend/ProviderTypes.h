#pragma once

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The sign-in providers the backend knows. The login body carries the name, not the number.
enum class ProviderTypes : int { DEFAULT = 0, GOOGLE = 1, APPLE = 2, FACEBOOK = 3 };

/// The name the backend expects in a login body ("GOOGLE" for GOOGLE); "" for a value outside the enum.
constexpr const char* ProviderTypeName(ProviderTypes type) {
    switch (type) {
    case ProviderTypes::DEFAULT:
        return "DEFAULT";
    case ProviderTypes::GOOGLE:
        return "GOOGLE";
    case ProviderTypes::APPLE:
        return "APPLE";
    case ProviderTypes::FACEBOOK:
        return "FACEBOOK";
    }
    return "";
}

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
