#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The backend's list of countries; for now only its endpoint path.
class CountryController : public Singleton<CountryController> {
public:
    // After the backend base URL; asked without authorization.
    static constexpr const char* ALL_COUNTRIES_URL = "/api/v1/country/get-all-countries";
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
