/*
 * Keeps the country list in step with the backend. Both login events lead to GetAllCountries,
 * which starts the FetchCountries routine; a successful answer passes through TakeCountriesAnswer
 * into countryFlags, where GetArrayIdByCountryId looks flags up. A missing client or a failed
 * request returns before that assignment.
 */
#include "backend/CountryController.h"

#include "backend/BackController.h"
#include "backend/BackCountriesInfoJson.h"
#include "backend/JsonHelper.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"

#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_BackEnd::JsonHelper;
using NS_Events::NetworkEvents;

void CountryController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&CountryController::GetAllCountries>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&CountryController::GetAllCountries>(this);
}

void CountryController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&CountryController::GetAllCountries>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&CountryController::GetAllCountries>(this);
}

void CountryController::GetAllCountries() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("countries: no backend client; the list stays as it is");
        return;
    }
    StartRoutine(FetchCountries());
}

Platform::Routine CountryController::FetchCountries() {
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(ALL_COUNTRIES_URL), "GET");
    bool succeeded = false;
    // The success action only sets a local, which stays alive in the suspended routine; the answer
    // is read from the shared request after the await.
    co_await BackController::controller->GetRequest(request, false, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        // No error action: the list from before (or the scene's catalogue) stays in use.
        Platform::Log::Warning("countries: the list could not be fetched ({0}); the previous one stays",
                               request->error());
        co_return;
    }
    Platform::Log::Info("{0}", request->text());
    TakeCountriesAnswer(request->text());
}

void CountryController::TakeCountriesAnswer(std::string_view text) {
    // FixJson turns [{"id":7}] into {"Items":[{"id":7}]}, the shape FromJson searches. The whole
    // vector is replaced, never merged.
    countryFlags = JsonHelper::FromJson<BackCountriesInfo>(JsonHelper::FixJson(text));
}

int CountryController::GetArrayIdByCountryId(int countryId) const {
    for (const BackCountriesInfo& country : countryFlags) {
        if (country.id == countryId) {
            return country.countryFlagArrayId;
        }
    }
    // 0 is also a flag position, so the result alone does not tell an unknown country from the
    // first flag.
    return 0;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
