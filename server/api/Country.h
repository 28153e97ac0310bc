#pragma once

#include "server/http/Api.h"

#include <string>

namespace AstronautServer {
struct CountryDefinition;
}

namespace AstronautServer::Api {

/// GET /api/v1/country/get-all-countries: every country as `BackCountriesInfo`, in list order.
ApiResult GetAllCountries(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/country/flags/{name}: the flag "<iso>.svg" (lower-case ISO code) as SVG.
ApiResult CountryFlag(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/profile/change-country: {"user": User}. 422 for an unknown id, 409 for the
/// player's own country or when the last change is less than the interval ago.
ApiResult ChangeCountry(Services& services, const ApiRequest& request, const Caller& caller);

/// The flag's path on this server.
std::string FlagPath(const CountryDefinition& country);
/// The flag as an SVG document.
std::string FlagSvg(const CountryDefinition& country);

} // namespace AstronautServer::Api
