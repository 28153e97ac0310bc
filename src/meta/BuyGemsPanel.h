#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class CanvasGroup;
class GameObject;
class Image;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class MenuPanels;

/// The buy-gems prompt, opened when the player cannot afford something: to the store, or back.
class BuyGemsPanel : public Platform::Component {
public:
    virtual void OnClickCancelButton();
    /// The continue screen comes back (opaque and interactable) and the prompt goes.
    void GoBackDefault();
    /// The store (`objectToOpen`) opens in place of the prompt's window.
    virtual void OnClickBuyGems();

    Platform::Image* bgImage = nullptr;
    /// The prompt's object.
    Platform::GameObject* buyGemsPanel = nullptr;
    Platform::GameObject* buyGemsChildPanel = nullptr;
    Platform::GameObject* objectToGoBackTo = nullptr;
    Platform::GameObject* objectToOpen = nullptr;
    /// The continue screen's fade group (may be null).
    Platform::CanvasGroup* continueCanvasGroup = nullptr;
};

/// The main menu's buy-gems prompt: its store is the menu's store tab.
class BuyGemsPanelMainMenu : public BuyGemsPanel {
public:
    /// The menu switches to the store tab, and the prompt goes.
    void OnClickBuyGems() override;
    /// The close sound, and the prompt goes.
    void OnClickCancelButton() override;

    MenuPanels* menuPanels = nullptr;
    /// The store's tab in `menuPanels`.
    int storeTab = 4;
};

} // namespace QuorvexAstronaut::NS_Core
