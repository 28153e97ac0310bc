#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class AchievementItem;

/// The pop-up of a claimed level, over the whole screen: the achievement's icon and title and
/// the gems won. Its close button stays hidden and unclickable for 1.8 s of real time, fades in
/// over 0.5 s while the achievement is fetched again, and takes presses once the fetch has
/// answered; 0.5 s after the fade it takes them whatever the fetch does, so a lost answer never
/// keeps the pop-up on screen. Shown by switching its object on, with `achievementItem` set.
class AchievementPopUp : public Platform::Component {
public:
    /// Copies the card's title and icon and starts the close button's fade.
    void OnEnable() override;
    void OnDisable() override;

    /// Bound to the close button: hands the reward on and hides the pop-up.
    void OnClickCloseButton();
    void UpdatePopUpInfo();
    /// The close button hidden and unclickable, its fade started again.
    void ConfigButtonCanvasGroup();
    /// Waits, fades the close button in and fetches the achievement again.
    Platform::Routine CloseButtonAnimation();
    void StopButtonFade();

    NS_Core::AchievementItem* AchievementItem() const { return achievementItem; }

    Platform::Text* achievementName = nullptr;
    Platform::Image* icon = nullptr;
    /// "+N": the gems of the claimed level.
    Platform::Text* rewardText = nullptr;
    Platform::Button* closeButton = nullptr;
    Platform::CanvasGroup* closeButtonCanvasGroup = nullptr;
    /// The card being claimed.
    NS_Core::AchievementItem* achievementItem = nullptr;
    Platform::RoutineHandle fadeRoutine;

    /// Real seconds before the close button starts to show, and of its fade.
    static constexpr float kCloseButtonDelay = 1.8f;
    static constexpr float kCloseButtonFade = 0.5f;

private:
    Platform::Routine Fade(float fromAlpha, float toAlpha, float seconds);
    /// Fetches the claimed achievement again; its answer makes the close button clickable.
    void Refetch(int mine);
    void MakeClosable();

    Platform::RoutineHandle alphaRoutine;
    /// The refetch started by this showing has answered.
    bool refetchAnswered = false;
    /// Counts the showings, so an answer meant for an earlier one is not taken for this one.
    int showing = 0;
};

} // namespace QuorvexAstronaut::NS_Core
