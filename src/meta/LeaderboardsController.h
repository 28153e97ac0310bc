#pragma once

#include "backend/BackChangeCountryInfo.h"
#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "core/Singleton.h"
#include "platform/log/Log.h"

#include <functional>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The league, global and country leaderboards; for now their endpoint paths and the country
/// change.
class LeaderboardsController : public Singleton<LeaderboardsController> {
public:
    using Action = std::function<void()>;

    // Endpoint paths, after the backend base URL.
    static constexpr const char* GlobalLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200";
    static constexpr const char* CountryLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=meters&leaderboardType=country&limit=200";
    static constexpr const char* LeagueLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=stars&leaderboardType=league&limit=100";
    static constexpr const char* LeagueStartedInfoUrl = "/api/v1/league/are-leagues-active";
    static constexpr const char* LeagueEndedInfoUrl = "/api/v1/league/are-leagues-ended";
    static constexpr const char* ChangeCountryUrl = "/api/v1/profile/change-country";

    /// Moves the player to the country with backend id `countryId`. A refused or failed request
    /// runs `onError` (the answer is in `changeCountryInfo.responseJson`); an accepted one fetches
    /// the profile again and runs `onSuccess` once that fetch ends, whether it worked or not.
    /// Nothing without a backend client.
    void ChangeCountry(int countryId, Action onSuccess, Action onError) {
        BackController* back = BackController::controller;
        if (back == nullptr) {
            return;
        }
        changeCountryInfo.changeCountryPost.countryId = countryId;
        Platform::Log::Info("Sending country id: {0}", countryId);
        auto accepted = [this, back, onSuccess] {
            Platform::Log::Info("change country response: {0}", changeCountryInfo.responseJson);
            back->StartRoutine(back->GetUserInfo(false, onSuccess, onSuccess));
        };
        StartRoutine(back->MakeRequest(BackController::Url(ChangeCountryUrl),
                                       &changeCountryInfo.changeCountryPost, NS_BackEnd::RequestMethods::post,
                                       changeCountryInfo, true, std::move(onError), std::move(accepted)));
    }

    /// The holder of the country change's request and answer.
    NS_BackEnd::BackChangeCountryInfo changeCountryInfo;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
