/*
 * A plain record of one flag per tutorial overlay, true while that overlay is still due. Fields()
 * pairs each flag with its key for a visitor, and DeepCopy() rebuilds the record through the
 * positional constructor. A new flag therefore has to be added to the members, Fields(), the
 * constructor and DeepCopy() together.
 */
#pragma once

#include "backend/SavableObject.h"

namespace QuorvexAstronaut::NS_Core {

/// Which one-time tutorial overlays are still to be shown; all are for a new player.
struct TutorialChecksInfo : SavableObject {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.TutorialChecksInfo";
    // Self is deduced, so one list serves a const record being read and a mutable one being
    // filled. The key strings are separate from the member names: renaming a member leaves its key
    // unchanged.
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("isControlsOverlayTutorialOn", self.isControlsOverlayTutorialOn);
        visit("isFireBarrageTutorialOn", self.isFireBarrageTutorialOn);
        visit("isRocketTutorialOn", self.isRocketTutorialOn);
        visit("isLaserTutorialOn", self.isLaserTutorialOn);
        visit("isMagnetTutorialOn", self.isMagnetTutorialOn);
        visit("isStarTutorialOn", self.isStarTutorialOn);
        visit("isShieldTutorialOn", self.isShieldTutorialOn);
        visit("isMatrixTutorialOn", self.isMatrixTutorialOn);
        visit("isStarBasicPickUpTutorialOn", self.isStarBasicPickUpTutorialOn);
        visit("isGemTutorialOn", self.isGemTutorialOn);
    }

    // Declared explicitly because the ten-argument constructor below would otherwise suppress it.
    TutorialChecksInfo() = default;
    /// The flags in the order controls, fire barrage, rocket, laser, magnet, star, shield, matrix,
    /// gem, star basic pick-up (the gem comes before the basic star here, unlike the fields).
    TutorialChecksInfo(bool controls, bool fireBarrage, bool rocket, bool laser, bool magnet, bool star,
                       bool shield, bool matrix, bool gem, bool starBasicPickUp)
        : isControlsOverlayTutorialOn(controls), isFireBarrageTutorialOn(fireBarrage),
          isRocketTutorialOn(rocket), isLaserTutorialOn(laser), isMagnetTutorialOn(magnet),
          isStarTutorialOn(star), isShieldTutorialOn(shield), isMatrixTutorialOn(matrix),
          isStarBasicPickUpTutorialOn(starBasicPickUp), isGemTutorialOn(gem) {}

    // Arguments follow the constructor's order, not the members'. As all are bool, a swap would
    // still compile: with the gem flag true and the basic star flag false, passing them in member
    // order would give a copy with the two reversed.
    TutorialChecksInfo DeepCopy() const {
        return {isControlsOverlayTutorialOn, isFireBarrageTutorialOn, isRocketTutorialOn,
                isLaserTutorialOn,           isMagnetTutorialOn,      isStarTutorialOn,
                isShieldTutorialOn,          isMatrixTutorialOn,      isGemTutorialOn,
                isStarBasicPickUpTutorialOn};
    }

    // Compares the base and each flag, so an added member is covered without a change here.
    bool operator==(const TutorialChecksInfo&) const = default;

    // A flag that a visitor leaves untouched keeps this true, so its overlay still counts as due.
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
