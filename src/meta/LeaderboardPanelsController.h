#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Button;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The leaderboard screen's tabs. A board makes them unclickable while it loads and clickable
/// again once its rows are in place (or its fetch has failed), so a tab cannot switch boards
/// half-way through a fill.
class LeaderboardPanelsController : public Platform::Component {
public:
    void MakeTabButtonsInteractable(bool interactable);
    bool TabButtonsInteractable() const { return tabsInteractable; }

    /// The tabs' buttons.
    std::vector<Platform::Button*> buttons;

private:
    bool tabsInteractable = true;
};

} // namespace QuorvexAstronaut::NS_Core
