#pragma once

#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/IPoolObject.h"
#include "core/IUpdateOptimizable.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "player/ItemType.h"

#include <string>

namespace Platform {
class Camera;
class Collider2D;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
struct StackItemButtonElements;
struct TutorialChecksInfo;
} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Player {
class ItemFunctioning;
}

namespace QuorvexAstronaut::NS_Items {

/// Base of the power-up badges and the star bundle in the field. Only the player's body collects
/// one (the object that carries the item stack); collecting it shows its tutorial overlay the
/// first time ever, applies its effect, plays its sound and burst and hides it. From each reuse
/// on, it hides once it is left behind the camera.
class ItemObject : public Platform::Component,
                   public NS_Core::IPoolObject,
                   public NS_Core::IUpdateOptimizable {
public:
    /// Seconds of game time between bounds tests.
    static constexpr float kBoundsCheckInterval = 0.2f;
    /// World units behind the view's left edge at which a pickup hides.
    static constexpr float kBehindMargin = 3;

    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override = 0;

    /// The pickup's sound and burst at its position.
    virtual void PlayFX() = 0;
    /// The pickup's effect on `itemFunctioning`, the stack of the player that touched it.
    virtual void AddToTimeAndCounter() = 0;
    /// Starts `CheckObjectBounds`, ending one still running from an earlier use of the copy.
    void OnObjectReuse() override;
    /// `CheckBounds` each frame while the pickup's object is active.
    virtual Platform::Routine CheckObjectBounds();
    /// Hides the pickup once it is `kBehindMargin` behind the left edge of the view, tested at
    /// most every `kBoundsCheckInterval`.
    virtual void CheckBounds();

    /// The stack of the player that touched the pickup last; nullptr until then.
    NS_Player::ItemFunctioning* itemFunctioning = nullptr;
    Platform::Camera* mainCam = nullptr;
    /// The overlay's text, shown the first time this kind is collected; set by the scene.
    std::string tutorialText;
    /// The overlay this kind shows; fixed by each kind.
    ItemType itemType = None;

protected:
    using TutorialFlag = bool NS_Core::TutorialChecksInfo::*;
    using SoundField = NS_Core::NS_Singleton::FXAudioController::Clip;
    using BurstField = Platform::ObjectTemplate NS_Core::FX_Assets::*;

    /// The collecting flow of every kind: `firstTimeFlag` names the kind's tutorial flag.
    void PickUp(Platform::Collider2D& other, TutorialFlag firstTimeFlag);
    /// One more charge of `maxTime` seconds on `entry`, unless the entry or the stack is full.
    static void AddCharge(NS_Core::StackItemButtonElements& entry, float maxTime);
    void PlayPickupFX(SoundField sound, BurstField burst) const;
    float CameraX() const;

private:
    Platform::RoutineHandle boundsRoutine;
};

} // namespace QuorvexAstronaut::NS_Items
