#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "services/RewardAdController.h"

#include <vector>

namespace Platform {
class Button;
class GameObject;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class CurrencyFillAnimator;

namespace NS_Buttons {
class ContinueButton;
}

/// The free gift of the game-over screen: a press plays a rewarded advertisement, and one watched
/// to the end opens the box on a random prize between the advertisement controller's bounds. The
/// prize is credited and reported at once; its gems then fly to the balance while the prize number
/// counts down to 0. The screen's buttons stay locked from the press to the last gem, and the gift
/// cannot be taken again until it is shown anew. Main thread only; the flight runs on real time,
/// as the game stands still behind the advertisement.
class GiftButton : public Platform::Component, public GiftReward {
public:
    /// Back to the closed box: every button usable, the gift's picture shown, the gem's hidden and
    /// the prize text empty.
    void OnEnable() override;
    /// Stops the flight; the animator ends it on the true balance.
    void OnDisable() override;

    /// Every button of `buttons` usable or not.
    void EnableButtons(bool enable) override;
    /// Without the advertisement service or a connection, the press is a quit to the home screen.
    /// Otherwise the game stands still, the buttons lock and the advertisement starts.
    void OnClickGiftButton();
    /// The advertisement was watched to the end: draws, credits and flies the prize. Offline,
    /// nothing is credited and the buttons stay locked.
    void AnimateGems() override;
    Platform::GameObject& GiftObject() override { return gameObject(); }

    /// The buttons locked while the advertisement and the flight run; the first is the gift.
    std::vector<Platform::Button*> buttons;
    Platform::GameObject* giftImage = nullptr;
    /// Shown in place of the box once it is open.
    Platform::GameObject* gemImage = nullptr;
    Platform::Text* prizeText = nullptr;
    /// The flight to the balance; its start is the gift and its counter the balance shown.
    CurrencyFillAnimator* flight = nullptr;
    /// The continue offer of the same screen, when there is one: a prize may make it affordable.
    NS_Buttons::ContinueButton* contniueButton = nullptr;
    /// Real seconds between the box opening and the first gem leaving.
    float openingDelay = 0.5f;
    int prizeAmount = 0;

private:
    Platform::Routine AnimateGemsInternal(int amount);

    Platform::RoutineHandle opening;
};

} // namespace QuorvexAstronaut::NS_Core
