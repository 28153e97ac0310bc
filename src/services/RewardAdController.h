#pragma once

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "platform/log/Log.h"
#include "services/RewardedAdService.h"

#include <string>
#include <string_view>

namespace QuorvexAstronaut::NS_Core {

/// What the rewarded advertisement on screen pays for.
enum class RewardType { ContinueGameReward = 0, GiftButtonReward = 1, PromoSkin = 2, None = 3 };

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Rewarded advertisements. Without an advertisement service (`service` empty) no advertisement
/// starts and `continueAdStarted` stays clear unless someone sets it. So far it pays out the
/// promotional skin; the other rewards end as not watched.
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

    /// A continue advertisement has started; the end of the player's blinking clears it.
    bool continueAdStarted = false;
    RewardType currentReward = RewardType::None;
    std::string _adUnitId = "Rewarded_Android";
    /// Non-owning: the platform's advertisement service, or nullptr where there is none.
    RewardedAdService* service = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
