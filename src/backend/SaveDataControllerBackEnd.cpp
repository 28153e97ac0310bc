/*
 * Delivers run results and separate points changes to the backend, and keeps amounts for the next
 * login when delivery fails for good. Each call freezes its amounts and request key in a shared
 * read-only record, which a coroutine posts; after a failed try RefreshJwt runs and its callback
 * posts the same record again. On success the profile in BackController is updated and its
 * balances are copied into GameController. On final failure a run's amounts, and points nobody
 * else accounts for, go to offlineModeStorage, which the login events send later. Retry counters
 * and request buffers are members shared by the sends of one kind.
 */
#include "backend/SaveDataControllerBackEnd.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/RequestMethods.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "backend/User.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/NetworkEvents.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::GameEvents;
using NS_Events::NetworkEvents;

/// One result as it was taken at the call; every retry sends the same values.
struct SaveDataControllerBackEnd::ResultSend {
    // honorPoints carries the gems as a float here, so they are cast back to int wherever they
    // meet the game's counters.
    NS_BackEnd::StoreResultPost post;
    // True when the amounts were read from the run, so they must leave it once the send is
    // settled. False when the caller named them and settles them in its own callbacks.
    bool sendCurrent = false;
    // The part of the run's stars and gems in `post` that the run controller already counted in
    // the offline counters while the player was signed out or offline.
    int starsCountedOffline = 0;
    int gemsCountedOffline = 0;
    /// Sent with every try, so the backend credits the result once however many tries reach it.
    std::string requestKey = BackController::NewRequestKey();
    // Neither callback runs while tries remain; one of them runs when the send is settled.
    Action onSuccess;
    Action onError;
};

/// One points change as it was asked for; every retry sends the same amounts.
struct SaveDataControllerBackEnd::PointsSend {
    NS_BackEnd::StorePointsPost post;
    bool updateScore = true;
    /// The player was signed out or offline at the call: the game counts such changes offline
    /// itself.
    bool countedOffline = false;
    /// Sent with every try, so the backend credits the change once however many tries reach it.
    std::string requestKey = BackController::NewRequestKey();
    // Also decides who handles a final failure: with an action set here, StorePoints adds nothing
    // to the offline storage.
    Action onError;
    Action onSuccess;
};

namespace {

// Calling an empty std::function throws, and callers may leave out either callback.
void Run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

/// Signed in and reachable: what the run controller decides its offline counting on.
bool SignedInAndReachable() {
    // Having no InternetController counts as offline.
    InternetController* internet = InternetController::controller;
    return StoreAuthentication::IsSignedIn() && internet != nullptr && internet->HasInternetConnection();
}

/// What a send took out of the run is no longer the run's to send: the sent stars leave
/// `starsCollected`, sent gems empty `gemsCurrent`, and the offline-counted parts follow them.
void TakeFromRun(GameController& game, int stars, int gems, int starsCountedOffline) {
    // Example: 10 stars were sent, 4 of them counted offline, and 3 more were collected meanwhile.
    // starsCollected goes from 13 to 3 and starsCollectedOffline from 4 to 0. The floor at zero
    // covers a run that was reset while the request was on its way.
    if (stars != 0) {
        game.starsCollected = std::max(0, game.starsCollected - stars);
        game.starsCollectedOffline = std::max(0, game.starsCollectedOffline - starsCountedOffline);
    }
    if (gems != 0) {
        game.gemsCurrent = 0;
        game.gemsCurrentOffline = 0;
    }
}

} // namespace

void SaveDataControllerBackEnd::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&SaveDataControllerBackEnd::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&SaveDataControllerBackEnd::OnLoggedInAgain>(this);
    GameEvents::OnGameOver.Add<&SaveDataControllerBackEnd::OnGameOver>(this);
    GameEvents::OnContinue.Add<&SaveDataControllerBackEnd::OnContinue>(this);
}

// Must mirror OnEnable entry by entry, because each subscription is bound to this object.
void SaveDataControllerBackEnd::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&SaveDataControllerBackEnd::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&SaveDataControllerBackEnd::OnLoggedInAgain>(this);
    GameEvents::OnGameOver.Remove<&SaveDataControllerBackEnd::OnGameOver>(this);
    GameEvents::OnContinue.Remove<&SaveDataControllerBackEnd::OnContinue>(this);
}

// With sendCurrent set and a GameController present, the run's own stars and gems replace the
// arguments. Everything is read before the first request, so later play does not change what a
// retry sends.
void SaveDataControllerBackEnd::SendScoreWithMeters(bool sendCurrent, Action onSuccess, Action onError,
                                                    int stars, int gems) {
    auto send = std::make_shared<ResultSend>();
    send->sendCurrent = sendCurrent;
    send->onSuccess = std::move(onSuccess);
    send->onError = std::move(onError);
    NS_BackEnd::StoreResultPost& post = send->post;
    post.numOfSeconds = 0;
    post.numOfStarsReached = stars;
    post.honorPoints = static_cast<float>(gems);
    if (const GameController* game = GameController::controller) {
        const float best = game->metersPassedHighscore;
        // The larger of highscore and current distance: 500 and 620 give 620, 500 and 300 give
        // 500. A highscore of zero or less counts as none, and the current distance is sent.
        post.numOfMetersReached = best < game->metersPassed || best <= 0 ? game->metersPassed : best;
        if (sendCurrent) {
            const int runGems = game->gemsCurrent;
            post.numOfStarsReached = game->starsCollected;
            post.honorPoints = static_cast<float>(runGems);
            // The offline part may not exceed what is posted, or ResultFailed would store a
            // negative rest: with 7 stars and 9 counted offline it becomes 7, leaving 0 to store.
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            send->starsCountedOffline =
                std::clamp(game->starsCollectedOffline, 0, std::max(0, game->starsCollected));
            send->gemsCountedOffline = std::clamp(game->gemsCurrentOffline, 0, std::max(0, runGems));
        }
    }
    SendResult(std::move(send));
}

void SaveDataControllerBackEnd::SendResult(std::shared_ptr<const ResultSend> send) {
    StartRoutine(StoreResult(std::move(send)));
}

// Takes the record by value, so the coroutine frame keeps it alive across the wait and the retry
// can share it.
Platform::Routine SaveDataControllerBackEnd::StoreResult(std::shared_ptr<const ResultSend> send) {
    BackController* back = BackController::controller;
    bool succeeded = false;
    if (back != nullptr) {
        // The request is given a pointer to this member, so it is filled from the record again on
        // every try.
        storeResultInfo.storeResultPost = send->post;
        // The success callback writes to a local by reference, which works because this frame
        // stays suspended until MakeRequest ends.
        co_await back->MakeRequest(
            BackController::Url(StoreResultUrl), &storeResultInfo.storeResultPost,
            NS_BackEnd::RequestMethods::post, storeResultInfo, true, {}, [&succeeded] { succeeded = true; },
            {}, send->requestKey);
    }
    // Without a BackController no request was made and none can be retried, so the send goes
    // straight to its final failure.
    if (!succeeded) {
        // The counter returns to zero when a send is settled. With a limit of 2, a send running
        // alone makes at most three requests.
        if (back != nullptr && storeResultErrorCounter < kMaxRetries) {
            ++storeResultErrorCounter;
            // Looked up again when the recovery ends: this component may be gone by then.
            auto retry = [send] {
                if (SaveDataControllerBackEnd* self = controller) {
                    self->SendResult(send);
                }
            };
            // The same action fills both callback slots, so the next try follows whichever of them
            // RefreshJwt runs. The send is still open, hence no onError here.
            StartRoutine(back->RefreshJwt(false, retry, retry));
            co_return;
        }
        Platform::Log::Info("Send Current Score to backend error: " + storeResultInfo.responseJson);
        // Reset before ResultFailed runs onError, so a send started from that action begins with
        // its full number of retries.
        storeResultErrorCounter = 0;
        ResultFailed(*send);
        co_return;
    }
    storeResultErrorCounter = 0;
    Platform::Log::Info("Send Current Score to backend success: " + storeResultInfo.responseJson);
    std::string error;
    const auto answer =
        Platform::FromJsonText<NS_BackEnd::BackStoreResultResponseInfo>(storeResultInfo.responseJson, &error);
    // Done before the answer's text matters: the request succeeded even if the text cannot be
    // parsed, and amounts left in the run would be sent again.
    if (GameController* game = GameController::controller; game != nullptr && send->sendCurrent) {
        TakeFromRun(*game, send->post.numOfStarsReached, static_cast<int>(send->post.honorPoints),
                    send->starsCountedOffline);
    }
    if (answer) {
        storeResultInfo.storeResultResultResponse = *answer;
        if (back != nullptr) {
            NS_BackEnd::User& user = back->loginInfo.loginResponse.user;
            user.currentLeagueStarsScore = answer->current_league_stars_score;
            user.currentStarHuntScore = answer->current_star_hunt_stars_score;
            // Fractions are cut toward zero, so 12.9 becomes 12.
            user.honorPoints = static_cast<int>(std::trunc(answer->honor_points));
        }
    } else {
        // The backend took the result; an answer we cannot read must not zero the balances.
        Platform::Log::Warning("store result: unreadable answer, the profile is kept: " + error);
    }
    // The callback runs before this answer's balances are copied into the GameController.
    Run(send->onSuccess);
    UpdateCurrencyInfoTakenFromBack();
}

// Settles a result whose tries are used up. Amounts named by the caller are not stored here;
// onError deals with them.
void SaveDataControllerBackEnd::ResultFailed(const ResultSend& send) {
    GameController* game = GameController::controller;
    if (send.sendCurrent && game != nullptr) {
        // Only what the offline counters do not hold yet, so nothing reaches the backend twice.
        const int stars = send.post.numOfStarsReached - send.starsCountedOffline;
        const int gems = static_cast<int>(send.post.honorPoints) - send.gemsCountedOffline;
        // Example: of 10 posted stars 4 were already counted offline, so 6 are added here, and the
        // run then gives up all 10.
        game->offlineModeStorage.starsToSend += stars;
        game->offlineModeStorage.gemsToSend += gems;
        TakeFromRun(*game, send.post.numOfStarsReached, static_cast<int>(send.post.honorPoints),
                    send.starsCountedOffline);
        if (stars != 0 || gems != 0) {
            Platform::Log::Info("Result kept for the next login, stars: {0}, gems: {1}", stars, gems);
            // A save collects the live state, so it comes after both the raised counters and the
            // reduced run and records them together.
            SaveDataController::Save();
        }
    }
    Run(send.onError);
}

void SaveDataControllerBackEnd::SendScore(Platform::ObscuredInt stars, Platform::ObscuredInt gems,
                                          Action onError, Action onSuccess) {
    SendScore(stars, gems, true, std::move(onError), std::move(onSuccess));
}

void SaveDataControllerBackEnd::SendScore(Platform::ObscuredInt stars, Platform::ObscuredInt gems,
                                          bool updateScore, Action onError, Action onSuccess) {
    auto send = std::make_shared<PointsSend>();
    send->post.stars = stars;
    send->post.honorPoints = static_cast<int>(gems);
    send->updateScore = updateScore;
    // Decided at the call and kept in the record, because the connection may change before the
    // last retry while the question stays who counted the points at that moment.
    send->countedOffline = !SignedInAndReachable();
    send->onError = std::move(onError);
    send->onSuccess = std::move(onSuccess);
    SendPoints(std::move(send));
}

void SaveDataControllerBackEnd::SendPoints(std::shared_ptr<const PointsSend> send) {
    StartRoutine(StorePoints(std::move(send)));
}

// Follows the same retry scheme as StoreResult with its own counter, but a final failure stores
// the points only under the conditions tested below.
Platform::Routine SaveDataControllerBackEnd::StorePoints(std::shared_ptr<const PointsSend> send) {
    Platform::Log::Info("sending score internal");
    BackController* back = BackController::controller;
    bool succeeded = false;
    if (back != nullptr) {
        storePointsInfo.storePointsPost = send->post;
        co_await back->MakeRequest(
            BackController::Url(StorePointsUrl), &storePointsInfo.storePointsPost,
            NS_BackEnd::RequestMethods::post, storePointsInfo, true, {}, [&succeeded] { succeeded = true; },
            {}, send->requestKey);
    }
    if (!succeeded) {
        if (back != nullptr && storePointsErrorCounter < kMaxRetries) {
            ++storePointsErrorCounter;
            // The callbacks go along: the caller's failure action runs once, after the last try.
            auto retry = [send] {
                if (SaveDataControllerBackEnd* self = controller) {
                    self->SendPoints(send);
                }
            };
            StartRoutine(back->RefreshJwt(false, retry, retry));
            co_return;
        }
        Run(send->onError);
        Platform::Log::Info("Send Current Score to backend error: " + storePointsInfo.responseJson);
        storePointsErrorCounter = 0;
        GameController* game = GameController::controller;
        // Stored only when nobody else accounts for the points: an onError action leaves that to
        // the caller, and a change made offline is already counted by the game. Otherwise 5 stars
        // sent while signed in raise starsToSend by 5.
        if (!send->onError && !send->countedOffline && game != nullptr) {
            game->offlineModeStorage.starsToSend += send->post.stars;
            game->offlineModeStorage.gemsToSend += static_cast<int>(send->post.honorPoints);
            Platform::Log::Info("Points kept for the next login, stars: {0}, gems: {1}", send->post.stars,
                                static_cast<int>(send->post.honorPoints));
            SaveDataController::Save();
        }
        co_return;
    }
    storePointsErrorCounter = 0;
    Platform::Log::Info("Send Current Score to backend success: " + storePointsInfo.responseJson);
    std::string error;
    if (auto profile = Platform::FromJsonText<NS_BackEnd::User>(storePointsInfo.responseJson, &error)) {
        // The answer is a whole user profile and replaces the old one. No null test is needed,
        // since succeeded is set only when there was a BackController.
        back->loginInfo.loginResponse.user = std::move(*profile);
    } else {
        Platform::Log::Warning("store points: unreadable answer, the profile is kept: " + error);
    }
    // Copied so that the callback holds just this flag and depends neither on the record nor on
    // this component.
    const bool updateScore = send->updateScore;
    StartRoutine(back->GetUserInfo(false, {}, [updateScore] {
        if (updateScore) {
            UpdateCurrencyInfoTakenFromBack();
        } else {
            UpdateCurrencyFromBack();
        }
    }));
    // The profile fetch above is started, not awaited, so onSuccess does not wait for the new
    // balances.
    Run(send->onSuccess);
}

// While signed out or offline the game's own sums stay untouched, so an older profile does not
// overwrite them.
void SaveDataControllerBackEnd::UpdateCurrencyFromBack() {
    GameController* game = GameController::controller;
    const BackController* back = BackController::controller;
    if (game == nullptr || back == nullptr || !SignedInAndReachable()) {
        return;
    }
    const NS_BackEnd::User& user = back->loginInfo.loginResponse.user;
    game->gemsSum = user.honorPoints;
    game->starsCollectedSum = user.currentStarHuntScore;
}

void SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack() {
    UpdateCurrencyFromBack();
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    Platform::Log::Info(
        "Update currency from back, gems: " + std::to_string(static_cast<int>(game->gemsSum)) +
        ", stars: " + std::to_string(game->starsCollectedSum));
    // The text is refreshed even when the copy was skipped, and then shows the sums the game
    // already had.
    game->UpdateGemsText();
}

void SaveDataControllerBackEnd::OnUserLoggedInBack() {
    // The flag is handed to GetUserInfo after delivery: false here, where OnUserLoggedInBack is
    // already being handled, and true after a repeated login.
    SendOfflineStorage(false);
}

void SaveDataControllerBackEnd::OnLoggedInAgain() {
    SendOfflineStorage(true);
}

// The amounts stay in the counters until delivery is confirmed. The in-flight flag therefore keeps
// a second login event from sending them again under a new request key.
void SaveDataControllerBackEnd::SendOfflineStorage(bool raiseOnUserLoggedInBack) {
    const GameController* game = GameController::controller;
    if (game == nullptr || game->IsOfflineModeStorageEmpty() || offlineSendInFlight) {
        return;
    }
    const int stars = game->offlineModeStorage.starsToSend;
    const int gems = game->offlineModeStorage.gemsToSend;
    offlineSendInFlight = true;
    // Captures amounts and not this, and looks the controllers up when it runs, because they may
    // have been replaced or removed by then.
    auto delivered = [stars, gems, raiseOnUserLoggedInBack] {
        SaveDataControllerBackEnd* self = controller;
        if (self != nullptr) {
            self->offlineSendInFlight = false;
        }
        // What was sent leaves the counters; anything counted while it was on its way stays.
        if (GameController* run = GameController::controller) {
            // Example: 8 stars were sent and 3 more counted meanwhile, so 11 minus 8 leaves 3 for
            // the next send.
            run->offlineModeStorage.starsToSend -= stars;
            run->offlineModeStorage.gemsToSend -= gems;
        }
        if (BackController* back = BackController::controller) {
            back->StartRoutine(back->GetUserInfo(raiseOnUserLoggedInBack, UpdateCurrencyInfoTakenFromBack,
                                                 UpdateCurrencyInfoTakenFromBack));
        }
        // Saved after the subtraction, or the file would still hold delivered amounts and a later
        // session would send them again.
        SaveDataController::Save();
    };
    // Nothing has to be put back, since the amounts never left the counters; clearing the flag
    // lets the next login event try again.
    auto kept = [] {
        if (SaveDataControllerBackEnd* self = controller) {
            self->offlineSendInFlight = false;
        }
    };
    // Passing false for sendCurrent keeps ResultFailed from adding these amounts to the counters
    // that still hold them, which would turn 8 waiting stars into 16.
    SendScoreWithMeters(false, std::move(delivered), std::move(kept), stars, gems);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
