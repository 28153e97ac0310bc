#pragma once

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The backend client's own endpoint paths, each put after the backend base URL (a setting).
struct BackUrls {
    static constexpr const char* LoginURL = "/api/v1/auth/login";
    static constexpr const char* ChangeUsernameURL = "/api/v1/profile/change-username";
    static constexpr const char* ChangeCountryURL = "/api/v1/profile/change-country";
    static constexpr const char* MeURL = "/api/v1/profile/me";
    static constexpr const char* IsUsernameAvailableURL = "/api/v1/profile/check-username-availability";
    static constexpr const char* GETNewKeyURL = "/api/v1/auth/refresh-token";
    static constexpr const char* CheckProviderIdUrl = "/api/v1/auth/check-provider-id";
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
