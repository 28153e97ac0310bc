/*
 * Works out which day of the streak the player is on. Sign-in starts a chain: the streak day is
 * fetched, then the previous moment, and that answer leads to ConfigDailyRewards, which keeps the
 * day, advances it or starts again at 1. An advance or a restart posts both the day and the new
 * moment, while a same-day result posts nothing. The requests share one error counter and one
 * retry path, which waits for a token recovery and then calls the same public method again.
 */
#include "meta/DailyRewardsController.h"

#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "services/InAppRatingController.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::NetworkEvents;

namespace {

/// The week's gems until the backend's details replace them: the same rising amounts it pays.
constexpr int kOfflineGems[DailyRewardsController::kDays] = {5, 8, 10, 12, 15, 20, 40};

// The time controller can exist before it has learned the time, so both conditions are needed.
bool HasServerTime() {
    return TimeController::controller != nullptr && TimeController::controller->hasCurrentDateTime;
}

// Without a time controller this gives a default moment, which is no usable time; the day decision
// and the posting of the moment therefore check HasServerTime first.
TimeController::DateTime ServerNow() {
    return TimeController::controller != nullptr ? TimeController::controller->currentDateTime
                                                 : TimeController::DateTime{};
}

} // namespace

void DailyRewardsController::Awake() {
    Singleton<DailyRewardsController>::Awake();
    // The week needs its entries before the details arrive: the home screen overwrites existing
    // days but adds none, and tiles whose id lies outside the list show no amounts.
    if (dailyRewards.empty()) {
        for (int i = 0; i < kDays; ++i) {
            dailyRewards.emplace_back(i, 0, 0, kOfflineGems[i]);
        }
    }
}

void DailyRewardsController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&DailyRewardsController::OnUserLoggedInBack>(this);
}

void DailyRewardsController::OnDisable() {
    // Has to name the same method and object as the Add in OnEnable, so that each enabling is
    // matched by one removal.
    NetworkEvents::OnUserLoggedInBack.Remove<&DailyRewardsController::OnUserLoggedInBack>(this);
}

bool DailyRewardsController::RetryAfterRecovery(void (DailyRewardsController::*again)()) {
    BackController* back = BackController::controller;
    // The counter climbs from 0 to 3 over three failures, each of which schedules a retry; the
    // fourth failure finds 3, resets it to 0 and returns false, so the caller reports the error.
    // Without a backend client there is no recovery to wait for, so it gives up at once.
    if (serverErrorCounter > 2 || back == nullptr) {
        serverErrorCounter = 0;
        return false;
    }
    ++serverErrorCounter;
    // Looked up again when the recovery ends: this component may be gone by then.
    const BackController::Action retry = [again] {
        if (DailyRewardsController* self = controller) {
            (self->*again)();
        }
    };
    // Both callbacks get the same action, so the request goes out again whichever of them the
    // recovery runs.
    StartRoutine(back->RefreshJwt(false, retry, retry));
    return true;
}

void DailyRewardsController::GetDayStreakFromServer() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("daily rewards: no backend client; the streak stays unknown");
        return;
    }
    StartRoutine(FetchDayStreak());
}

Platform::Routine DailyRewardsController::FetchDayStreak() {
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(GetDayUrl), "GET");
    bool succeeded = false;
    // The flag lives in the coroutine's own frame, so the callback's reference to it stays valid
    // while the routine is suspended here. The shared request is read after the await for its
    // text.
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        const std::optional<NS_BackEnd::DailyRewardDayResponse> received =
            Platform::FromJsonText<NS_BackEnd::DailyRewardDayResponse>(request->text());
        // An answer that cannot be read becomes a default response instead of ending the chain.
        dailyRewardDayInfo.dailyRewardDayResponse = received.value_or(NS_BackEnd::DailyRewardDayResponse{});
        Platform::Log::Info("DayStreak response: " + request->text());
        currentDayId = dailyRewardDayInfo.dailyRewardDayResponse.dayStreak;
        GetPreviousLoginDate();
        // A day of 0 means unknown to IsDailyRewardsIrregular and would block the decision, so an
        // answered request with day 0 counts as day 1.
        if (currentDayId == 0) {
            dailyRewardDayInfo.dailyRewardDayResponse.dayStreak = 1;
            currentDayId = 1;
            Platform::Log::Info("Get day streak error");
        } else {
            Platform::Log::Info("Get day streak successful");
        }
        co_return;
    }
    if (!RetryAfterRecovery(&DailyRewardsController::GetDayStreakFromServer)) {
        Platform::Log::Info("Get day streak error");
        // Even after the retries are spent the chain goes on to the previous moment. If the day is
        // still 0, the decision can then only be made when that answer holds no readable date,
        // since that case sets day 1.
        GetPreviousLoginDate();
    }
}

void DailyRewardsController::GetPreviousLoginDate() {
    if (BackController::controller == nullptr) {
        return;
    }
    StartRoutine(FetchPreviousLogin());
}

Platform::Routine DailyRewardsController::FetchPreviousLogin() {
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(GetPreviousLoginUrl), "GET");
    bool succeeded = false;
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        serverErrorCounter = 0;
        dailyRewardInfo.previousLoginResponse =
            Platform::FromJsonText<NS_BackEnd::PreviousLoginResponse>(request->text())
                .value_or(NS_BackEnd::PreviousLoginResponse{});
        Platform::Log::Info("Get previous date success response: " + request->text());
        std::string message;
        const std::optional<DateTime> parsed =
            TimeController::ParseDateTime(dailyRewardInfo.previousLoginResponse.previousLogin);
        // This has to be settled before ConfigDailyRewards runs, which refuses to decide while
        // hasPreviousLoginDate is false.
        if (parsed) {
            previousLoginDate = *parsed;
            hasPreviousLoginDate = true;
            message = "Get previous date success";
        } else {
            if (SaveDataController* save = SaveDataController::controller) {
                // With the previous moment set to now, the difference is 0 and would pass for the
                // same day. This flag is what carries such a player past that check to
                // DailyRewardsFirstTimeConfig, which posts the first day and moment.
                save->isFirstTimePlayed = true;
            }
            currentDayId = 1;
            hasPreviousLoginDate = true;
            previousLoginDate = ServerNow();
            message = "Get previous date success, first time playing";
        }
        ConfigDailyRewards();
        Platform::Log::Info("previousLoginDate {0}", TimeController::FormatDateTime(previousLoginDate));
        Platform::Log::Info(message);
        co_return;
    }
    if (!RetryAfterRecovery(&DailyRewardsController::GetPreviousLoginDate)) {
        // Without a previous moment from an earlier answer this call stops as irregular and leaves
        // the decision open for a later sign-in.
        ConfigDailyRewards();
        Platform::Log::Info("Get previous date error");
    }
}

void DailyRewardsController::PostDayStreakOnServer() {
    if (BackController::controller == nullptr) {
        return;
    }
    StartRoutine(SendDayStreak());
}

Platform::Routine DailyRewardsController::SendDayStreak() {
    // The day is copied at each send, so a retry posts the streak day as it stands then.
    dailyRewardDayInfo.dailyRewardDayPost.dayStreak = currentDayId;
    bool succeeded = false;
    co_await BackController::controller->MakeRequest(
        BackController::Url(PostDayUrl), &dailyRewardDayInfo.dailyRewardDayPost,
        NS_BackEnd::RequestMethods::post, dailyRewardDayInfo, true, {}, [&succeeded] { succeeded = true; });
    if (succeeded) {
        Platform::Log::Info("Post day streak successful");
        serverErrorCounter = 0;
        co_return;
    }
    if (!RetryAfterRecovery(&DailyRewardsController::PostDayStreakOnServer)) {
        Platform::Log::Info("Post day streak error");
    }
}

void DailyRewardsController::PostPreviousLoginDate() {
    // A retry comes through here as well, so the clock is checked again before each send.
    if (!HasServerTime() || BackController::controller == nullptr) {
        return;
    }
    StartRoutine(SendPreviousLogin());
}

Platform::Routine DailyRewardsController::SendPreviousLogin() {
    // The local moment moves before the backend answers and stays moved if the post fails.
    // ConfigDailyRewards must therefore take its difference before this runs.
    previousLoginDate = ServerNow();
    dailyRewardInfo.dailyRewardPost.previousLogin = FormatPreviousLogin(previousLoginDate);
    bool succeeded = false;
    co_await BackController::controller->MakeRequest(
        BackController::Url(PostPreviousLoginUrl), &dailyRewardInfo.dailyRewardPost,
        NS_BackEnd::RequestMethods::post, dailyRewardInfo, true, {}, [&succeeded] { succeeded = true; });
    if (succeeded) {
        serverErrorCounter = 0;
        Platform::Log::Info("Post previous date successful");
        co_return;
    }
    if (!RetryAfterRecovery(&DailyRewardsController::PostPreviousLoginDate)) {
        Platform::Log::Info("Post previous date error");
    }
}

void DailyRewardsController::ConfigDailyRewards() {
    if (isDailyConfigured) {
        return;
    }
    // Set before the check because IsDailyRewardsIrregular clears it again when something is
    // missing; only a run that gets past the check keeps it set and blocks later ones.
    isDailyConfigured = true;
    if (IsDailyRewardsIrregular()) {
        return;
    }
    if (dailyRewardsHomeScreen != nullptr) {
        dailyRewardsHomeScreen->GetDailyRewardsDetailsRequest({});
    }
    // Comes before the day is advanced, so it judges the stored day: a player moving from day 1 to
    // day 2 is not asked yet, one moving from day 2 to day 3 is.
    CheckForInAppRating();
    const int difference = GetDailyRewardsDifferenceInDays();
    const SaveDataController* save = SaveDataController::controller;
    const bool firstTime = save != nullptr && save->isFirstTimePlayed;
    Platform::Log::Info("previous login: {0} , current: {1}, diff: {2}",
                        TimeController::FormatDateTime(previousLoginDate),
                        TimeController::FormatDateTime(ServerNow()), difference);
    Platform::Log::Info(std::string("Is first time played: ") + (firstTime ? "True" : "False") +
                        ", Difference in days: " + std::to_string(difference));
    // Nothing is posted here, so the stored moment stays where the streak last moved and later
    // sign-ins are still measured from it.
    if (IsDailyRewardSameDay(difference) && !firstTime) {
        Platform::Log::Info("Daily reward check: Same Day");
        return;
    }
    if (IsDailyRewardNewDay(difference)) {
        ++currentDayId;
        // After day 7 the count reaches 8, goes back to 1, and the backend is told to reset the
        // week's claims.
        if (currentDayId > kDays) {
            currentDayId = 1;
            if (dailyRewardsHomeScreen != nullptr) {
                dailyRewardsHomeScreen->DailyRewardsResetRequest();
            }
        }
        PostDayStreakOnServer();
        Platform::Log::Info("Current day: " + std::to_string(currentDayId));
        PostPreviousLoginDate();
        return;
    }
    // Reached by a first-time player, by a gap of two or more periods, and by a moment a full
    // period or more in the future; all of them start at day 1.
    Platform::Log::Info("Fist Time daily reward: " + std::to_string(difference));
    DailyRewardsFirstTimeConfig();
}

// More than a query: it also reopens ConfigDailyRewards by clearing isDailyConfigured when
// something is missing.
bool DailyRewardsController::IsDailyRewardsIrregular() {
    const bool irregular =
        !HasServerTime() || !hasPreviousLoginDate || currentDayId == 0 || !StoreAuthentication::IsSignedIn();
    if (irregular) {
        isDailyConfigured = false;
    }
    return irregular;
}

int DailyRewardsController::GetDailyRewardsDifferenceInDays() const {
    const auto seconds = (ServerNow() - previousLoginDate).count();
    // Integer division truncates toward zero: a clock behind the previous moment by less than a
    // day still counts as the same day, as a later one by less than a day does.
    return static_cast<int>(seconds / (24 * 60 * 60));
}

bool DailyRewardsController::IsDailyRewardSameDay(int differenceInDays) const {
    return differenceInDays == 0;
}

bool DailyRewardsController::IsDailyRewardNewDay(int differenceInDays) const {
    return differenceInDays == 1;
}

void DailyRewardsController::DailyRewardsFirstTimeConfig() {
    currentDayId = 1;
    PostDayStreakOnServer();
    PostPreviousLoginDate();
}

void DailyRewardsController::CheckForInAppRating() {
    if (currentDayId > 1) {
        if (InAppRatingController* rating = InAppRatingController::controller) {
            rating->InAppRating();
        }
    }
}

std::string DailyRewardsController::FormatPreviousLogin(DateTime value) {
    // Splits the moment into its calendar day and the time since midnight; the milliseconds are
    // written as a fixed 000. Fields are padded with zeros, so hour 7 and minute 5 come out as
    // 07:05.
    const auto day = std::chrono::floor<std::chrono::days>(value);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{value - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.000Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
