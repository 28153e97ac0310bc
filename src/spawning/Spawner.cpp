/*
 * Fills the space ahead of the camera with traps, items and stars while a run lasts. Start
 * collects the templates and copies the starting spawn records; the start button then launches one
 * routine per kind, and the quit button stops them all and puts those records back. Each routine
 * draws a batch by chance, finds a place for each entry and releases it through the pool manager,
 * pausing in between. The routines share the spawnQueue counter and currentTrap, so an entry must
 * be placed before its routine suspends again.
 */
#include "spawning/Spawner.h"

#include "core/GameController.h"
#include "core/ItemAssets.h"
#include "core/PoolManager.h"
#include "core/TemplateNames.h"
#include "core/TrapAssets.h"
#include "core/UIEvents.h"
#include "meta/StarHuntController.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "spawning/SpawnLevelController.h"

namespace QuorvexAstronaut {

using NS_Core::NameHas;
using NS_Core::NS_Singleton::GameController;
using NS_Events::UIEvents;
using NS_Traps::SpawningTrapInfo;
using NS_Traps::TrapType;
using Platform::Random;
using Platform::Vector2;

namespace {

/// The shower slots start here: the slots before it are too low for a shower's sweep.
constexpr int kFirstShowerSlot = 3;

Vector2 Position2D(const Platform::Transform& t) {
    const Platform::Vector3 p = t.position();
    return {p.x, p.y};
}

} // namespace

// There may be no main camera yet at this point; Start looks once more, and CameraX falls back to
// 0 if none is found.
void Spawner::Awake() {
    controller = this;
    if (Platform::Camera* cam = Platform::Camera::main()) {
        mainCamTransform = &cam->transform();
    }
}

void Spawner::OnEnable() {
    UIEvents::OnClickStartButton.Add<&Spawner::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&Spawner::OnQuit>(this);
}

void Spawner::Start() {
    levelController = SpawnLevelController::Controller();
    if (mainCamTransform == nullptr) {
        if (Platform::Camera* cam = Platform::Camera::main()) {
            mainCamTransform = &cam->transform();
        }
    }
    // The order is a contract with the batch pickers, which choose by index: on screen 0 is the
    // ufo and 3 the black hole, off screen 2 is the meteor shower. Reordering a list here without
    // changing the pickers swaps the chances of the traps.
    if (const NS_Core::TrapAssets* traps = NS_Core::TrapAssets::Controller()) {
        onScreenTraps = {&traps->ufoTrap, &traps->rotatingCannonTrap, &traps->gravityTrap, &traps->blackHole};
        offScreenTraps = {&traps->explosiveMeteor, &traps->spiralMeteor, &traps->meteorShower};
    }
    // The order must match the constants kLaser to kFireBarrage in GetItemsToSpawn.
    if (const NS_Core::ItemAssets* assets = NS_Core::ItemAssets::controller) {
        items = {&assets->laserItem,  &assets->magnetItem,  &assets->matrixItem,     &assets->rocketItem,
                 &assets->shieldItem, &assets->bigStarItem, &assets->fireBarrageItem};
    }
    // The copies have to be taken before any difficulty level is applied, because OnQuit writes
    // them back as the starting state of the next run.
    if (levelController != nullptr) {
        trapCounterDefault = levelController->trapCounter.DeepCopy();
        itemCounterDefault = levelController->itemCounter.DeepCopy();
        spawningDelaysDefault = levelController->spawningDelays.DeepCopy();
    }
}

void Spawner::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&Spawner::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&Spawner::OnQuit>(this);
}

// The pointer is cleared only if it still names this object, so a spawner that has since taken its
// place stays registered.
void Spawner::OnDestroy() {
    if (controller == this) {
        controller = nullptr;
    }
}

// Borders and static slots are set before any routine can ask for a position. Without a level
// controller nothing is spawned, since the batch pickers use it without a check of their own.
void Spawner::OnStart() {
    ConfigBordersForGravityTrap(true);
    PlaceStaticSlots();
    if (levelController == nullptr) {
        return;
    }
    // The trap routines take their pauses now, for the whole run.
    const NS_Core::SpawningDelays& d = levelController->spawningDelays;
    StartRoutine(SpawnTraps(onScreenTrapsDelayBeforeSpawning, &Spawner::GetTrapsToSpawnOnScreen,
                            d.minSpawnDelayForOnScreenTraps, d.maxSpawnDelayForOnScreenTraps,
                            d.minInBetweenOnScreenTrapDelay, d.maxInBetweenOnScreenTrapDelay,
                            &Spawner::PlaceOnScreenTrap));
    // No placing step is passed because GetTrapsToSpawnOffScreen launches its traps itself and
    // returns an empty batch; this routine therefore only draws and waits out the batch pause.
    StartRoutine(SpawnTraps(offScreenTrapsDelayBeforeSpawning, &Spawner::GetTrapsToSpawnOffScreen,
                            d.minSpawnDelayForOffScreenTraps, d.maxSpawnDelayForOffScreenTraps,
                            d.minInBetweenOffScreenTrapDelay, d.maxInBetweenOffScreenTrapDelay, nullptr));
    StartRoutine(SpawnItems());
    StartRoutine(SpawnTraps(staticScreenTrapsDelayBeforeSpawning, &Spawner::GetStaticTrapsToSpawn,
                            d.minSpawnDelayForStaticTraps, d.maxSpawnDelayForStaticTraps,
                            d.minInBetweenStaticScreenTrapDelay, d.maxInBetweenStaticScreenTrapDelay,
                            &Spawner::PlaceStaticTrap));
    StartSpawningCoins();
}

// Routines are stopped first, so none can resume between the resets and act on half-restored
// state. A spiral routine cut off during its wait would otherwise leave canSpawnSpiral false, and
// a gravity trap of this run would keep the next run from getting one.
void Spawner::OnQuit() {
    StopAllRoutines();
    isGravityTrapSpawned = false;
    spawnQueue = 0;
    currentTrap = {};
    lastStaticTrapSpawnPosition = 0;
    canSpawnSpiral = true;
    spiralPath1 = true;
    // No slot has the index -1, so the first explosive meteor of the next run may use any slot.
    lastExplosiveMeteorUsedPos = -1;
    ConfigBordersForGravityTrap(true);
    if (levelController != nullptr) {
        levelController->trapCounter = trapCounterDefault.DeepCopy();
        levelController->itemCounter = itemCounterDefault.DeepCopy();
        levelController->spawningDelays = spawningDelaysDefault.DeepCopy();
    }
}

// The hunt is checked once, as the run starts; a hunt that begins later brings no star routine
// into this run.
void Spawner::StartSpawningCoins() {
    const auto* hunt = NS_Core::NS_Singleton::StarHuntController::controller;
    if (hunt != nullptr && hunt->IsRunning()) {
        StartRoutine(SpawnStars());
    }
}

// When both borders are set, exactly one is active: the upper one under normal gravity, the lower
// one otherwise.
void Spawner::ConfigBordersForGravityTrap(bool isGravityNormal) {
    if (borderUp != nullptr) {
        borderUp->SetActive(isGravityNormal);
    }
    if (borderDown != nullptr) {
        borderDown->SetActive(!isGravityNormal);
    }
}

// Draws a batch by going through the kinds in a fixed order until the drawn limit is reached. A
// threshold is what a draw must exceed, so a higher number makes a kind rarer: 0.7 lets about
// three in ten draws through. With a limit of 0 the single pass adds nothing. The loop does not
// yield, so for a positive limit some threshold must be low enough to be exceeded.
std::vector<SpawningTrapInfo>& Spawner::GetTrapsToSpawnOnScreen() {
    onScreenBatch.clear();
    const NS_Core::TrapCounter& counts = levelController->trapCounter;
    const int limit = Random::RangeInclusive(counts.minOnScreenTraps, counts.maxOnScreenTraps);
    int counter = 0;
    const NS_Core::SpawningProbability& p = spawningProbability;
    // A missing template is still counted and stored as null, so the loop moves towards its limit;
    // the placing step skips it.
    auto add = [&](std::size_t index) {
        counter += 1;
        onScreenBatch.push_back({0, {}, index < onScreenTraps.size() ? onScreenTraps[index] : nullptr});
    };
    // A `continue` ends the pass: the loop's condition decides whether another one follows.
    do {
        if (Random::Value() > p.blackHole) {
            if (counter >= limit) {
                continue;
            }
            add(3);
        }
        // The flag keeps the gravity trap to one until it is cleared. It is set only after the
        // limit check, so a trap that no longer fits in this batch does not use up the chance.
        if (Random::Value() > p.gravityTrap && !isGravityTrapSpawned) {
            if (counter >= limit) {
                continue;
            }
            isGravityTrapSpawned = true;
            add(2);
        }
        if (Random::Value() > p.rotatingCanon) {
            if (counter >= limit) {
                continue;
            }
            add(1);
        }
        if (Random::Value() > p.UFO_TRAP) {
            if (counter >= limit) {
                continue;
            }
            add(0);
        }
    } while (counter < limit && !RunBroken());
    return onScreenBatch;
}

// Works like the on-screen picker but launches each trap as it is drawn. The returned buffer stays
// empty, and the counter is what ends the loop.
std::vector<SpawningTrapInfo>& Spawner::GetTrapsToSpawnOffScreen() {
    offScreenBatch.clear();
    const NS_Core::TrapCounter& counts = levelController->trapCounter;
    const int limit = Random::RangeInclusive(counts.minOffScreenTraps, counts.maxOffScreenTraps);
    int counter = 0;
    const NS_Core::SpawningProbability& p = spawningProbability;
    auto release = [&](std::size_t index) {
        if (index < offScreenTraps.size() && offScreenTraps[index] != nullptr) {
            SpawnObjectOffScreen(*offScreenTraps[index], counter);
        } else {
            // SpawnObjectOffScreen does the counting for a template that exists; here it must be
            // done by hand, or a missing one could keep the loop going.
            counter += 1;
        }
    };
    do {
        if (Random::Value() > p.meteorShower) {
            if (counter >= limit) {
                continue;
            }
            release(2);
        }
        if (Random::Value() > p.spiralMeteor) {
            if (counter >= limit) {
                continue;
            }
            release(1);
        }
        if (Random::Value() > p.explosiveMeteor) {
            if (counter >= limit) {
                continue;
            }
            release(0);
        }
    } while (counter < limit && !RunBroken());
    return offScreenBatch;
}

// Alternates between the two lists by position in the batch: a limit of 3 takes from staticTraps,
// staticTrapsInAir, staticTraps. An absent or empty list yields a null entry, which still fills
// its place and costs its pause.
std::vector<SpawningTrapInfo>& Spawner::GetStaticTrapsToSpawn() {
    staticBatch.clear();
    const NS_Core::TrapCounter& counts = levelController->trapCounter;
    const int limit = Random::RangeInclusive(counts.minStaticTraps, counts.maxStaticTraps);
    const NS_Core::TrapAssets* traps = NS_Core::TrapAssets::Controller();
    int counter = 0;
    while (counter < limit && !RunBroken()) {
        const std::vector<Platform::ObjectTemplate>* list = nullptr;
        if (traps != nullptr) {
            list = counter % 2 == 0 ? &traps->staticTraps : &traps->staticTrapsInAir;
        }
        const Platform::ObjectTemplate* trap = nullptr;
        if (list != nullptr && !list->empty()) {
            trap = &(*list)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list->size())))];
        }
        staticBatch.push_back({0, {}, trap});
        counter += 1;
    }
    return staticBatch;
}

// Goes through the items in the order laser, shield, rocket, fire barrage, matrix, magnet, big
// star, so early ones get the first claim on a small limit. The batch can outgrow the limit: with
// a limit of 2 and no hunt, laser, then a magnet turned shield, then a rocket in the next pass
// make three entries.
std::vector<const Platform::ObjectTemplate*>& Spawner::GetItemsToSpawn() {
    itemBatch.clear();
    const NS_Core::ItemCounter& counts = levelController->itemCounter;
    const int limit = Random::RangeInclusive(counts.minItems, counts.maxItems);
    const auto* hunt = NS_Core::NS_Singleton::StarHuntController::controller;
    const bool starHunt = hunt != nullptr && hunt->IsRunning();
    int counter = 0;
    const NS_Core::SpawningProbability& p = spawningProbability;
    auto item = [&](std::size_t index) { return index < items.size() ? items[index] : nullptr; };
    auto add = [&](std::size_t index) {
        counter += 1;
        itemBatch.push_back(item(index));
    };
    constexpr std::size_t kLaser = 0, kMagnet = 1, kMatrix = 2, kRocket = 3, kShield = 4, kBigStar = 5,
                          kFireBarrage = 6;
    // Breaking out of the checks ends the pass.
    do {
        for (const auto& [threshold, index] :
             {std::pair{p.laserItem, kLaser}, std::pair{p.shieldItem, kShield},
              std::pair{p.rocketItem, kRocket}, std::pair{p.fireBarrage, kFireBarrage},
              std::pair{p.matrixItem, kMatrix}, std::pair{p.magnetItem, kMagnet},
              std::pair{p.starItem, kBigStar}}) {
            // This only passes over one item; the pass goes on with the next threshold.
            if (!(Random::Value() > threshold)) {
                continue;
            }
            if (counter >= limit) {
                break;
            }
            if ((index == kMagnet || index == kBigStar) && !starHunt) {
                // Outside the star hunt these become a shield, which does not count towards
                // the batch's size.
                itemBatch.push_back(item(kShield));
                break;
            }
            add(index);
        }
    } while (counter < limit && !RunBroken());
    return itemBatch;
}

// The counter goes up before anything can fail, so a shower without a slot or a name that matches
// no branch still uses up a place, and the caller's loop ends.
void Spawner::SpawnObjectOffScreen(const Platform::ObjectTemplate& trap, int& counter) {
    counter += 1;
    const std::string& name = trap.name();
    const int slots = static_cast<int>(offScreenSpawnPositions.size());
    if (NameHas(name, "shower")) {
        if (slots <= kFirstShowerSlot) {
            Platform::Log::Warning("spawner: no off-screen slot for a meteor shower (slots: {0})", slots);
            return;
        }
        // The upper bound is excluded: with 6 slots the shower starts from slot 3, 4 or 5.
        const int slot = Random::Range(kFirstShowerSlot, slots);
        Release(trap, Position2D(*offScreenSpawnPositions[static_cast<std::size_t>(slot)]));
    } else if (NameHas(name, "explosive")) {
        StartRoutine(SpawnExplosiveMeteor(&trap));
    } else if (NameHas(name, "spiral")) {
        // The template's own position serves as an offset from the camera: camera x 40 and
        // template x 12 give 52. It is fixed here, before any wait in the routine, so a delayed
        // spiral still appears where the camera was at this moment.
        const float camX = CameraX();
        StartRoutine(SpawnSpiralMeteorWithDelay(&trap, {camX + trap.position().x, trap.position().y}));
    }
}

float Spawner::GetSpawningCenterPoint() const {
    const float camX = CameraX();
    return camX + GameController::ScreenWidth() + X_SpawningCenter;
}

// A static trap gets the first slot, or the spawning centre at height 0 if there are no slots. For
// others the bounds and the centre are cut to whole numbers and the upper bound is excluded: a
// centre of 31.8 with x bounds 0 and 5 gives 31 to 35.
Vector2 Spawner::ChooseRandomPos(bool isStaticTrap) const {
    if (isStaticTrap) {
        return staticTrapSpawnPositions.empty() ? Vector2{GetSpawningCenterPoint(), 0}
                                                : Position2D(*staticTrapSpawnPositions.front());
    }
    const int x = Random::Range(static_cast<int>(minSpawningPos.x), static_cast<int>(maxSpawningPos.x)) +
                  static_cast<int>(GetSpawningCenterPoint());
    const int y = Random::Range(static_cast<int>(minSpawningPos.y), static_cast<int>(maxSpawningPos.y));
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Static traps try the slots in turn, beginning with the one used last; with 3 slots and the last
// one 1, the order is 1, 2, 0, 1. Other callers get as many random tries, one more than there are
// static slots. When all tries are blocked, a fallback position is returned without a test, so the
// result is not guaranteed to be free.
Vector2 Spawner::FindFreePositions(float size, bool isStaticTrap, TrapType tt) {
    const int slots = static_cast<int>(staticTrapSpawnPositions.size());
    int k = lastStaticTrapSpawnPosition;
    for (int attempt = 0; attempt < slots + 1; ++attempt) {
        Vector2 candidate;
        if (isStaticTrap) {
            if (slots == 0) {
                break;
            }
            // Brings any stored index into range, negative ones included: with 4 slots, -1 becomes
            // 3 and 5 becomes 1.
            k = ((k % slots) + slots) % slots;
            candidate = Position2D(*staticTrapSpawnPositions[static_cast<std::size_t>(k)]);
            lastStaticTrapSpawnPosition = k;
            k = (k + 1) % slots;
        } else {
            candidate = ChooseRandomPos(false);
        }
        // The direction is zero, so the box tests the candidate spot itself instead of sweeping
        // away from it.
        rHit2D = Platform::Physics2D::BoxCast(candidate, {size, size}, 0, {0, 0}, 1, layerMask);
        if (!rHit2D || MayOverlap(rHit2D.collider->gameObject(), isStaticTrap, tt)) {
            return candidate;
        }
    }
    if (isStaticTrap) {
        return ChooseRandomPos(true);
    }
    return {GetSpawningCenterPoint(), 0};
}

// Retries without a limit and without yielding until a spot is not blocked by something with
// "static" in its name; other hits are accepted. A broken run or an inactive spawner ends the
// search with the origin as the answer.
Vector2 Spawner::FindFreePositionsForOnScreenForStars(float size) {
    while (true) {
        if (!gameObject().activeInHierarchy() || RunBroken()) {
            return {0, 0};
        }
        const float camX = CameraX();
        const float w = GameController::ScreenWidth();
        const float h = GameController::ScreenHeight();
        // The star lands ahead of the camera on whole coordinates. With camera x 10, width 9 and
        // height 5, x is drawn from 19 to 27 and y from -4 to 3.
        const int x = Random::Range(static_cast<int>(camX + w + 0.5f), static_cast<int>(camX + 2 * w));
        const int y = Random::Range(static_cast<int>(0.5f - h), static_cast<int>(h - 0.5f));
        const Vector2 spot{static_cast<float>(x), static_cast<float>(y)};
        rHit2D = Platform::Physics2D::BoxCast(spot, {size, size}, 0, {0, 0}, 0, layerMask);
        if (!rHit2D || !IsNameStatic(rHit2D.collider->gameObject().name())) {
            return spot;
        }
    }
}

bool Spawner::IsNameStatic(std::string_view name) {
    return NameHas(name, "static");
}

// Gravity and ufo traps have a fixed height and skip the search for free space. The rest search
// with a box of 3, and a name with "canon" may also settle on a meteor, as MayOverlap allows.
Vector2 Spawner::GetPosForOnScreen(std::string_view name) {
    if (NameHas(name, "gravity")) {
        return {GetSpawningCenterPoint(), -GameController::ScreenHeight()};
    }
    if (NameHas(name, "ufo")) {
        return {GetSpawningCenterPoint(), GameController::ScreenHeight() - 2};
    }
    return FindFreePositions(3, false, NameHas(name, "canon") ? NS_Traps::canon : NS_Traps::none);
}

// Moves the parent of the first slot rather than the slots, so those under it keep their layout
// relative to each other.
void Spawner::PlaceStaticSlots() {
    if (staticTrapSpawnPositions.empty() || staticTrapSpawnPositions.front()->parent() == nullptr) {
        return;
    }
    const float camX = CameraX();
    staticTrapSpawnPositions.front()->parent()->SetPosition(
        {camX + GameController::ScreenWidth(), -GameController::ScreenHeight(), 0});
}

// Runs one trap group for a whole run: draw a batch, place its entries one by one, wait, repeat.
// The pauses arrive by value, so later changes to the records do not reach them. Whether to go on
// is decided only after the batch and its pause.
Platform::Routine Spawner::SpawnTraps(float startSpawningDelay, GetTraps trapList, float tempDelayMin,
                                      float tempDelayMax, float delayBetweenMin, float delayBetweenMax,
                                      SpawnConfig spawnConfig) {
    co_await WaitForDealy(startSpawningDelay);
    while (true) {
        const float batchPause = Random::Range(tempDelayMin, tempDelayMax);
        // The batch is the group's own buffer; only this routine draws into it again.
        std::vector<SpawningTrapInfo>& batch = (this->*trapList)();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            co_await WaitForSpawningQueue();
            // Nothing suspends between this and the matching decrement, so no other routine can
            // overwrite currentTrap before the placing step has read it.
            spawnQueue += 1;
            currentTrap = batch[i];
            if (spawnConfig != nullptr) {
                (this->*spawnConfig)();
            }
            const float pause = Random::Range(delayBetweenMin, delayBetweenMax);
            spawnQueue -= 1;
            co_await WaitForDealy(pause);
        }
        co_await WaitForDealy(batchPause);
        if (!KeepSpawning()) {
            co_return;
        }
    }
}

Platform::Routine Spawner::SpawnItems() {
    co_await WaitForDealy(itemDelayBeforeSpawning);
    while (true) {
        // This is a reference into the live records, so a difficulty level applied during a batch
        // already affects the next pause drawn.
        const NS_Core::SpawningDelays& d = levelController->spawningDelays;
        const float batchPause = Random::Range(d.minItemSpawningDelay, d.maxItemSpawningDelay);
        std::vector<const Platform::ObjectTemplate*>& batch = GetItemsToSpawn();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            co_await WaitForSpawningQueue();
            spawnQueue += 1;
            const float pause = Random::Range(d.minInBetweenItemDelay, d.maxInBetweenItemDelay);
            // Passing canon lets an item share its spot with a meteor, which would otherwise block
            // it.
            const Vector2 spot = FindFreePositions(2, false, NS_Traps::canon);
            if (batch[i] != nullptr) {
                Release(*batch[i], spot);
            }
            spawnQueue -= 1;
            co_await WaitForDealy(pause);
        }
        co_await WaitForDealy(batchPause);
        if (!KeepSpawning()) {
            co_return;
        }
    }
}

// Star batches follow the distance travelled, not a timer: the first comes right after the opening
// delay, and then the camera's x is checked every frame. The span is cut to whole units, so a
// width of 8.9 gives 16.
Platform::Routine Spawner::SpawnStars() {
    const auto screenSpan = static_cast<float>(2 * static_cast<int>(GameController::ScreenWidth()));
    float remembered = CameraX();
    int batches = 1;
    bool first = true;
    co_await WaitForDealy(starsDelayBeforeSpawning);
    const NS_Core::ItemAssets* assets = NS_Core::ItemAssets::controller;
    while (true) {
        // The remembered x is added to the current one, so the spacing of batches depends on
        // where the camera started and on how long a batch took.
        if (first || remembered + CameraX() >= static_cast<float>(batches) * screenSpan) {
            const int n = Random::RangeInclusive(minStarAmountPerSpawn, maxStarAmountPerSpawn);
            for (int i = 0; i < n; ++i) {
                co_await WaitForSpawningQueue();
                spawnQueue += 1;
                const Vector2 spot = FindFreePositionsForOnScreenForStars(1);
                if (assets != nullptr) {
                    Release(assets->starPickUp, spot);
                }
                const NS_Core::SpawningDelays& d = levelController->spawningDelays;
                const float pause =
                    Random::Range(d.minSpawningInBetweenDelayStars, d.maxSpawningInBetweenDelayStars);
                spawnQueue -= 1;
                co_await WaitForDealy(pause);
            }
            // If the first batch ends at camera x 10 with a span of 16, the count is now 2 and the
            // next batch starts once 10 plus the camera's x reaches 32, at x 22.
            remembered = CameraX();
            batches += 1;
            first = false;
        }
        co_await Platform::NextFrame{};
        if (!KeepSpawning()) {
            co_return;
        }
    }
}

// The template is held by pointer across the waits, so it must outlive the routine. The slot's
// position is read only at release and reflects where the slot is by then.
Platform::Routine Spawner::SpawnExplosiveMeteor(const Platform::ObjectTemplate* trap) {
    const int slots = static_cast<int>(offScreenSpawnPositions.size());
    if (slots == 0) {
        co_return;
    }
    co_await Platform::NextFrame{};
    int slot = Random::Range(0, slots);
    // Never the slot of the last one: with a single slot the meteor waits for the run's end.
    while (slot == lastExplosiveMeteorUsedPos) {
        co_await Platform::NextFrame{};
        if (RunBroken()) {
            co_return;
        }
        slot = Random::Range(0, slots);
    }
    Release(*trap, Position2D(*offScreenSpawnPositions[static_cast<std::size_t>(slot)]));
    // No wait lies between the last comparison and this line, so meteors started in the same batch
    // see each other's choice and do not repeat it back to back.
    lastExplosiveMeteorUsedPos = slot;
}

// After a release the flag stays down for 0.8 to 1.5 s, and a spiral that finds it down first
// waits a draw from the same range. The flag is not tested again after that wait, so the spacing
// is loose, not a fixed minimum.
Platform::Routine Spawner::SpawnSpiralMeteorWithDelay(const Platform::ObjectTemplate* trap,
                                                      Vector2 position) {
    if (!canSpawnSpiral) {
        co_await Platform::Seconds{Random::Range(0.8f, 1.5f)};
    }
    Release(*trap, position);
    canSpawnSpiral = false;
    co_await Platform::Seconds{Random::Range(0.8f, 1.5f)};
    canSpawnSpiral = true;
}

// Takes at least one frame even for a zero or negative delay. The endless loops of the routines
// rely on this: with an empty batch and no pause they would otherwise never give control back.
Platform::Routine Spawner::WaitForDealy(float delay) {
    if (delay > 0) {
        co_await Platform::Seconds{delay};
    }
    co_await Platform::NextFrame{};
}

// A broken run ends the wait too, so a routine can get to its own exit check instead of waiting on
// a count that may not drop.
Platform::Routine Spawner::WaitForSpawningQueue() {
    while (spawnQueue != 0 && !RunBroken()) {
        co_await Platform::NextFrame{};
    }
}

void Spawner::PlaceOnScreenTrap() {
    if (currentTrap.trapObject != nullptr) {
        Release(*currentTrap.trapObject, GetPosForOnScreen(currentTrap.trapObject->name()));
    }
}

// A trap with "rotate" in its name keeps only the x of the spot found and draws its height anew,
// staying 2.5 inside the screen: a height of 5 gives -2.5 to 2.5. Any other goes to one of the
// static slots.
void Spawner::PlaceStaticTrap() {
    if (currentTrap.trapObject == nullptr) {
        return;
    }
    const Platform::ObjectTemplate& trap = *currentTrap.trapObject;
    if (NameHas(trap.name(), "rotate")) {
        const float x = FindFreePositions(5, false, NS_Traps::none).x;
        const float reach = GameController::ScreenHeight() - 2.5f;
        Release(trap, {x, Random::Range(-reach, reach)});
    } else {
        Release(trap, FindFreePositions(5, true, NS_Traps::none));
    }
}

float Spawner::CameraX() const {
    return mainCamTransform != nullptr ? mainCamTransform->position().x : 0;
}

// Without a run controller there is no flag to read, and the run counts as unbroken.
bool Spawner::RunBroken() const {
    return GameController::controller != nullptr && GameController::controller->restartGameBreakCoroutine;
}

bool Spawner::KeepSpawning() const {
    return gameObject().activeInHierarchy() && !RunBroken();
}

// Without a pool manager the release does nothing, while the callers' counters and pauses carry on
// as usual.
void Spawner::Release(const Platform::ObjectTemplate& item, Vector2 position) {
    if (auto* pools = NS_Core::NS_Singleton::PoolManager::controller) {
        pools->ReuseObject(item, {position.x, position.y, 0}, 0);
    }
}

// Decides by name whether a hit still leaves the spot usable. Ufo, black hole and gravity traps
// never block; a meteor blocks unless the newcomer is static or comes with canon, as items do. A
// hit with any other name makes the search move on.
bool Spawner::MayOverlap(const Platform::GameObject& hit, bool isStaticTrap, TrapType tt) {
    const std::string& name = hit.name();
    if (NameHas(name, "ufo") || NameHas(name, "blackhole") || NameHas(name, "gravity")) {
        return true;
    }
    return NameHas(name, "meteor") && (isStaticTrap || tt == NS_Traps::canon);
}

} // namespace QuorvexAstronaut
