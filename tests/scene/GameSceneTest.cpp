/*
 * Checks the shipped tuning files, the rules for spawning values, and the whole game scene with
 * its pools. The tuning tests need no engine, while the scene tests step one at 60 frames a second
 * and steer it with the start and quit events. `LoadedGame` brings the scene to the point where
 * its pools exist, and `PoolSize` and `CopiesOn` then read the pool manager's dictionary. The
 * game's objects are reached through static controllers, so each test builds its own game and
 * quits it at the end.
 */
#include "scene/GameScene.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/ItemAssets.h"
#include "core/PlayerAssets.h"
#include "core/PoolManager.h"
#include "core/TemplateNames.h"
#include "core/TrapAssets.h"
#include "core/UIEvents.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "scene/SceneTuning.h"
#include "traps/DestroyableTrap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::GameController;

TEST(SceneTuning, EveryShippedTuningFileIsClean) {
    const auto folder = Platform::AssetFolder::File("tuning");
    Scene::RunTuning run;
    Scene::CameraTuning camera;
    Scene::WorldTuning world;
    // `LoadTuning` returns its complaints as text. Comparing with an empty list, instead of asking
    // for its size, makes a failure print them.
    EXPECT_EQ(Platform::LoadTuning(folder / "run.jsonc", run), std::vector<std::string>{});
    EXPECT_EQ(Platform::LoadTuning(folder / "camera.jsonc", camera), std::vector<std::string>{});
    EXPECT_EQ(Platform::LoadTuning(folder / "world.jsonc", world), std::vector<std::string>{});
    Scene::SpawningTuning spawning;
    Scene::TrapsTuning traps;
    Scene::ItemsTuning items;
    Scene::TimeTuning time;
    EXPECT_EQ(Platform::LoadTuning(folder / "time.jsonc", time), std::vector<std::string>{});
    // Has to stop the test here, because `front()` on an empty curve is undefined.
    ASSERT_FALSE(time.slowGameOverCurve.empty());
    EXPECT_GT(time.slowGameOverCurve.front().y, 0) << "time must move at the start of the slow motion";
    EXPECT_EQ(Platform::LoadTuning(folder / "items.jsonc", items), std::vector<std::string>{});
    EXPECT_EQ(items.upgrades.size(), 6u) << "every power-up but none twice";
    EXPECT_EQ(Platform::LoadTuning(folder / "spawning.jsonc", spawning), std::vector<std::string>{});
    EXPECT_EQ(Platform::LoadTuning(folder / "traps.jsonc", traps), std::vector<std::string>{});
    // A file can load without complaint and still hold values that stall the spawner, so the
    // loaded values go through this second check.
    EXPECT_EQ(Scene::CheckSpawningTuning(spawning), std::vector<std::string>{});
    EXPECT_EQ(world.layers.size(), 3u) << "stars, nebulae, distant planets";
    EXPECT_GT(camera.cameraSpeed, 0);
    EXPECT_GT(run.metersCountFactor, 0);
}

TEST(GameScene, BuildsARunThatScrollsOnceStarted) {
    Platform::Engine engine;
    // The scene is registered under build index 1, the same number that `LoadScene` and
    // `GetSceneByBuildIndex` use below.
    engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
    ASSERT_NE(engine.LoadScene(1), nullptr);
    GameController* game = GameController::controller;
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->continueScreenAfter, 25) << "tuning reached the controller";
    ASSERT_NE(game->playerTransform, nullptr);
    EXPECT_NE(game->highScoreBeacon, nullptr);

    Platform::Scene& scene = *engine.GetSceneByBuildIndex(1);
    Platform::GameObject* target = scene.Find("CameraTarget");
    ASSERT_NE(target, nullptr);
    NS_Events::UIEvents::RaiseOnClickStartButton();
    game->hasStarted = true; // the launch of the movement component
    // 120 frames of 1/60 s make 2 s of play.
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_GT(target->transform().position().x, 5) << "the target runs at the camera speed";
    EXPECT_GT(Platform::Camera::main()->transform().position().x, 0) << "and the camera follows it";
    // Ends the run while the engine and its scene still exist.
    NS_Events::UIEvents::RaiseOnClickQuitGame();
}

// Each case spoils one thing in a default tuning and expects exactly one complaint that mentions
// the given field. The defaults must therefore pass the check themselves, or the count would be
// off in every case.
TEST(SceneTuning, SpawningValuesThatWouldStallTheSpawnerAreNamed) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(Scene::SpawningTuning&);
        const char* named;
    };
    const Case cases[] = {
        {"no on-screen kind but the gravity field",
         [](Scene::SpawningTuning& t) {
             // A value of 1 rules a kind out and 0 lets it through, the reverse of what the word
             // probability suggests. Here the three real traps are out and just the gravity field
             // is left.
             t.spawningProbability.UFO_TRAP = t.spawningProbability.rotatingCanon =
                 t.spawningProbability.blackHole = 1;
             t.spawningProbability.gravityTrap = 0;
         },
         "spawningProbability.UFO_TRAP"},
        {"no off-screen kind",
         [](Scene::SpawningTuning& t) {
             t.spawningProbability.meteorShower = t.spawningProbability.spiralMeteor = 1;
             t.spawningProbability.explosiveMeteor = 1;
         },
         "spawningProbability.explosiveMeteor"},
        {"only magnets and star bundles among the items",
         [](Scene::SpawningTuning& t) {
             auto& p = t.spawningProbability;
             // The same scale applies to the items: these five are ruled out, and the two set to 0
             // below remain.
             p.laserItem = p.shieldItem = p.rocketItem = p.fireBarrage = p.matrixItem = 1;
             p.magnetItem = p.starItem = 0;
         },
         "spawningProbability.matrixItem"},
        {"three meteor slots", [](Scene::SpawningTuning& t) { t.offScreenSlots.resize(3); },
         "offScreenSlots"},
        {"no static slot", [](Scene::SpawningTuning& t) { t.staticSlots.clear(); }, "staticSlots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene::SpawningTuning tuning;
        c.spoil(tuning);
        const std::vector<std::string> problems = Scene::CheckSpawningTuning(tuning);
        // Must be an assertion, since `problems[0]` is read next. It also catches a single mistake
        // being reported twice.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.named), std::string::npos) << problems[0];
    }
}

namespace {

/// The game scene, loaded and past its first frame (the registries make their pools then).
struct LoadedGame {
    Platform::Engine engine;
    LoadedGame() {
        // The sprites are loaded before the scene, so they are there when its steps build the
        // objects.
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        engine.LoadScene(1);
        engine.RunFrame(1.0 / 60.0);
    }
    // The body of a destructor runs before the members are destroyed, so the quit handlers still
    // find the engine and the scene alive. The handlers are reached through static events, and the
    // next test starts after the run has been ended.
    ~LoadedGame() { NS_Events::UIEvents::RaiseOnClickQuitGame(); }
};

// Pools are keyed by template id. A template without a pool gives 0 instead of an error, so a
// forgotten pool shows up below as a wrong size. The pool manager must exist, which is so once
// `LoadedGame` is built.
std::size_t PoolSize(const Platform::ObjectTemplate& t) {
    const auto& pools = NS_Core::NS_Singleton::PoolManager::controller->poolDictionary;
    const auto found = pools.find(t.id());
    return found == pools.end() ? 0 : found->second.copies.size();
}

/// Copies of every pool that are switched on.
int CopiesOn() {
    // Counts over all the pools, whatever their template, so 0 means that nothing pooled is in
    // play.
    int on = 0;
    for (const auto& [id, pool] : NS_Core::NS_Singleton::PoolManager::controller->poolDictionary) {
        for (const auto& copy : pool.copies) {
            on += copy.gob->activeSelf() ? 1 : 0;
        }
    }
    return on;
}

} // namespace

TEST(GameScene, EveryPoolHasItsSizeAndEveryTrapNameItsWord) {
    LoadedGame game;
    ASSERT_NE(NS_Core::NS_Singleton::PoolManager::controller, nullptr);
    const auto& traps = *NS_Core::TrapAssets::Controller();
    const auto& items = *NS_Core::ItemAssets::controller;
    const auto& fx = *NS_Core::FX_Assets::Controller();
    const auto& player = *NS_Core::PlayerAssets::controller;
    // Pointers are kept instead of copies, so the ids looked up are those of the registries' own
    // templates.
    const std::vector<std::pair<const Platform::ObjectTemplate*, std::size_t>> expected = {
        {&player.bulletPrefab, 100}, {&items.fireBarrageItem, 3},
        {&items.laserItem, 3},       {&items.shieldItem, 3},
        {&items.matrixItem, 3},      {&items.bigStarItem, 3},
        {&items.magnetItem, 3},      {&items.rocketItem, 3},
        {&items.starPickUp, 30},     {&traps.enemyBullet, 30},
        {&traps.ufoTrap, 10},        {&traps.gravityTrap, 10},
        {&traps.spiralMeteor, 10},   {&traps.explosiveMeteor, 10},
        {&traps.blackHole, 5},       {&traps.rotatingCannonTrap, 10},
        {&traps.meteorShower, 10},   {&fx.starItemBurst, 3},
        {&fx.rocketItemBurst, 3},    {&fx.playerBulletBurstFX, 30},
        {&fx.EnemyBulletBurstFX, 5}, {&fx.dustFX, 5},
        {&fx.rocketExplosionFX, 3},  {&fx.defaultPickUpBurstFX, 15},
        {&fx.dailyRewardBurstFX, 1}, {&fx.savedImageFx, 8},
    };
    for (const auto& [t, size] : expected) {
        SCOPED_TRACE(t->name());
        EXPECT_EQ(PoolSize(*t), size);
    }
    // Guards more than the loop: `meteorFragments[0]` is read further down, and an empty list
    // would make that undefined.
    ASSERT_FALSE(traps.meteorFragments.empty());
    for (const auto& t : traps.meteorFragments) {
        EXPECT_EQ(PoolSize(t), 30u) << t.name();
    }
    ASSERT_FALSE(traps.staticTraps.empty());
    ASSERT_FALSE(traps.staticTrapsInAir.empty());
    // Both lists follow the same rule: ten copies each, and the word "static" in the name.
    for (const auto* list : {&traps.staticTraps, &traps.staticTrapsInAir}) {
        for (const auto& t : *list) {
            EXPECT_EQ(PoolSize(t), 10u) << t.name();
            EXPECT_TRUE(NS_Core::NameHas(t.name(), "static")) << t.name();
        }
    }
    // Each template name has to contain its word. Mind the spelling "canon" with a single n in the
    // middle: a template renamed to "cannon" would no longer contain it.
    const std::vector<std::pair<const Platform::ObjectTemplate*, const char*>> words = {
        {&traps.ufoTrap, "ufo"},         {&traps.gravityTrap, "gravity"},
        {&traps.spiralMeteor, "spiral"}, {&traps.explosiveMeteor, "explosive"},
        {&traps.blackHole, "blackhole"}, {&traps.rotatingCannonTrap, "canon"},
        {&traps.meteorShower, "shower"}, {&traps.meteorFragments[0], "meteor"},
    };
    for (const auto& [t, word] : words) {
        EXPECT_TRUE(NS_Core::NameHas(t->name(), word)) << t->name() << " lacks " << word;
    }
    EXPECT_EQ(CopiesOn(), 0) << "nothing is in play before a run";

    // Every outline of every pooled copy is one the physics can build.
    for (const auto& [id, pool] : NS_Core::NS_Singleton::PoolManager::controller->poolDictionary) {
        // One copy per pool is looked at, since the copies of a pool come from the same template.
        // `front()` needs the pool to hold at least one.
        std::vector<Platform::PolygonCollider2D*> outlines;
        // The `true` includes switched-off objects, and at this point every pooled copy is off.
        pool.copies.front().gob->GetComponentsInChildren(outlines, true);
        for (const Platform::PolygonCollider2D* outline : outlines) {
            EXPECT_TRUE(outline->isConvex()) << outline->gameObject().name();
        }
    }
}

TEST(GameScene, ARunFillsTheFieldAheadAndAQuitClearsIt) {
    LoadedGame game;
    NS_Events::UIEvents::RaiseOnClickStartButton();
    GameController::controller->hasStarted = true;
    // Without a pilot the astronaut would soon fall out; the field fills all the same.
    game.engine.activeScene()->Find("Player")->SetActive(false);
    // 2400 frames, or 40 s of play, leave time for several batches.
    for (int i = 0; i < 60 * 40; ++i) {
        game.engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_GT(CopiesOn(), 2) << "batches keep coming";
    NS_Events::UIEvents::RaiseOnClickQuitGame();
    // No frame runs between the quit and this check, so the copies must be switched off while the
    // event is being raised.
    EXPECT_EQ(CopiesOn(), 0);
    // Another 20 s without a run. A spawning routine that had survived the quit would switch
    // copies on again in that time.
    for (int i = 0; i < 60 * 20; ++i) {
        game.engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_EQ(CopiesOn(), 0) << "the spawner's routines ended with the run";
}

TEST(GameScene, ShotsFromThePoolHitTheTrapsFromThePools) {
    // The game's own templates: bullets and traps must be bodies that the physics lets meet.
    LoadedGame game;
    auto& pools = *NS_Core::NS_Singleton::PoolManager::controller;
    const auto& traps = *NS_Core::TrapAssets::Controller();
    const Platform::Vector3 cam = Platform::Camera::main()->transform().position();
    struct Case {
        const Platform::ObjectTemplate* trap;
        float y;
    };
    // The three heights lie 2 units apart, so that a leftover from one case stays out of the next
    // one's line of fire.
    const Case cases[] = {
        {&traps.explosiveMeteor, 0}, {&traps.rotatingCannonTrap, 2}, {&traps.meteorFragments[0], -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trap->name());
        // The trap stands 2 units right of the camera and the bullet starts 1 unit left of it at
        // the same height, so there are 3 units between their positions.
        NS_Core::ObjectInstance* target = pools.ReuseObject(*c.trap, {cam.x + 2, c.y, 0});
        ASSERT_NE(target, nullptr);
        // Searches the children as well, because the component need not sit on the root of the
        // trap.
        auto* destroyable = target->gob->GetComponentInChildren<NS_Traps::DestroyableTrap>();
        ASSERT_NE(destroyable, nullptr);
        // One point of health lets a single hit decide the case, however tough the template is.
        destroyable->health = 1;
        pools.ReuseObject(NS_Core::PlayerAssets::controller->bulletPrefab, {cam.x - 1, c.y, 0}, 0);
        // At most 20 frames, a third of a second, and the loop ends at the hit. Health is still
        // read after that, which relies on the pooled trap being kept and not destroyed.
        for (int i = 0; i < 20 && destroyable->health > 0; ++i) {
            game.engine.RunFrame(1.0 / 60.0);
        }
        EXPECT_LE(destroyable->health, 0) << "the bullet reached it";
    }
}

TEST(GameScene, AVolleyDoesNotShootItselfDownButShootsEnemyBullets) {
    LoadedGame game;
    auto& pools = *NS_Core::NS_Singleton::PoolManager::controller;
    const Platform::ObjectTemplate& bullet = NS_Core::PlayerAssets::controller->bulletPrefab;
    const Platform::Vector3 cam = Platform::Camera::main()->transform().position();
    // Two shots on top of each other, as the barrage's guns fire them.
    NS_Core::ObjectInstance* first = pools.ReuseObject(bullet, {cam.x - 4, 1, 0}, 0);
    // The second shot is 0.05 units above the first and starts at the same x, so bullets that
    // reacted to each other would be spent at once.
    NS_Core::ObjectInstance* second = pools.ReuseObject(bullet, {cam.x - 4, 1.05f, 0}, 0);
    // An enemy shot coming the other way along another line.
    NS_Core::ObjectInstance* enemy =
        pools.ReuseObject(NS_Core::TrapAssets::Controller()->enemyBullet, {cam.x + 2, -1, 0}, 180);
    NS_Core::ObjectInstance* mine = pools.ReuseObject(bullet, {cam.x - 2, -1, 0}, 0);
    // A pool may hand back null, and all four are used from here on.
    ASSERT_TRUE(first && second && enemy && mine);
    // Six frames, a tenth of a second, give the pair time to touch, and they are checked before
    // the longer wait below.
    for (int i = 0; i < 6; ++i) {
        game.engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_TRUE(first->gob->activeSelf());
    EXPECT_TRUE(second->gob->activeSelf());
    // Stops on the frame in which the enemy shot goes off, so the bullet must be spent by the end
    // of that same frame.
    for (int i = 0; i < 20 && enemy->gob->activeSelf(); ++i) {
        game.engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_FALSE(enemy->gob->activeSelf()) << "shot down";
    EXPECT_FALSE(mine->gob->activeSelf()) << "and spent on it";
}
