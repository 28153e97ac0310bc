#pragma once

#include "backend/SaveDataControllerBackEnd.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "core/TimeController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "services/RewardedAdService.h"

#include <algorithm>
#include <string>
#include <string_view>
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

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Rewarded advertisements. Without an advertisement service (`service` empty) no advertisement
/// starts and `continueAdStarted` stays clear unless someone sets it. So far it pays out the
/// promotional skin and the gift; a continue ends as not watched.
class RewardAdController : public Singleton<RewardAdController> {
public:
    /// Shows a rewarded advertisement for `currentReward`, which the caller set just before. The
    /// outcome is handled after the frame it arrives in.
    void ShowAd() {
        if (service == nullptr) {
            Platform::Log::Warning("ads: no advertisement service; the reward is not paid");
            RewardFailed();
            return;
        }
        service->Show(_adUnitId, [](std::string_view unit, ShowCompletionState state) {
            GameController* game = GameController::controller;
            if (game == nullptr) {
                return;
            }
            game->InvokeActionAfterFrame([unitId = std::string(unit), state] {
                if (RewardAdController* self = controller) {
                    self->AdCompletionCases(unitId, state);
                }
            });
        });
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
        if (currentReward == RewardType::PromoSkin) {
            NS_Events::GameEvents::RaiseOnPromoSkinReward();
        } else if (currentReward == RewardType::GiftButtonReward) {
            // The gift of the screen on show: the box sits in a panel of its canvas.
            const auto shown = std::find_if(giftButtons.begin(), giftButtons.end(), [](GiftReward* gift) {
                const Platform::Transform* parent = gift->GiftObject().transform().parent();
                const Platform::Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
                return grandparent != nullptr && grandparent->gameObject().activeSelf();
            });
            if (shown != giftButtons.end()) {
                (*shown)->AnimateGems();
            }
        }
        currentReward = RewardType::None;
    }

    void RewardFailed() {
        if (currentReward == RewardType::PromoSkin) {
            Platform::Log::Info("OnAdComplete Promo Skin not Working");
            NS_Events::GameEvents::RaiseOnPromoSkinNotReward();
            currentReward = RewardType::None;
            if (GameController* game = GameController::controller) {
                game->SaveProgress();
            }
            return;
        }
        if (currentReward == RewardType::GiftButtonReward) {
            GiftNotRewarded();
            return;
        }
        currentReward = RewardType::None;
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

    /// The gift buttons of every screen (non-owning; each removes itself when destroyed).
    std::vector<GiftReward*> giftButtons;
    /// A continue advertisement has started; the end of the player's blinking clears it.
    bool continueAdStarted = false;
    RewardType currentReward = RewardType::None;
    std::string _adUnitId = "Rewarded_Android";
    /// Non-owning: the platform's advertisement service, or nullptr where there is none.
    RewardedAdService* service = nullptr;

private:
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
        if (GameController* game = GameController::controller) {
            game->SaveProgress();
        }
        if (SaveDataControllerBackEnd* sync = SaveDataControllerBackEnd::controller) {
            sync->SendScoreWithMeters(true, {}, {}, 0, 0);
        }
        currentReward = RewardType::None;
    }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
