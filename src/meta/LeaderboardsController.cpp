/*
 * Fetches the league's two flags, decides whether the country may change and sends a country
 * change. Start and both login events ask for the flags through GetLeagueInfo. Each flag has its
 * own FetchFlag routine, so the values arrive some time after the call and neither request waits
 * for the other. The login handlers are added in OnEnable and taken off in OnDisable, so the two
 * lists must stay matched.
 */
#include "meta/LeaderboardsController.h"

#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "core/NetworkEvents.h"
#include "core/TimeController.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::NetworkEvents;

namespace {

constexpr int kCountryChangeDays = 180;

} // namespace

void LeaderboardsController::Start() {
    GetLeagueInfo();
}

void LeaderboardsController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&LeaderboardsController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&LeaderboardsController::GetLeagueInfo>(this);
}

void LeaderboardsController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&LeaderboardsController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&LeaderboardsController::GetLeagueInfo>(this);
}

void LeaderboardsController::GetLeagueInfo() {
    Platform::Log::Info("Getting league info");
    GetLeagueStartedInfo();
    GetLeagueEndedInfo();
}

void LeaderboardsController::GetLeagueStartedInfo() {
    StartRoutine(
        FetchFlag(LeagueStartedInfoUrl, "league started: ", &LeaderboardsController::isLeagueActive));
}

void LeaderboardsController::GetLeagueEndedInfo() {
    StartRoutine(FetchFlag(LeagueEndedInfoUrl, "leagueEnded: ", &LeaderboardsController::isLeagueFinished));
}

bool LeaderboardsController::GetCanChangeCountryInfo() {
    const BackController* back = BackController::controller;
    if (back == nullptr) {
        return false;
    }
    const std::string& changedAt = back->loginInfo.loginResponse.user.countryChangedAt;
    bool allowed = changedAt.empty();
    if (!allowed) {
        // Without a readable date or a time controller the age of the last change is unknown, and
        // the answer stays false.
        const std::optional<TimeController::DateTime> changed = TimeController::ParseDateTime(changedAt);
        const TimeController* time = TimeController::controller;
        if (changed && time != nullptr) {
            // Rounds down to whole days: 179 days and 23 hours count as 179 and are refused,
            // exactly 180 days pass. A change dated ahead of the current time gives a negative
            // count and is refused too.
            const auto days =
                std::chrono::floor<std::chrono::days>(time->GetCurrentDateTime() - *changed).count();
            allowed = days >= kCountryChangeDays;
        }
    }
    if (allowed) {
        canChangeCountry = true;
    }
    return allowed;
}

void LeaderboardsController::ChangeCountry(int countryId, Action onSuccess, Action onError) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        return;
    }
    // The request body lives in a member because its address goes to the routine, which goes on
    // after this method returns.
    changeCountryInfo.changeCountryPost.countryId = countryId;
    Platform::Log::Info("Sending country id: {0}", countryId);
    auto accepted = [this, back, onSuccess] {
        Platform::Log::Info("change country response: {0}", changeCountryInfo.responseJson);
        // The same callback serves both outcomes of the profile fetch: the backend has already
        // accepted the change by now, so a failed fetch must not be reported as a refused country.
        back->StartRoutine(back->GetUserInfo(false, onSuccess, onSuccess));
    };
    StartRoutine(back->MakeRequest(BackController::Url(ChangeCountryUrl),
                                   &changeCountryInfo.changeCountryPost, NS_BackEnd::RequestMethods::post,
                                   changeCountryInfo, true, std::move(onError), std::move(accepted)));
}

void LeaderboardsController::OnUserLoggedInBack() {
    GetLeagueInfo();
    GetCanChangeCountryInfo();
}

// As a coroutine this keeps only the pointers to its texts, so both must outlive the request; the
// callers pass string constants.
Platform::Routine LeaderboardsController::FetchFlag(const char* path, const char* logPrefix,
                                                    bool LeaderboardsController::*flag) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(path), "GET");
    bool succeeded = false;
    // The callback may write to a local because locals stay alive while the coroutine is suspended
    // here. The request is held by this routine as well, so its text can still be read afterwards.
    co_await back->GetRequest(request, false, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        co_return;
    }
    std::string text = request->text();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Platform::Log::Info("{0}{1}", logPrefix, text);
    // A plain text search, with no JSON parsing: "True" or {"active": TRUE} sets the flag, and an
    // answer without the word clears it.
    this->*flag = text.find("true") != std::string::npos;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
