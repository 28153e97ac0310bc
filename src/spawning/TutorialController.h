#pragma once

#include "backend/TutorialChecksInfo.h"
#include "core/Singleton.h"
#include "player/ItemType.h"

#include <string>
#include <vector>

namespace Platform {
class GameObject;
class Image;
class ParticleSystem;
struct Sprite;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The one-time tutorial overlays: the controls before the very first run, and a card for each
/// pickup kind and the first gem the first time they come. An overlay freezes the game until it
/// is closed; the flags say which are still due and are saved as each one is shown.
class TutorialController : public Singleton<TutorialController> {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// The start button: the run at once, or the controls tutorial first while it is still due.
    void StartTutorialFirstTime();
    /// Closes the controls tutorial and starts the first run.
    void CloseTutorial();
    /// Shows the card of `itemType` with `text`, freezing the game.
    virtual void ShowTutorialOverlay(NS_Items::ItemType itemType, const std::string& text);
    /// Closes a pickup's card (its close button, or the player used a power-up).
    virtual void CloseItemTutorialOverlay();

    /// The first time only, while `flag` is set: shows the card, clears the flag and saves the
    /// game, so it never comes again.
    void ShowOverlayOnce(bool TutorialChecksInfo::*flag, NS_Items::ItemType itemType,
                         const std::string& text);

    Platform::GameObject* controlsTutorialScreen = nullptr;
    /// The dimmed backdrop behind any overlay.
    Platform::GameObject* tutorialBackground = nullptr;
    /// Hidden while the controls tutorial is up.
    Platform::GameObject* closeButton = nullptr;
    Platform::GameObject* itemPanel = nullptr;
    Platform::Image* tutorialPanelItemImage = nullptr;
    Platform::Text* dialogBoxText = nullptr;
    /// A picture per item kind; the last (`None`) is the gem's.
    std::vector<const Platform::Sprite*> itemSprites;
    /// An effect on the matching power-up button while its card is up; may be shorter.
    std::vector<Platform::ParticleSystem*> itemButtonsFX;
    Platform::GameObject* itemButtons = nullptr;
    Platform::GameObject* pauseButton = nullptr;
    std::string gemTutorialText;
    TutorialChecksInfo tutorialChecksInfo;
    NS_Items::ItemType currentItemType = NS_Items::None;
    /// An overlay is on screen.
    bool isTutorialCurrentlyOn = false;

private:
    void OnClickStart();
    void OnClickRestart();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
