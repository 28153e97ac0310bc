#pragma once

#include "backend/SaveDataController.h"
#include "backend/TutorialChecksInfo.h"
#include "core/Singleton.h"
#include "player/ItemType.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The one-time tutorial overlays. Until the overlays are built, showing one changes nothing on
/// screen; the flags already say which ones are still due.
class TutorialController : public Singleton<TutorialController> {
public:
    /// Shows the overlay of `itemType` with `text`.
    virtual void ShowTutorialOverlay(NS_Items::ItemType /*itemType*/, const std::string& /*text*/) {}
    /// Closes a pickup's overlay (the player used a power-up, or its close button).
    virtual void CloseItemTutorialOverlay() {}

    /// The first time only, while `flag` is set: shows the overlay, clears the flag and saves the
    /// game, so it never comes again.
    void ShowOverlayOnce(bool TutorialChecksInfo::*flag, NS_Items::ItemType itemType,
                         const std::string& text) {
        if (!(tutorialChecksInfo.*flag)) {
            return;
        }
        ShowTutorialOverlay(itemType, text);
        tutorialChecksInfo.*flag = false;
        if (SaveDataController* save = SaveDataController::controller) {
            save->SaveGame();
        }
    }

    /// An overlay is on screen.
    bool isTutorialCurrentlyOn = false;

    std::string gemTutorialText;
    TutorialChecksInfo tutorialChecksInfo;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
