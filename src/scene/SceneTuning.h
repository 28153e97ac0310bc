#pragma once

#include "platform/json/JsonFields.h"
#include "platform/json/Tuning.h"
#include "platform/log/Log.h"
#include "platform/math/AnimationCurve.h"
#include "platform/storage/AssetFolder.h"
#include "player/ItemFunctioning.h"
#include "player/ItemType.h"
#include "spawning/ItemCounter.h"
#include "spawning/SpawningDelays.h"
#include "spawning/SpawningProbability.h"
#include "spawning/TrapCounter.h"

#include <string>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

PLATFORM_JSON_FIELDS(TrapCounter, minOffScreenTraps, maxOffScreenTraps, minOnScreenTraps, maxOnScreenTraps,
                     minStaticTraps, maxStaticTraps)
PLATFORM_JSON_FIELDS(ItemCounter, minItems, maxItems)
PLATFORM_JSON_FIELDS(SpawningDelays, minSpawnDelayForStaticTraps, maxSpawnDelayForStaticTraps,
                     minSpawnDelayForOffScreenTraps, maxSpawnDelayForOffScreenTraps,
                     minSpawnDelayForOnScreenTraps, maxSpawnDelayForOnScreenTraps, minItemSpawningDelay,
                     maxItemSpawningDelay, minInBetweenOffScreenTrapDelay, maxInBetweenOffScreenTrapDelay,
                     minInBetweenOnScreenTrapDelay, maxInBetweenOnScreenTrapDelay,
                     minInBetweenStaticScreenTrapDelay, maxInBetweenStaticScreenTrapDelay,
                     minInBetweenItemDelay, maxInBetweenItemDelay, minSpawningInBetweenDelayStars,
                     maxSpawningInBetweenDelayStars)
PLATFORM_JSON_FIELDS(SpawningProbability, UFO_TRAP, gravityTrap, spiralMeteor, explosiveMeteor, blackHole,
                     rotatingCanon, meteorShower, fireBarrage, laserItem, shieldItem, matrixItem, starItem,
                     magnetItem, rocketItem)

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Player {

PLATFORM_JSON_FIELDS(ItemsTime, fireBarrageTime, shieldTime, laserTime, rocketTime, matrixTime, magnetTime)
PLATFORM_JSON_FIELDS(ItemsTimeToAdd, fireBarrageTimeToAdd, shieldTimeToAdd, laserTimeToAdd, matrixTimeToAdd,
                     magnetTimeToAdd)

} // namespace QuorvexAstronaut::NS_Player

namespace QuorvexAstronaut::Scene {

/// assets/tuning/run.jsonc: the run controller's values.
struct RunTuning {
    float metersCountFactor = 0.5f;
    int defaultMeterSpawningRate = 30;
    int maxLevelsOfDifficulty = 7;
    int defaultStarMeterSpawningRate = 150;
    int defaultGemContinuePriceSpawningRate = 100;
    float continueScreenAfter = 25;
    int maxContinueScreenCounter = 3;
    float adsAllowedMeterCount = 50;
    int honorPointsObjectsDestroyedWorth = 15;
    int itemStackMaxSlots = 4;
    bool logDataOnPhone = true;
};

/// assets/tuning/camera.jsonc.
struct CameraTuning {
    float orthographicSize = 5.4f;
    float cameraSpeed = 4.5f;
    float screenX = 0.3f;
    float xDamping = 0.4f;
    float yPosition = 0;
};

struct ParallaxLayerTuning {
    std::string sprite;
    float parallaxEffectValue = 0.5f;
    float y = 0;
    int sortingOrder = -10;
};

/// assets/tuning/world.jsonc.
struct WorldTuning {
    float borderActivationSpeed = 6;
    std::vector<ParallaxLayerTuning> layers;
};

/// assets/tuning/player.jsonc.
struct PlayerTuning {
    float moveSpeed = 8;
    float jetpackStrength = 2.6f;
    float maxSpeedX = 4.5f;
    float maxSpeedY = 6;
    float pushForce = 300;
    float pushPlayerUpAfter = 0.5f;
    float fallFactor = 8;
    float gravityScale = 0.3f;
    float startX = -2;
};

PLATFORM_JSON_FIELDS(PlayerTuning, moveSpeed, jetpackStrength, maxSpeedX, maxSpeedY, pushForce,
                     pushPlayerUpAfter, fallFactor, gravityScale, startX)
PLATFORM_JSON_FIELDS(RunTuning, metersCountFactor, defaultMeterSpawningRate, maxLevelsOfDifficulty,
                     defaultStarMeterSpawningRate, defaultGemContinuePriceSpawningRate, continueScreenAfter,
                     maxContinueScreenCounter, adsAllowedMeterCount, honorPointsObjectsDestroyedWorth,
                     itemStackMaxSlots, logDataOnPhone)
PLATFORM_JSON_FIELDS(CameraTuning, orthographicSize, cameraSpeed, screenX, xDamping, yPosition)
PLATFORM_JSON_FIELDS(ParallaxLayerTuning, sprite, parallaxEffectValue, y, sortingOrder)
PLATFORM_JSON_FIELDS(WorldTuning, borderActivationSpeed, layers)

/// A point or an offset in world units.
struct PointTuning {
    float x = 0;
    float y = 0;
};

/// The keys as a curve.
Platform::AnimationCurve ToCurve(const std::vector<PointTuning>& keys);

/// assets/tuning/spawning.jsonc: the spawn tables' starting records and the spawner's anchors.
/// The code defaults are the shipped values, so a broken file still gives a fair run.
struct SpawningTuning {
    NS_Core::TrapCounter trapCounter{1, 1, 0, 1, 1, 2};
    NS_Core::ItemCounter itemCounter{1, 1};
    NS_Core::SpawningDelays spawningDelays{4, 5.5f, 5,    7,    5,    7,    9, 12,   1.5f,
                                           2, 1.5f, 2.5f, 0.8f, 1.2f, 1.5f, 2, 0.2f, 0.4f};
    NS_Core::SpawningProbability spawningProbability{0.6f,  0.85f, 0.65f, 0.5f,  0.8f, 0.7f,  0.6f,
                                                     0.85f, 0.85f, 0.8f,  0.85f, 0.8f, 0.85f, 0.9f};
    float onScreenTrapsDelayBeforeSpawning = 12;
    float offScreenTrapsDelayBeforeSpawning = 14;
    float staticScreenTrapsDelayBeforeSpawning = 5;
    float itemDelayBeforeSpawning = 8;
    float starsDelayBeforeSpawning = 3;
    int minStarAmountPerSpawn = 3;
    int maxStarAmountPerSpawn = 6;
    float X_SpawningCenter = -3;
    PointTuning minSpawningPos{-3, -4};
    PointTuning maxSpawningPos{4, 5};
    /// Offsets of the static slots from their common parent (one screen width ahead of the
    /// camera, on the bottom edge).
    std::vector<PointTuning> staticSlots{{0, 0}, {5, 0}, {10, 0}, {15, 0}};
    /// The off-screen meteor slots, relative to the camera.
    std::vector<PointTuning> offScreenSlots{{13, 3}, {13, 0}, {13, -3}, {6, 7.5f}, {10, 7.5f}, {14, 7.5f}};
    /// The spiral meteor's own position: x relative to the camera, y absolute.
    PointTuning spiralMeteorPosition{13, 0};
    /// Physics layers the free-spot searches test.
    std::vector<int> searchLayers{7, 8};
};

/// assets/tuning/time.jsonc: the slow motions. A curve is a list of keys: x the elapsed fraction
/// (0..1), y the value.
struct TimeTuning {
    /// Seconds of game time of the knock-out slow motion.
    float gameOverSlowTimeDuration = 0.45f;
    /// The global time scale over the knock-out slow motion; it must start above 0.
    std::vector<PointTuning> slowGameOverCurve{{0, 0.4f}, {1, 0.1f}};
    /// How far the traps are back to full speed over the slow-motion power-up (0: at 0.16, 1:
    /// at full speed).
    std::vector<PointTuning> slowEnemyCurve{{0, 0}, {0.6f, 0.25f}, {1, 1}};
};

/// assets/tuning/screens.jsonc: the start-up, the back story, the continue offer and the safe
/// countdown. Seconds are real time on frozen screens and game time elsewhere, as each says.
struct ScreensTuning {
    /// The start scene's fade once the game is loaded.
    float startFadeDuration = 0.5f;
    float logoFadeInTime = 0.6f;
    float holdLogoTime = 1.2f;
    float logoFadeOutTime = 0.5f;
    float holdBgAfterLogoFadeOutTime = 0.2f;
    float bgFadeOutTime = 0.6f;
    float backStoryHoldImageTime = 3.5f;
    float backStoryTransitionTime = 0.8f;
    /// A new player's name: characters (code points) at most and at least.
    int usernameMaxLength = 16;
    int usernameMinCharacterLength = 3;
    /// Gems of the first continue of a run; the price rises with the distance.
    int defaultContinueGemPrice = 10;
    /// Seconds the continue offer stands.
    float continueOfferDuration = 8;
    /// The game-over gift's prize: gems, both bounds included.
    int minGiftButtonGemReward = 5;
    int maxGiftButtonGemReward = 15;
    float countdownDuration = 3;
    int maxCountRepetition = 3;
    float countdownFadeDuration = 0.9f;
    float countdownScaleDuration = 0.4f;
    float countdownScaleValueMin = 1.6f;
    float countdownAlphaValueMin = 0;
    std::vector<PointTuning> countdownScalingCurve{{0, 0}, {1, 1}};
    std::vector<PointTuning> countdownFadingCurve{{0, 0}, {1, 1}};
    std::string gemTutorialText = "Destroy hazards to earn gems! Spend them to continue a run.";
};

/// Health, speeds and push-backs of one trap kind.
struct TrapKindTuning {
    float health = 1;
    float moveSpeed = 0;
    float backPushSpeed = 3;
};

/// assets/tuning/traps.jsonc.
struct TrapsTuning {
    TrapKindTuning ufo{3, 2, 4};
    TrapKindTuning rotatingCannon{3, 0, 4};
    TrapKindTuning meteorShower{1, 6, 4};
    TrapKindTuning meteorFragment{1, 4, 3};
    TrapKindTuning explosiveMeteor{3, 3, 4};
    TrapKindTuning spiralMeteor{2, 3, 4};
    TrapKindTuning blackHole{1, 0, 0};
    TrapKindTuning gravityField{1, 0, 0};
    TrapKindTuning staticObstacle{1, 0, 3};
    /// The random scale of rotating obstacles.
    float rotatingMinScale = 0.8f;
    float rotatingMaxScale = 1.3f;
    /// The cannons' bullets: speed scaled by the frame time (and the traps' slow-down), and
    /// seconds of life.
    float enemyBulletSpeed = 420;
    float enemyBulletLifeSpan = 4;
    /// Shower meteors: whole-number speed range (world units a second, upper bound excluded) and
    /// scale range.
    int showerMinSpeed = 6;
    int showerMaxSpeed = 9;
    float showerMinScale = 0.8f;
    float showerMaxScale = 1.2f;
    /// Fragments: whole-number speed range, multiplied by the frame time.
    int fragmentMinSpeed = 300;
    int fragmentMaxSpeed = 480;
    /// The spiral meteor's pulse: smallest and largest scale and its speed factor.
    float spiralDownScale = 0.6f;
    float spiralUpScale = 1.1f;
    float spiralScalingParts = 0.5f;
    /// Seconds between a cannon's shots.
    float cannonSecBetweenFire = 1.6f;
    /// Strength of the black hole's pull.
    int blackHoleForce = 30;
};

PLATFORM_JSON_FIELDS(PointTuning, x, y)
PLATFORM_JSON_FIELDS(SpawningTuning, trapCounter, itemCounter, spawningDelays, spawningProbability,
                     onScreenTrapsDelayBeforeSpawning, offScreenTrapsDelayBeforeSpawning,
                     staticScreenTrapsDelayBeforeSpawning, itemDelayBeforeSpawning, starsDelayBeforeSpawning,
                     minStarAmountPerSpawn, maxStarAmountPerSpawn, X_SpawningCenter, minSpawningPos,
                     maxSpawningPos, staticSlots, offScreenSlots, spiralMeteorPosition, searchLayers)
PLATFORM_JSON_FIELDS(TrapKindTuning, health, moveSpeed, backPushSpeed)
PLATFORM_JSON_FIELDS(TimeTuning, gameOverSlowTimeDuration, slowGameOverCurve, slowEnemyCurve)
PLATFORM_JSON_FIELDS(ScreensTuning, startFadeDuration, logoFadeInTime, holdLogoTime, logoFadeOutTime,
                     holdBgAfterLogoFadeOutTime, bgFadeOutTime, backStoryHoldImageTime,
                     backStoryTransitionTime, usernameMaxLength, usernameMinCharacterLength,
                     defaultContinueGemPrice, continueOfferDuration, minGiftButtonGemReward,
                     maxGiftButtonGemReward, countdownDuration, maxCountRepetition,
                     countdownFadeDuration, countdownScaleDuration, countdownScaleValueMin,
                     countdownAlphaValueMin, countdownScalingCurve, countdownFadingCurve, gemTutorialText)
PLATFORM_JSON_FIELDS(TrapsTuning, ufo, rotatingCannon, meteorShower, meteorFragment, explosiveMeteor,
                     spiralMeteor, blackHole, gravityField, staticObstacle, rotatingMinScale,
                     rotatingMaxScale, enemyBulletSpeed, enemyBulletLifeSpan, showerMinSpeed, showerMaxSpeed,
                     showerMinScale, showerMaxScale, fragmentMinSpeed, fragmentMaxSpeed, spiralDownScale,
                     spiralUpScale, spiralScalingParts, cannonSecBetweenFire, blackHoleForce)

/// One upgradable power-up as the scene starts it.
struct ItemUpgradeTuning {
    NS_Items::ItemType itemType = NS_Items::None;
    std::string name;
    std::string description;
    int currentItemNoOfSlots = 2;
    int maxSlots = 4;
    int price = 80;
};

/// assets/tuning/items.jsonc: the guns, the bullets, the rocket and the power-ups.
struct ItemsTuning {
    float playerShootingStartDelay = 1;
    /// Bullet speeds are scaled by the frame time: 1200 flies about 20 units a second at 60 frames.
    float bulletSpeed = 1200;
    int bulletDamage = 1;
    float rocketSpeed = 14;
    NS_Player::ItemsTime itemsTime;
    NS_Player::ItemsTimeToAdd itemsTimeToAdd;
    float itemFlickerTime = 1;
    bool canClickStack = false;
    float magnetCoinMoveSpeed = 5;
    int starValue = 1;
    int starBundleValue = 10;
    std::vector<ItemUpgradeTuning> upgrades;
};

PLATFORM_JSON_FIELDS(ItemUpgradeTuning, itemType, name, description, currentItemNoOfSlots, maxSlots, price)
PLATFORM_JSON_FIELDS(ItemsTuning, playerShootingStartDelay, bulletSpeed, bulletDamage, rocketSpeed, itemsTime,
                     itemsTimeToAdd, itemFlickerTime, canClickStack, magnetCoinMoveSpeed, starValue,
                     starBundleValue, upgrades)

/// The problems of a spawning record that would stall the spawner: each group needs a kind that
/// can be drawn (a threshold below 1; on screen besides the gravity field, which is drawn once
/// until left; among items besides the magnet and the star bundle, which turn into uncounted
/// shields outside the star hunt), four off-screen slots for showers, two for explosive
/// meteors, and a static slot. Each problem names its value.
std::vector<std::string> CheckSpawningTuning(const SpawningTuning& tuning);

/// Reads assets/tuning/<name>.jsonc into `record`, logging every problem by file and value;
/// a bad value keeps its default.
template <class T> void LoadSceneTuning(const char* name, T& record) {
    const auto path = Platform::AssetFolder::File("tuning") / (std::string(name) + ".jsonc");
    for (const std::string& problem : Platform::LoadTuning(path, record)) {
        Platform::Log::Error("tuning: {0}", problem);
    }
}

} // namespace QuorvexAstronaut::Scene
