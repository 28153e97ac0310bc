#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The continue screen's offer: go on for the continue price in gems, or for an advertisement
/// (the first of `buttons`, usable only once the advertisement service is up and the device is
/// online). A balance short of the price opens `objectToOpen` (where gems come from) over the
/// screen instead.
class ContinueButton : public Platform::Component {
public:
    /// Shows the price and wakes the buttons.
    void OnEnable() override;
    /// After a gift paid out: the gem button works again if the balance now covers the price.
    void SkipButtonInteractableConfig();
    /// `skip`: pay with gems; otherwise watch an advertisement.
    void OnClickContinueButton(bool skip);
    /// Closes `objectToOpen` and gives the continue screen back.
    void OnClickBackFromObjectToOpen();

    std::vector<Platform::Button*> buttons;
    Platform::Text* priceText = nullptr;
    Platform::Image* gemIcon = nullptr;
    /// The gem button's group.
    Platform::CanvasGroup* buttonCanvasGroup = nullptr;
    Platform::RectTransform* gemImageRect = nullptr;
    Platform::GameObject* objectToGoBackTo = nullptr;
    /// Shown when the gems are short.
    Platform::GameObject* objectToOpen = nullptr;
    /// The continue screen's group.
    Platform::CanvasGroup* continueCanvasGroup = nullptr;

private:
    void SetButtonsInteractable(bool interactable);
};

/// Ends the run from the continue screen: on to the game-over screen. The knock-out stays
/// latched until the player leaves the run.
class GiveUpButton : public Platform::Component {
public:
    void OnClickGiveUpButton();
};

/// Goes on without paying.
class LetsGoButton : public Platform::Component {
public:
    void OnClickLetsGoButton();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
