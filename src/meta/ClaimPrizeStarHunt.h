#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class StarHuntCanvas;

/// The prize panel of an ended star hunt: the gems won and the gem balance beside them. Opening
/// it plays the claim sound and takes the balances from the profile; closing it shows the balance
/// again and the event screen's starting-soon panel.
class ClaimPrizeStarHunt : public Platform::Component {
public:
    /// Takes the balance text from the first child of `gemGroup`.
    void Awake() override;
    void OnEnable() override;

    void UpdateInfo();
    void OnClickCloseButton();

    int GemPrize() const { return gemPrize; }
    void GemPrize(int value) { gemPrize = value; }

    /// The balance counter's parts; the first one carries the balance text.
    std::vector<Platform::Component*> gemGroup;
    Platform::Text* gemText = nullptr;
    StarHuntCanvas* starHuntCanvas = nullptr;
    int gemPrize = 0;
    Platform::Text* sideGemText = nullptr;

private:
    void ShowBalance();
};

} // namespace QuorvexAstronaut::NS_Core
