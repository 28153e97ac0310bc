#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class StarHuntBackLeaderboard;

/// The home screen's star hunt button, in one of four states: no internet, starting soon, a
/// prize waiting, or the running hunt with the player's name, score and rank. Refreshed when
/// switched on, at every sign-in, on going offline and when a run is left.
class StarHuntButton : public Platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// Fetches the hunt's state (then the profile, then `ConfigButton`) and, alongside, the
    /// hunt's board (then `ConfigButton`).
    void UpdateStarHuntInfo();
    /// Shows the panel of the first state that holds; fills the texts for the last two.
    void ConfigButton();
    void PopulateInfo();
    /// The mark shows when the rank number went down since the previous fill, or a prize waits.
    void ConfigNotification();
    /// Opens the event screen over the home screen, only in the last two states.
    void OnClickStarHuntButton();

    /// No connection, or not both signed in with the games service and logged in to the backend.
    bool OpenNoInternetPanel() const;
    /// No rank yet, the prize claimed, no prize for an ended hunt, or no hunt at all.
    bool OpenStartingSoonPanel() const;

    Platform::Text* username = nullptr;
    Platform::Text* userStarHuntPosition = nullptr;
    Platform::Text* starHuntCurrentHighScore = nullptr;
    Platform::Text* starHuntTimelapse = nullptr;
    Platform::Image* notificationImage = nullptr;
    Platform::GameObject* noInternetPanel = nullptr;
    Platform::GameObject* starHuntStartingSoon = nullptr;
    Platform::GameObject* starHuntFinished = nullptr;
    /// The button's normal content.
    std::vector<Platform::CanvasGroup*> starHuntCanvasGroups;
    StarHuntBackLeaderboard* starHuntBackLeaderboard = nullptr;
    int currentStarhuntPosition = 0;
    int lastStarhuntPosition = 0;
};

} // namespace QuorvexAstronaut::NS_Core
