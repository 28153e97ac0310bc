#pragma once

#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/ObjectInstance.h"
#include "core/PoolManager.h"
#include "core/TimeController.h"
#include "meta/AchievementController.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/services/Vibration.h"
#include "player/Player.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "support/EventCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace TrapTests {

using QuorvexAstronaut::NS_Core::FX_Assets;
using QuorvexAstronaut::NS_Core::NS_Singleton::AchievementController;
using QuorvexAstronaut::NS_Core::NS_Singleton::FXAudioController;
using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;
using QuorvexAstronaut::NS_Core::NS_Singleton::TimeController;

/// The traps' speed factor for the life of the guard; full speed again afterwards, so one test's
/// slow-down never reaches the next.
struct EnemyTimeScale {
    explicit EnemyTimeScale(float factor) { TimeController::enemyTimeScale = factor; }
    ~EnemyTimeScale() { TimeController::enemyTimeScale = 1; }
    EnemyTimeScale(const EnemyTimeScale&) = delete;
    EnemyTimeScale& operator=(const EnemyTimeScale&) = delete;
};

/// Every achievement check, in order.
class AchievementLog final : public AchievementController {
public:
    void CheckAchievements(int id, bool /*update*/) override { ids.push_back(id); }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
};

/// Every sound asked for.
class SoundLog final : public FXAudioController {
public:
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    int Count(const Platform::ObjectTemplate* clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

class VibrationLog final : public Platform::VibrationService {
public:
    void Vibrate(int milliseconds) override { lengths.push_back(milliseconds); }
    int Count(int milliseconds) const {
        return static_cast<int>(std::count(lengths.begin(), lengths.end(), milliseconds));
    }
    std::vector<int> lengths;
};

/// The burst effects of a world: pooled; an effects controller whose effects have no pool; no
/// effects controller at all.
enum class Effects { Pooled, Unpooled, Absent };

/// A run under a camera at x 40: the visible area is 16 wide and 2 x 5 high, so it spans x 32 to
/// 56. The astronaut stands at (38, 1), kinematic, with a velocity clamp of 10 that stops any
/// push-back along -x. The burst effects are bare pooled copies (3 of each).
struct TrapWorld : TestSupport::TestWorld {
    static constexpr float kCameraX = 40;
    static constexpr float kScreenWidth = 16;
    static constexpr float kScreenHeight = 5;
    static constexpr Platform::Vector2 kPlayerAt{38, 1};

    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameController& game = Create("game").AddComponent<GameController>();
    AchievementLog& achievements = Create("achievements").AddComponent<AchievementLog>();
    SoundLog& sounds = Create("sounds").AddComponent<SoundLog>();
    PoolManager& pools = Create("pools").AddComponent<PoolManager>();
    FX_Assets* fx = nullptr;
    Platform::GameObject& astronaut = Create("astronaut");
    Platform::Rigidbody2D* body = nullptr;
    Platform::CapsuleCollider2D* capsule = nullptr;
    QuorvexAstronaut::NS_Player::Player* player = nullptr;
    VibrationLog* vibrations = nullptr;
    TestSupport::EventCounter continues{QuorvexAstronaut::NS_Events::GameEvents::OnContinue};
    TestSupport::EventCounter gameOvers{QuorvexAstronaut::NS_Events::GameEvents::OnGameOver};
    /// Played by meteors and rocks at a knock-out.
    Platform::ObjectTemplate meteorDeathSound{"death by meteor", [](Platform::GameObject&) {}};
    /// Templates the tests make; pools key on them for the life of the world.
    std::deque<Platform::ObjectTemplate> templates;

    explicit TrapWorld(Effects effects = Effects::Pooled) {
        auto log = std::make_unique<VibrationLog>();
        vibrations = log.get();
        Platform::Vibration::SetService(std::move(log));
        camera.transform().SetPosition({kCameraX, 0, -10});
        game.screenWidth = kScreenWidth;
        game.screenHeight = kScreenHeight;
        sounds.fxPool.deathByMeteor = &meteorDeathSound;
        if (effects != Effects::Absent) {
            fx = &Create("effects").AddComponent<FX_Assets>();
        }
        if (effects == Effects::Pooled) {
            // Empty templates get no pool, which is how an effect without one is left out.
            for (Platform::ObjectTemplate FX_Assets::*effect : kBursts) {
                fx->*effect = Platform::ObjectTemplate("effect", [](Platform::GameObject&) {});
                pools.CreatePool(fx->*effect, 3);
            }
        }

        astronaut.SetActive(false);
        astronaut.SetLayer(QuorvexAstronaut::NS_Player::Player::kPlayerLayer);
        astronaut.transform().SetPosition({kPlayerAt.x, kPlayerAt.y, 0});
        body = &astronaut.AddComponent<Platform::Rigidbody2D>();
        body->SetBodyType(Platform::RigidbodyType2D::Kinematic);
        capsule = &astronaut.AddComponent<Platform::CapsuleCollider2D>();
        capsule->SetSize({0.8f, 1.6f});
        auto& movement = astronaut.AddComponent<QuorvexAstronaut::PlayerMovementOnlyTouch>();
        movement.SetEnabled(false); // only its velocity clamp is used
        movement.rb2D = body;
        movement.maxSpeedX = 10;
        movement.maxSpeedY = 10;
        player = &astronaut.AddComponent<QuorvexAstronaut::NS_Player::Player>();
        player->playerMovement = &movement;
        player->rb2D = body;
        player->capsuleCollider2D = capsule;
        astronaut.SetActive(true);
        Frames(1);
    }

    int KnockOuts() const { return continues.calls + gameOvers.calls; }

    /// A pool of `copies` copies of a new template, kept alive by the world.
    const Platform::ObjectTemplate& Pool(Platform::ObjectTemplate made, int copies = 1) {
        templates.push_back(std::move(made));
        pools.CreatePool(templates.back(), copies);
        return templates.back();
    }

    /// The switched-on copies of a pooled template, in the pool's order.
    std::vector<Platform::GameObject*> CopiesOn(const Platform::ObjectTemplate& made) const {
        std::vector<Platform::GameObject*> on;
        const auto pool = pools.poolDictionary.find(made.id());
        if (pool == pools.poolDictionary.end()) {
            return on;
        }
        for (const auto& copy : pool->second.copies) {
            if (copy.gob->activeSelf()) {
                on.push_back(copy.gob);
            }
        }
        return on;
    }

    /// World positions of the switched-on copies of one effect.
    std::vector<Platform::Vector2> EffectsOn(Platform::ObjectTemplate FX_Assets::*effect) const {
        std::vector<Platform::Vector2> on;
        if (fx == nullptr) {
            return on;
        }
        const auto pool = pools.poolDictionary.find((fx->*effect).id());
        if (pool == pools.poolDictionary.end()) {
            return on;
        }
        for (const auto& copy : pool->second.copies) {
            if (copy.gob->activeSelf()) {
                const Platform::Vector3 p = copy.transform->position();
                on.push_back({p.x, p.y});
            }
        }
        return on;
    }
    int AllEffectsOn() const {
        int count = 0;
        for (Platform::ObjectTemplate FX_Assets::*effect : kBursts) {
            count += static_cast<int>(EffectsOn(effect).size());
        }
        return count;
    }

    static constexpr Platform::ObjectTemplate FX_Assets::*kBursts[] = {
        &FX_Assets::meteorBurstFX,         &FX_Assets::spiralMeteorBurstFX, &FX_Assets::playerMeteorKickFX,
        &FX_Assets::rotatingCannonBurstFX, &FX_Assets::ufoBurstFX,          &FX_Assets::dustFX,
    };
};

/// The `index`th child of `object`.
inline Platform::GameObject& Child(const Platform::GameObject& object, int index) {
    return object.transform().GetChild(index)->gameObject();
}

inline Platform::Vector2 PositionOf(const Platform::GameObject& object) {
    const Platform::Vector3 p = object.transform().position();
    return {p.x, p.y};
}

/// The smaller angle between two rotations, in degrees.
inline float AngleGap(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d < 0) {
        d += 360;
    }
    return std::min(d, 360 - d);
}

/// A kinematic body without gravity on `object`, as moving hazards have.
inline Platform::Rigidbody2D& KinematicBody(Platform::GameObject& object) {
    auto& body = object.AddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
    body.SetGravityScale(0);
    return body;
}

/// A copy of `made` from the world's pools at `at`, turned by `rotation` degrees.
inline Platform::GameObject& Release(TrapWorld& world, const Platform::ObjectTemplate& made,
                                     Platform::Vector2 at, float rotation = 0) {
    QuorvexAstronaut::NS_Core::ObjectInstance* instance =
        world.pools.ReuseObject(made, {at.x, at.y, 0}, rotation);
    EXPECT_NE(instance, nullptr);
    return *instance->gob;
}

} // namespace TrapTests
