#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class CanvasGroup;
class GameObject;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class ClaimPrizeStarHunt;

/// The star hunt's event screen: the player's standing beside the hunt's board, the countdown,
/// and after the hunt either the prize (claimed as the screen opens) or the coming-soon panel.
class StarHuntCanvas : public Platform::Component {
public:
    /// Configures the screen from the hunt's state and the profile, in the order the methods
    /// below are declared.
    void OnEnable() override;

    /// An ended hunt without a prize: the coming-soon panel instead of the players.
    void OpenStartingSoonPanel();
    /// An ended hunt with a prize: the prize panel, and the claim sent.
    void OpenRewardPanel();
    void UpdateLeftPanelInfo();
    /// The countdown hides while a prize waits.
    void ConfigureTimeLapsePanel();

    Platform::GameObject* starHuntRewardPanel = nullptr;
    Platform::GameObject* comingSoonPanel = nullptr;
    Platform::Text* usernameText = nullptr;
    Platform::Text* positionText = nullptr;
    Platform::Text* currentScoreText = nullptr;
    Platform::Text* timeLapseText = nullptr;
    Platform::CanvasGroup* playersPanel = nullptr;
    ClaimPrizeStarHunt* starHuntRewardPanelScript = nullptr;
    Platform::GameObject* timeLapseInfoPanel = nullptr;
};

/// The event screen's back button: home again.
class StarHuntBackButton : public Platform::Component {
public:
    void OnClickStarHuntBackButton();
};

} // namespace QuorvexAstronaut::NS_Core
