/*
 * Keeps the hunt's state in step with the backend, counts down to its end and claims the prize.
 * Every sign-in event asks two separate questions, started and ended, whose answers may arrive in
 * either order and each set their own flag. The ended answer also brings the server's time and the
 * end date, from which `EndedInfo` starts the countdown; when that reaches zero, both questions
 * are asked again. The prize is not stored here but read from the profile held by
 * `BackController`, so the reward states change when that profile is refreshed.
 */
#include "meta/StarHuntController.h"

#include "backend/BackController.h"
#include "core/NetworkEvents.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

#include <memory>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::NetworkEvents;

void StarHuntController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&StarHuntController::OnUserLoggedIn>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&StarHuntController::OnUserLoggedIn>(this);
}

void StarHuntController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&StarHuntController::OnUserLoggedIn>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&StarHuntController::OnUserLoggedIn>(this);
}

void StarHuntController::GetStarHuntInfo(Action onComplete) {
    // A running countdown keeps going; only the handle is dropped, and `timerStarted` keeps a
    // second one from being started.
    starHuntEndingTimer = {};
    Platform::Log::Info("Getting star hunt info");
    // Gets a copy of the callback; the move below must stay second, or this request would be
    // handed an empty one.
    GetStarHuntStartedInfo(onComplete);
    GetStarHuntEndedInfo(std::move(onComplete));
}

void StarHuntController::GetStarHuntStartedInfo(Action onComplete) {
    StartRoutine(StartedInfo(std::move(onComplete)));
}

void StarHuntController::GetStarHuntEndedInfo(Action onComplete) {
    StartRoutine(EndedInfo(std::move(onComplete)));
}

void StarHuntController::StartStarHuntTimer() {
    if (isStarHuntFinished || starHuntEndingTimer || timerStarted) {
        return;
    }
    // Set before the routine starts, so a call made during its first steps already returns at the
    // check above.
    timerStarted = true;
    Platform::Log::Info("Timer started");
    starHuntEndingTimer = StartRoutine(EndingTimer());
}

void StarHuntController::UpdateTimerMinutes(int minutes) {
    // Advances the server's time, not the device clock. The remainder is recomputed from both
    // dates, so a newer ended answer corrects a running countdown at its next step.
    currentDate += std::chrono::minutes{minutes};
    remainingStarHuntTime = starHuntEndingDate - currentDate;
}

void StarHuntController::UpdateTimerText() {
    // Integer division drops the seconds: 93784 s gives 93784 / 86400 = 1 day, 26 % 24 = 2 hours
    // and 1563 % 60 = 3 minutes, shown as "1D / 2H / 3MIN".
    const long long total = remainingStarHuntTime.count();
    const long long days = total / 86400;
    const long long hours = total / 3600 % 24;
    const long long minutes = total / 60 % 60;
    const std::string text = Platform::Format("{0}D / {1}H / {2}MIN", days, hours, minutes);
    for (Platform::Text* label : timersToUpdate) {
        if (label != nullptr) {
            label->SetText(text);
        }
    }
}

void StarHuntController::StarHuntClaimRewardBack() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("star hunt: no backend client; the prize stays unclaimed");
        return;
    }
    StartRoutine(ClaimReward());
}

void StarHuntController::OnStartedInfo(std::string_view text) {
    const std::string lower = Platform::ToLowerAscii(text);
    Platform::Log::Info("Star Hunt Started: " + lower);
    // Any "true" in the text counts, in any letter case, so a bare `True` and a JSON object
    // holding `true` both switch the hunt on; an answer without it switches the hunt off.
    isStarHuntActive = lower.find("true") != std::string::npos;
}

void StarHuntController::OnEndedInfo(std::string_view text) {
    starHuntResponseJson = std::string(text);
    starHuntInfo.starHuntEndedResponse =
        Platform::FromJsonText<NS_BackEnd::StarHuntEndedResponse>(text).value_or(
            NS_BackEnd::StarHuntEndedResponse{});
    // An unreadable date keeps the previous one rather than counting down from the epoch.
    if (const auto now = TimeController::ParseDateTime(starHuntInfo.starHuntEndedResponse.currentDate)) {
        currentDate = *now;
    }
    if (const auto end = TimeController::ParseDateTime(starHuntInfo.starHuntEndedResponse.endDate)) {
        starHuntEndingDate = *end;
    }
    const std::string lower = Platform::ToLowerAscii(text);
    Platform::Log::Info("Star Hunt Ended: " + lower);
    isStarHuntFinished = lower.find("true") != std::string::npos;
}

// This and the next two split a finished hunt by the sign of the prize: 25 is waiting, 0 is
// claimed, -1 is none. While the hunt is unfinished all three are false.
bool StarHuntController::StarHuntHasReward() const {
    return isStarHuntFinished && GemPrize() > 0;
}

bool StarHuntController::StarHuntRewardClaimed() const {
    return isStarHuntFinished && GemPrize() == 0;
}

bool StarHuntController::StarHuntFinishedNoReward() const {
    return isStarHuntFinished && GemPrize() < 0;
}

void StarHuntController::OnUserLoggedIn() {
    GetStarHuntInfo({});
}

Platform::Routine StarHuntController::StartedInfo(Action onComplete) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(StarHuntStartedInfoUrl), "GET");
    bool succeeded = false;
    co_await back->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        co_return;
    }
    OnStartedInfo(request->text());
    if (onComplete) {
        onComplete();
    }
}

Platform::Routine StarHuntController::EndedInfo(Action onComplete) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(StarHuntEndedInfoUrl), "GET");
    bool succeeded = false;
    co_await back->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        co_return;
    }
    OnEndedInfo(request->text());
    // Taken before the callback runs, so the decision to start the countdown rests on this answer
    // even if the callback changes the flag.
    const bool finished = isStarHuntFinished;
    if (onComplete) {
        onComplete();
    }
    if (!finished) {
        StartStarHuntTimer();
    }
}

Platform::Routine StarHuntController::EndingTimer() {
    // Needs the dates from `OnEndedInfo`, which `EndedInfo` calls before it starts the timer.
    remainingStarHuntTime = starHuntEndingDate - currentDate;
    UpdateTimerText();
    while (gameObject().activeInHierarchy()) {
        co_await Platform::RealSeconds{kTimerStepSeconds};
        UpdateTimerMinutes(1);
        UpdateTimerText();
        // Whole-minute steps can pass zero: 150 s left becomes 90, 30, then -30, so the test is
        // `<=` rather than equality. The text for -30 still reads all zeros, as division truncates
        // toward zero.
        if (remainingStarHuntTime.count() <= 0) {
            starHuntEndingTimer = {};
            Platform::Log::Info("timer finished");
            GetStarHuntInfo({});
            co_return;
        }
    }
}

Platform::Routine StarHuntController::ClaimReward() {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    bool succeeded = false;
    // The success callback is the last argument here, while `GetRequest` takes it before the empty
    // one.
    co_await back->MakeRequest(BackController::Url(StarHuntClaimPrizeUrl),
                               &starHuntInfo.starHuntClaimPrizePost, "POST", starHuntInfo, true, {},
                               [&succeeded] { succeeded = true; });
    if (succeeded) {
        backErrorCounter = 0;
        // The prize state is read from the profile, so the hunt counts as claimed only once this
        // refresh brings the new amount.
        StartRoutine(back->GetUserInfo(false));
        co_return;
    }
    // Failures one to three raise the counter to 1, 2 and 3 and each try again; the fourth finds
    // 3, resets it and stops. The reset gives a later claim its full set of retries.
    if (backErrorCounter > 2) {
        backErrorCounter = 0;
        co_return;
    }
    ++backErrorCounter;
    // Looked up again when the recovery ends: this component may be gone by then.
    const Action again = [] {
        if (StarHuntController* self = controller) {
            self->StarHuntClaimRewardBack();
        }
    };
    // `again` serves as both callbacks, so the claim is repeated whichever one the token refresh
    // calls.
    StartRoutine(back->RefreshJwt(false, again, again));
}

int StarHuntController::GemPrize() {
    const BackController* back = BackController::controller;
    // Without a client the 0 makes a finished hunt read as claimed, so no prize is offered.
    return back != nullptr ? back->loginInfo.loginResponse.user.gemPrize : 0;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
