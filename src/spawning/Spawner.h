#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/RaycastHit2D.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "spawning/ItemCounter.h"
#include "spawning/SpawningDelays.h"
#include "spawning/SpawningProbability.h"
#include "spawning/SpawningTrapInfo.h"
#include "spawning/TrapCounter.h"
#include "traps/TrapType.h"

#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
class ObjectTemplate;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut {

class SpawnLevelController;

/// Fills a run with traps, power-up items and (during the star hunt) stars, ahead of the camera.
/// While a run goes it keeps one routine per group (on-screen, off-screen and static traps,
/// items, stars): draw a batch from the live spawn records, place its members one after another
/// with a pause between them, pause, repeat. Copies come from the pools; names of templates
/// decide how they are placed. All pauses are seconds of game time.
class Spawner : public Platform::Component {
public:
    /// A trap draw: the batch to place, owned by the spawner until its next draw of that group.
    using GetTraps = std::vector<NS_Traps::SpawningTrapInfo>& (Spawner::*)();
    /// Places `currentTrap`: takes its copy from the pool at the group's spot.
    using SpawnConfig = void (Spawner::*)();

    /// The spawner of the scene, set on creation (it is not a singleton of the run's kind).
    static inline Spawner* controller = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Borders, static slots, then the routines of every group.
    void OnStart();
    /// Stops every routine, forgets the run's state and gives the level controller fresh copies
    /// of the starting records.
    void OnQuit();
    void StartSpawningCoins();
    /// Normal gravity: the top border is on and the bottom one off; inverted, the other way round.
    void ConfigBordersForGravityTrap(bool isGravityNormal);

    // Draws.
    std::vector<NS_Traps::SpawningTrapInfo>& GetTrapsToSpawnOnScreen();
    /// Releases its meteors itself and returns an empty batch.
    std::vector<NS_Traps::SpawningTrapInfo>& GetTrapsToSpawnOffScreen();
    /// Alternates ground and floating obstacles, starting on the ground.
    std::vector<NS_Traps::SpawningTrapInfo>& GetStaticTrapsToSpawn();
    std::vector<const Platform::ObjectTemplate*>& GetItemsToSpawn();
    void SpawnObjectOffScreen(const Platform::ObjectTemplate& trap, int& counter);

    // Placement.
    /// The vertical line ahead of the screen that placement works around (world x).
    float GetSpawningCenterPoint() const;
    /// A whole-number spot in the random box around the spawning centre, or the first static slot.
    Platform::Vector2 ChooseRandomPos(bool isStaticTrap) const;
    /// A spot whose `size` x `size` box is free of everything but what may be overlapped: the
    /// next free static slot (walking on from the last one used), or a random-box spot. Falls
    /// back on the first slot, or the spawning centre at height 0.
    Platform::Vector2 FindFreePositions(float size, bool isStaticTrap, NS_Traps::TrapType tt);
    /// A whole-number spot half a screen to one and a half screens beyond the right edge that is
    /// not on a static obstacle; (0, 0) once the run has ended.
    Platform::Vector2 FindFreePositionsForOnScreenForStars(float size);
    static bool IsNameStatic(std::string_view name);
    Platform::Vector2 GetPosForOnScreen(std::string_view name);
    /// Puts the static slots' common parent one screen width ahead of the camera, on the bottom.
    void PlaceStaticSlots();
    float XSpawningCenter() const { return X_SpawningCenter; }

    bool IsGravityTrapSpawned() const { return isGravityTrapSpawned; }
    void SetIsGravityTrapSpawned(bool value) { isGravityTrapSpawned = value; }
    bool SpiralPath1() const { return spiralPath1; }
    void SetSpiralPath1(bool value) { spiralPath1 = value; }

    // Taken on creation and before the first frame.
    SpawnLevelController* levelController = nullptr;
    Platform::Transform* mainCamTransform = nullptr;
    std::vector<const Platform::ObjectTemplate*> onScreenTraps;
    std::vector<const Platform::ObjectTemplate*> offScreenTraps;
    std::vector<const Platform::ObjectTemplate*> items;
    NS_Core::TrapCounter trapCounterDefault;
    NS_Core::ItemCounter itemCounterDefault;
    NS_Core::SpawningDelays spawningDelaysDefault;

    // Set by the scene.
    NS_Core::SpawningProbability spawningProbability;
    float onScreenTrapsDelayBeforeSpawning = 0;
    float offScreenTrapsDelayBeforeSpawning = 0;
    float staticScreenTrapsDelayBeforeSpawning = 0;
    float itemDelayBeforeSpawning = 0;
    float starsDelayBeforeSpawning = 0;
    int minStarAmountPerSpawn = 1;
    int maxStarAmountPerSpawn = 1;
    /// Slots ahead of the screen for meteors; the first three never take a shower.
    std::vector<Platform::Transform*> offScreenSpawnPositions;
    Platform::GameObject* borderUp = nullptr;
    Platform::GameObject* borderDown = nullptr;
    float X_SpawningCenter = 0;
    /// The random box: x relative to the spawning centre, y absolute.
    Platform::Vector2 minSpawningPos;
    Platform::Vector2 maxSpawningPos;
    /// The static slots, children of one common parent.
    std::vector<Platform::Transform*> staticTrapSpawnPositions;
    int layerMask = 0;

    // Run state.
    bool isGravityTrapSpawned = false;
    bool spiralPath1 = true;
    bool canSpawnSpiral = true;
    int lastExplosiveMeteorUsedPos = -1;
    int spawnQueue = 0;
    NS_Traps::SpawningTrapInfo currentTrap;
    int lastStaticTrapSpawnPosition = 0;
    Platform::RaycastHit2D rHit2D;

private:
    Platform::Routine SpawnTraps(float startSpawningDelay, GetTraps trapList, float tempDelayMin,
                                 float tempDelayMax, float delayBetweenMin, float delayBetweenMax,
                                 SpawnConfig spawnConfig);
    Platform::Routine SpawnItems();
    Platform::Routine SpawnStars();
    Platform::Routine SpawnExplosiveMeteor(const Platform::ObjectTemplate* trap);
    Platform::Routine SpawnSpiralMeteorWithDelay(const Platform::ObjectTemplate* trap,
                                                 Platform::Vector2 position);
    /// `delay` seconds of game time when positive, then one frame.
    static Platform::Routine WaitForDealy(float delay);
    /// Until no placement is in progress or the run has ended, checked each frame.
    Platform::Routine WaitForSpawningQueue();

    void PlaceOnScreenTrap();
    void PlaceStaticTrap();
    /// The main camera's x, or 0 without a camera.
    float CameraX() const;
    /// The run has ended (or never began): routines and draws stop at their next step.
    bool RunBroken() const;
    /// Routines go on while the spawner is active and the run goes on.
    bool KeepSpawning() const;
    void Release(const Platform::ObjectTemplate& item, Platform::Vector2 position);
    /// Whether a free-spot search may use a spot that `hit` occupies.
    static bool MayOverlap(const Platform::GameObject& hit, bool isStaticTrap, NS_Traps::TrapType tt);

    std::vector<NS_Traps::SpawningTrapInfo> onScreenBatch;
    std::vector<NS_Traps::SpawningTrapInfo> offScreenBatch;
    std::vector<NS_Traps::SpawningTrapInfo> staticBatch;
    std::vector<const Platform::ObjectTemplate*> itemBatch;
};

} // namespace QuorvexAstronaut
