#pragma once

#include "core/IPoolObject.h"
#include "core/PlayerAssets.h"
#include "core/TouchEvents.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/PlayerShooting.h"
#include "spawning/TutorialController.h"
#include "traps/TrapTestWorld.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace ShootingTests {

/// One copy of the bullet template handed out: where, which way, and when.
struct Shot {
    Platform::Vector3 position;
    float rotation = 0;
    std::int64_t frame = 0;
    float time = 0;
};

/// The bullet template's stand-in: it records every hand-out and does nothing else.
class ShotLog final : public Platform::Component, public QuorvexAstronaut::NS_Core::IPoolObject {
public:
    void OnObjectReuse() override {
        shots->push_back({transform().position(), transform().rotation(), Platform::Time::frameCount(),
                          Platform::Time::time()});
    }
    std::vector<Shot>* shots = nullptr;
};

/// Every close of the item tutorial overlay.
class TutorialLog final : public QuorvexAstronaut::NS_Core::NS_Singleton::TutorialController {
public:
    void CloseItemTutorialOverlay() override { ++closes; }
    int closes = 0;
};

/// The trap world's astronaut with five guns fanned out on a cannon parent and a shooting
/// component; the player's bullet template only records where its copies went (a pool of 100).
/// Fire is locked until a test enables it, as before a run.
struct ShootingWorld : TrapTests::TrapWorld {
    static constexpr int kGuns = QuorvexAstronaut::NS_Player::PlayerShooting::kMostGuns;

    std::vector<Shot> shots;
    QuorvexAstronaut::NS_Core::PlayerAssets& assets =
        Create("player assets").AddComponent<QuorvexAstronaut::NS_Core::PlayerAssets>();
    Platform::GameObject& cannons = Create("canons", &astronaut);
    QuorvexAstronaut::NS_Player::PlayerShooting* shooting = nullptr;

    ShootingWorld() {
        assets.bulletPrefab = Platform::ObjectTemplate(
            "bullet", [this](Platform::GameObject& root) { root.AddComponent<ShotLog>().shots = &shots; });
        assets.PoolPrefabs();
        cannons.transform().SetLocalPosition({0.4f, -0.1f, 0});
        for (int i = 0; i < kGuns; ++i) {
            Platform::GameObject& gun = Create("gun", &cannons);
            const float offset = static_cast<float>(2 - i);
            gun.transform().SetLocalPosition({0, offset * 0.1f, 0});
            gun.transform().SetLocalRotation(offset * 8);
        }
        shooting = &astronaut.AddComponent<QuorvexAstronaut::NS_Player::PlayerShooting>();
        shooting->cannonParent = &cannons;
        Frames(1); // Start finds the guns
    }

    Platform::Transform& Gun(int index) { return *cannons.transform().GetChild(index); }

    /// Index of the gun a shot left from, or -1.
    int GunOf(const Shot& shot) {
        for (int i = 0; i < kGuns; ++i) {
            const Platform::Vector3 at = Gun(i).position();
            if (std::fabs(at.x - shot.position.x) < 1e-4f && std::fabs(at.y - shot.position.y) < 1e-4f &&
                std::fabs(Gun(i).rotation() - shot.rotation) < 1e-3f) {
                return i;
            }
        }
        return -1;
    }

    /// `frames` frames of a held fire touch, the touch reported `reportsPerFrame` times before each.
    void HoldFire(int frames, int reportsPerFrame = 1) {
        for (int i = 0; i < frames; ++i) {
            for (int r = 0; r < reportsPerFrame; ++r) {
                QuorvexAstronaut::NS_Events::TouchEvents::RaiseOnTouchBeganOrStationaryFire();
            }
            Frames(1);
        }
    }
};

} // namespace ShootingTests
