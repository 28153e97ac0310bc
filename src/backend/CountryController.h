#pragma once

#include "backend/BackCountriesInfo.h"
#include "core/Singleton.h"
#include "platform/routine/Routine.h"

#include <string_view>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The backend's list of countries, in flag-position order: the entry at position i has
/// `countryFlagArrayId` i, which is how player records and boards name a flag. The scene gives it
/// a catalogue of its own, used until the backend's list arrives; the list is fetched again at
/// every login, and a fetch that fails keeps whatever list was there.
class CountryController : public Singleton<CountryController> {
public:
    // After the backend base URL; asked without authorization.
    static constexpr const char* ALL_COUNTRIES_URL = "/api/v1/country/get-all-countries";

    void OnEnable() override;
    void OnDisable() override;

    /// Asks the backend for its list; the answer replaces `countryFlags` when it arrives. Nothing
    /// without a backend client, or while this controller's object is switched off.
    void GetAllCountries();
    /// The `countryFlagArrayId` of the first entry whose `id` is `countryId`; 0 when none is.
    int GetArrayIdByCountryId(int countryId) const;
    /// Takes the backend's answer (a bare JSON array of countries) as the list.
    void TakeCountriesAnswer(std::string_view text);

    std::vector<BackCountriesInfo> countryFlags;

private:
    Platform::Routine FetchCountries();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
