#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "player/StackItemButtonElements.h"

#include <functional>

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Player {

class PlayerShooting;

/// Base seconds of one charge of each power-up.
struct ItemsTime {
    int fireBarrageTime = 5;
    int shieldTime = 6;
    int laserTime = 5;
    int rocketTime = 0;
    int matrixTime = 6;
    int magnetTime = 8;
};

/// Extra seconds of one charge of each power-up.
struct ItemsTimeToAdd {
    int fireBarrageTimeToAdd = 0;
    int shieldTimeToAdd = 0;
    int laserTimeToAdd = 0;
    int matrixTimeToAdd = 0;
    int magnetTimeToAdd = 0;
};

/// The power-up visuals around the player (non-owning). Each `...Start` is a second layer of its
/// visual, the one that flickers in the last second; `rocket` is the rocket's holder.
struct ActiveItemAssets {
    Platform::GameObject* laser = nullptr;
    Platform::GameObject* laserStart = nullptr;
    Platform::GameObject* shield = nullptr;
    Platform::GameObject* shieldStart = nullptr;
    Platform::GameObject* magnet = nullptr;
    Platform::GameObject* magnetStart = nullptr;
    Platform::GameObject* rocket = nullptr;
};

/// The item stack on the player object: one entry per power-up with its charges and stacked
/// seconds, spending a charge on a button press, the duration timers with their draining fill and
/// last-second flicker, and what each power-up does while it runs. Several can run at once.
class ItemFunctioning : public Platform::Component {
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The buttons.
    void ActivateBurstFireStackButton();
    void ActivateShieldStackButton();
    void ActivateLaserStackButton();
    void ActivateMatrixStackButton();
    void ActivateRocketStackButton();
    /// The magnet runs the moment it is picked up.
    void ActivateMagnet();

    /// Shield visuals on or off; while on, hazard contacts do not count (`canDie` clear).
    void ActivateShieldAssetAroundPlayer(bool activate);
    void ActivateLaserAssetAroundPlayer(bool activate);
    void ActivateMagnetAssetAroundPlayer(bool activate);
    /// Game over and quit: every entry but the magnet's emptied, every visual off.
    void DeactivateAllItems();

    /// Seconds of one charge: base plus extra.
    float GetFireBarrageMaxTime() const;
    float GetShieldMaxTime() const;
    float GetLaserMaxTime() const;
    float GetMatrixMaxTime() const;
    float GetMagnetMaxTime() const;

    NS_Core::StackItemButtonElements& BurstButton() { return burstButton; }
    NS_Core::StackItemButtonElements& ShieldButton() { return shieldButton; }
    NS_Core::StackItemButtonElements& LaserButton() { return laserButton; }
    NS_Core::StackItemButtonElements& MagnetButton() { return magnetButton; }
    NS_Core::StackItemButtonElements& MatrixButton() { return matrixButton; }
    NS_Core::StackItemButtonElements& RocketButton() { return rocketButton; }
    /// The entry of a power-up kind, or nullptr for a kind without one.
    NS_Core::StackItemButtonElements* EntryOf(NS_Items::ItemType type);

    /// A charge may be spent while the same power-up still runs.
    bool canClickStack = false;
    ActiveItemAssets activeItemAssets;
    ItemsTime itemsDefaultTimeConfig;
    ItemsTimeToAdd itemsTimeToAdd;
    PlayerShooting* playerShooting = nullptr;
    /// Seconds before the end at which the visual starts to flicker.
    float itemFlickerTime = 1;
    NS_Core::StackItemButtonElements burstButton;
    NS_Core::StackItemButtonElements shieldButton;
    NS_Core::StackItemButtonElements laserButton;
    NS_Core::StackItemButtonElements magnetButton;
    NS_Core::StackItemButtonElements matrixButton;
    NS_Core::StackItemButtonElements rocketButton;

private:
    using EntryAction = void (ItemFunctioning::*)();

    void ActivateItemStacked(NS_Core::StackItemButtonElements& entry, EntryAction activate);
    Platform::Routine CountStackButton(NS_Core::StackItemButtonElements& entry, std::function<void()> during,
                                       std::function<void()> onComplete);
    Platform::Routine ItemFlicker(NS_Core::StackItemButtonElements& entry);
    Platform::Routine ActivateFireBarrage();

    void StartBarrage();
    void StartShield();
    void StartLaser();
    void StartMatrix();
    void StartRocket();
    void StartMagnet();
    void OnStart();
    void OnGameOver();
    void OnQuit();
};

} // namespace QuorvexAstronaut::NS_Player
