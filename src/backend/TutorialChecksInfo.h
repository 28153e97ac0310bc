#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Which one-time tutorial overlays are still to be shown; all are for a new player.
struct TutorialChecksInfo {
    bool isControlsOverlayTutorialOn = true;
    bool isFireBarrageTutorialOn = true;
    bool isRocketTutorialOn = true;
    bool isLaserTutorialOn = true;
    bool isMagnetTutorialOn = true;
    bool isStarTutorialOn = true;
    bool isShieldTutorialOn = true;
    bool isMatrixTutorialOn = true;
    bool isStarBasicPickUpTutorialOn = true;
    bool isGemTutorialOn = true;
};

} // namespace QuorvexAstronaut::NS_Core
