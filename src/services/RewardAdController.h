#pragma once

#include "backend/SaveDataControllerBackEnd.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "meta/AchievementController.h"
#include "platform/audio/AudioListener.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/Analytics.h"
#include "services/AdsController.h"
#include "services/RewardedAdService.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// What the rewarded advertisement on screen pays for.
enum class RewardType { ContinueGameReward = 0, GiftButtonReward = 1, PromoSkin = 2, None = 3 };

/// What a gift button offers the advertisement that pays for it.
class GiftReward {
public:
    virtual Platform::GameObject& GiftObject() = 0;
    /// The advertisement was watched to the end.
    virtual void AnimateGems() = 0;
    virtual void EnableButtons(bool enable) = 0;

protected:
    ~GiftReward() = default;
};

/// Runs `action` after the current frame on the game loop (where the service's answers are
/// handled), or at once when there is no run controller to defer it.
inline void RunAfterFrame(std::function<void()> action) {
    if (NS_Singleton::GameController* game = NS_Singleton::GameController::controller) {
        game->InvokeActionAfterFrame(std::move(action));
    } else {
        action();
    }
}

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Rewarded advertisements and what they pay: a continue, the gift's gems or a promotional
/// skin (`currentReward`, set by the caller just before `ShowAd`). Only an advertisement of our
/// unit watched to the end pays; anything else ends as `RewardFailed` says. Game audio is
/// paused while one shows.
class RewardAdController : public Singleton<RewardAdController>, public AdUnitController {
public:
    ~RewardAdController() override {
        if (AdsController::rewardedUnit == this) {
            AdsController::rewardedUnit = nullptr;
        }
    }
    void Awake() override {
        Singleton::Awake();
        AdsController::rewardedUnit = this;
        _adUnitId = _androidAdUnitId;
    }

    /// Loads our unit; a failed load is tried again at once, four tries in a row at most.
    void LoadAd() override {
        Platform::AdvertisementService* ads = Service();
        if (ads == nullptr) {
            return;
        }
        ads->Load(_adUnitId, {[](std::string_view unit) {
                                  if (RewardAdController* self = controller) {
                                      self->OnAdLoaded(unit);
                                  }
                              },
                              [](std::string_view unit, std::string_view error, std::string_view message) {
                                  if (RewardAdController* self = controller) {
                                      self->OnAdFailedToLoad(unit, error, message);
                                  }
                              }});
    }
    /// Shows a rewarded advertisement for `currentReward`. Every answer of the service is handled
    /// after the frame it arrives in.
    void ShowAd() {
        Platform::AdvertisementService* ads = Service();
        if (ads == nullptr) {
            Platform::Log::Warning("ads: no advertisement service; the reward is not paid");
            RewardFailed();
            return;
        }
        Platform::AdShowListener listener;
        listener.onStart = [](std::string_view unit) {
            RunAfterFrame([unitId = std::string(unit)] {
                if (RewardAdController* self = controller) {
                    self->OnShowStart(unitId);
                }
            });
        };
        listener.onClick = [](std::string_view) {};
        listener.onComplete = [](std::string_view unit, ShowCompletionState state) {
            RunAfterFrame([unitId = std::string(unit), state] {
                if (RewardAdController* self = controller) {
                    self->OnShowComplete(unitId, state);
                }
            });
        };
        listener.onFailure = [](std::string_view unit, std::string_view error, std::string_view message) {
            RunAfterFrame(
                [unitId = std::string(unit), errorName = std::string(error), text = std::string(message)] {
                    if (RewardAdController* self = controller) {
                        self->OnShowFailure(unitId, errorName, text);
                    }
                });
        };
        ads->Show(_adUnitId, std::move(listener));
    }
    /// For a button: shows an advertisement for whatever `currentReward` holds.
    void OnClickContinueAd() { ShowAd(); }

    void OnAdLoaded(std::string_view adUnitId) {
        Platform::Log::Info("ad loaded: " + std::string(adUnitId));
        if (AdsController* ads = AdsController::controller) {
            ads->CanShowAd(adUnitId, true);
        }
        adLoadFailCounter = 0;
    }
    void OnAdFailedToLoad(std::string_view adUnitId, std::string_view error, std::string_view message) {
        Platform::Log::Warning("ads: " + std::string(adUnitId) + " did not load: " + std::string(error) +
                               " - " + std::string(message));
        if (adLoadFailCounter > 2) {
            Platform::Log::Info("loading rewarding ad failed, stopping");
            adLoadFailCounter = 0;
            if (AdsController* ads = AdsController::controller) {
                ads->CanShowAd(adUnitId, false);
            }
            return;
        }
        Platform::Log::Info("loading rewarding ad failed, trying again");
        ++adLoadFailCounter;
        LoadAd();
    }
    void OnShowStart(std::string_view) {
        if (currentReward == RewardType::ContinueGameReward) {
            continueAdStarted = true;
        }
        Platform::AudioListener::SetPause(true);
    }
    void OnShowFailure(std::string_view adUnitId, std::string_view error, std::string_view message) {
        Platform::Log::Warning("ads: showing " + std::string(adUnitId) + " failed: " + std::string(error) +
                               " - " + std::string(message));
        Platform::AudioListener::SetPause(false);
        if (currentReward == RewardType::ContinueGameReward) {
            continueAdStarted = false;
        }
        RewardFailed();
        LoadAd();
    }
    void OnShowComplete(std::string_view adUnitId, ShowCompletionState state) {
        Platform::AudioListener::SetPause(false);
        OnAdCompletedActions(adUnitId, state);
    }
    void OnAdCompletedActions(std::string_view adUnitId, ShowCompletionState state) {
        AdCompletionCases(adUnitId, state);
        LoadAd();
    }

    /// Pays the reward of an advertisement of our unit watched to the end; anything else is a
    /// failed reward.
    void AdCompletionCases(std::string_view adUnitId, ShowCompletionState state) {
        Platform::Log::Info("show reward add, current reward: " + std::string(RewardName(currentReward)) +
                            ", completion state: " + std::string(StateName(state)) +
                            "reward unit: " + _adUnitId + ", callback ad unitid: " + std::string(adUnitId));
        if (adUnitId != _adUnitId || state != ShowCompletionState::COMPLETED) {
            RewardFailed();
            return;
        }
        switch (currentReward) {
        case RewardType::PromoSkin:
            Platform::Analytics::CustomEvent("Promo_Skin_Purchased");
            NS_Events::GameEvents::RaiseOnPromoSkinReward();
            break;
        case RewardType::GiftButtonReward: {
            Platform::Analytics::CustomEvent("Gift_Button");
            // The gift of the screen on show: the box sits in a panel of its canvas.
            const auto shown = std::find_if(giftButtons.begin(), giftButtons.end(), [](GiftReward* gift) {
                const Platform::Transform* parent = gift->GiftObject().transform().parent();
                const Platform::Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
                return grandparent != nullptr && grandparent->gameObject().activeSelf();
            });
            if (shown != giftButtons.end()) {
                (*shown)->AnimateGems();
            }
            break;
        }
        case RewardType::ContinueGameReward:
            Platform::Log::Info("RaiseOnContinue new ad api");
            Platform::Analytics::CustomEvent("Continue_Button");
            NS_Events::UIEvents::RaiseOnClickContinueButton();
            break;
        case RewardType::None:
            break;
        }
        currentReward = RewardType::None;
    }

    /// The advertisement paid nothing: the continue becomes a game over, the gifts come back, a
    /// promotional skin stays locked.
    void RewardFailed() {
        Platform::AudioListener::SetPause(false);
        switch (currentReward) {
        case RewardType::ContinueGameReward:
            continueAdStarted = false;
            if (GameController* game = GameController::controller) {
                game->isInvulnerable = false;
            }
            currentReward = RewardType::None;
            TimeController::continueAdTimeScale = 1;
            Platform::Log::Info("OnAdComplete not Working");
            if (CanvasController* canvases = CanvasController::controller) {
                canvases->GoFromContinueScreenToGameOverScreen();
            }
            if (GameController* game = GameController::controller) {
                game->UpdateBeaconPos();
            }
            if (AchievementController* achievements = AchievementController::controller) {
                achievements->UpdateJourneymanAchievement();
            }
            SaveAndSendResult();
            return;
        case RewardType::GiftButtonReward:
            GiftNotRewarded();
            return;
        case RewardType::PromoSkin:
            Platform::Log::Info("OnAdComplete Promo Skin not Working");
            NS_Events::GameEvents::RaiseOnPromoSkinNotReward();
            currentReward = RewardType::None;
            if (GameController* game = GameController::controller) {
                game->SaveProgress();
            }
            return;
        case RewardType::None:
            if (GameController* game = GameController::controller) {
                game->isInvulnerable = false;
            }
            TimeController::continueAdTimeScale = 1;
            currentReward = RewardType::None;
            if (CanvasController* canvases = CanvasController::controller) {
                canvases->GoFromContinueScreenToGameOverScreen();
            }
            SaveAndSendResult();
            return;
        }
    }

    static constexpr std::string_view RewardName(RewardType reward) {
        switch (reward) {
        case RewardType::ContinueGameReward:
            return "ContinueGameReward";
        case RewardType::GiftButtonReward:
            return "GiftButtonReward";
        case RewardType::PromoSkin:
            return "PromoSkin";
        case RewardType::None:
            break;
        }
        return "None";
    }
    static constexpr std::string_view StateName(ShowCompletionState state) {
        switch (state) {
        case ShowCompletionState::SKIPPED:
            return "SKIPPED";
        case ShowCompletionState::COMPLETED:
            return "COMPLETED";
        case ShowCompletionState::UNKNOWN:
            break;
        }
        return "UNKNOWN";
    }

    /// The service in use: `service` when one was given, else the platform's.
    Platform::AdvertisementService* Service() const {
        return service != nullptr ? service : Platform::Advertisements::service();
    }

    /// The gift buttons of every screen (non-owning; each removes itself when destroyed).
    std::vector<GiftReward*> giftButtons;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOsAdUnitId = "Rewarded_iOS";
    std::string _adUnitId = "Rewarded_Android";
    RewardType currentReward = RewardType::None;
    bool showAdListenerAdded = false;
    int adLoadFailCounter = 0;
    /// A continue advertisement has started; the end of the player's blinking clears it.
    bool continueAdStarted = false;
    /// Non-owning: a service of the caller's instead of the platform's (tests), or nullptr.
    RewardedAdService* service = nullptr;

private:
    static void SaveAndSendResult() {
        if (GameController* game = GameController::controller) {
            game->SaveProgress();
        }
        if (SaveDataControllerBackEnd* sync = SaveDataControllerBackEnd::controller) {
            sync->SendScoreWithMeters(true, {}, {}, 0, 0);
        }
    }
    /// The gifts come back closed and usable, the game runs again, and the run's result (whatever
    /// of it was not sent yet) goes to the backend.
    void GiftNotRewarded() {
        Platform::Log::Info("OnAdComplete gift button not Working");
        for (GiftReward* gift : giftButtons) {
            gift->EnableButtons(true);
            gift->GiftObject().SetActive(true);
        }
        TimeController::continueAdTimeScale = 1;
        CanvasController* canvases = CanvasController::controller;
        const Platform::GameObject* gameOver =
            canvases != nullptr ? canvases->canvasObjects.gameOverCanvas : nullptr;
        if (canvases != nullptr && (gameOver == nullptr || !gameOver->activeSelf())) {
            canvases->GoFromContinueScreenToGameOverScreen();
        }
        SaveAndSendResult();
        currentReward = RewardType::None;
    }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
