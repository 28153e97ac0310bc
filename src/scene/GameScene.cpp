/*
 * Builds the playable scene as a list of weighted load steps that the caller runs one after
 * another. GameSceneSteps queues the asset reading first, then the tuning, the camera and
 * background, the astronaut with its camera rig and sounds, the run controller, the spawner and at
 * last the screens. The steps share one Build: an early step stores the objects it made there, and
 * a later step reads them, so the order of the steps is part of the design. Objects that need
 * values or neighbours before they wake are created switched off, filled in, and switched on last.
 */
#include "scene/GameScene.h"

#include "core/Border.h"
#include "core/CameraConfig.h"
#include "core/CameraGuide.h"
#include "core/CameraShake.h"
#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/FollowCameraTargetObject.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "core/ItemAssets.h"
#include "core/MusicController.h"
#include "core/Parallax.h"
#include "core/PauseButton.h"
#include "core/PlayerAssets.h"
#include "core/PoolManager.h"
#include "core/QuitButton.h"
#include "core/ResumeButton1.h"
#include "core/SafeGameplayStopwatch.h"
#include "core/TimeController.h"
#include "core/TrapAssets.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "meta/CurrentBalanceView.h"
#include "meta/ItemUpgradeController.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/spline/PathObject.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "player/ItemFunctioning.h"
#include "player/ItemStackInput.h"
#include "player/LaserActive.h"
#include "player/Magnet.h"
#include "player/Player.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "player/PlayerShooting.h"
#include "player/Rocket.h"
#include "player/ShieldActive.h"
#include "player/TouchController.h"
#include "scene/BulletTemplates.h"
#include "scene/EffectTemplates.h"
#include "scene/InterfaceAssets.h"
#include "scene/ItemStackScreen.h"
#include "scene/PickupTemplates.h"
#include "scene/RatingDialog.h"
#include "scene/SceneLayers.h"
#include "scene/SceneTuning.h"
#include "scene/Screens.h"
#include "scene/SoundTemplates.h"
#include "scene/TrapTemplates.h"
#include "services/InAppUpdateController.h"
#include "services/PushNotificationController.h"
#include "spawning/SpawnLevelController.h"
#include "spawning/Spawner.h"

#include <functional>
#include <memory>
#include <tuple>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::Border;
using NS_Core::CameraConfig;
using NS_Core::FollowCameraTargetObject;
using NS_Core::NS_Singleton::CameraShake;
using NS_Core::NS_Singleton::GameController;
using Platform::GameObject;

// Sprite files one load step reads. A larger number gives fewer but longer steps, so the loader
// gets control back less often.
constexpr std::size_t kSpritesReadPerStep = 16;
// Sprites one load step prepares for drawing. It is a separate number from the reading batch, so
// the two kinds of work can be balanced on their own.
constexpr std::size_t kSpritesRasterisedPerStep = 8;

/// What the steps share while the scene is built.
struct Build {
    // LoadTuning fills these groups in one step, and the builders after it only read them. A
    // builder that ran earlier would work with the built-in values.
    RunTuning run;
    CameraTuning camera;
    WorldTuning world;
    PlayerTuning player;
    SpawningTuning spawning;
    TrapsTuning traps;
    ItemsTuning items;
    TimeTuning time;
    ScreensTuning screens;
    // These pointers stay null until the step that creates the object has run. BuildCameraAndWorld
    // sets the camera, BuildRun sets the astronaut, borders and beacon, and BuildRunController
    // sets the game. Most readers use them without a check, so moving a step means checking which
    // pointers it needs.
    GameObject* cameraObject = nullptr;
    GameObject* borderTop = nullptr;
    NS_Player::ItemFunctioning* itemFunctioning = nullptr;
    GameObject* shieldVisual = nullptr;
    GameObject* laserVisual = nullptr;
    GameObject* magnetVisual = nullptr;
    GameObject* borderBottom = nullptr;
    GameObject* astronaut = nullptr;
    GameObject* beacon = nullptr;
    GameController* game = nullptr;
    Platform::TextMesh* beaconLabel = nullptr;
};

// Goes through the scene's engine to reach the sprite library. The templates and renderers built
// here keep pointers to the sprites it returns, so the library must outlive the scene's objects.
Platform::SpriteLibrary& Sprites(Platform::Scene& scene) {
    return Platform::RenderWorld::Of(scene.engine()).sprites();
}

// Reads each tuning group by its own name. The spawning group alone gets a further check here,
// because its values have to work together and not just be readable.
void LoadTuning(Build& build) {
    LoadSceneTuning("run", build.run);
    LoadSceneTuning("camera", build.camera);
    LoadSceneTuning("world", build.world);
    LoadSceneTuning("player", build.player);
    LoadSceneTuning("spawning", build.spawning);
    LoadSceneTuning("traps", build.traps);
    LoadSceneTuning("items", build.items);
    LoadSceneTuning("time", build.time);
    LoadSceneTuning("screens", build.screens);
    const std::vector<std::string> problems = CheckSpawningTuning(build.spawning);
    // Logs each problem before the fallback, so one start of the game shows the whole list and not
    // just the first entry.
    for (const std::string& problem : problems) {
        Platform::Log::Error("tuning: {0}", problem);
    }
    if (!problems.empty()) {
        // A spawner that can never finish a batch would freeze the run; the built-in values cannot.
        Platform::Log::Error("tuning: spawning.jsonc is not used; the run spawns with the built-in values");
        // Replaces the whole group, including values that had no problem. Mixing some loaded
        // values with some built-in ones could make a combination that was never checked.
        build.spawning = SpawningTuning{};
    }
}

// Creates the time and upgrade controllers first, so both exist when the GameController wakes at
// the end. It runs after BuildRun, because the game takes the astronaut's transform and the beacon
// from there.
void BuildRunController(Platform::Scene& scene, Build& build) {
    auto& time = scene.CreateObject("TimeController").AddComponent<NS_Core::NS_Singleton::TimeController>();
    time.gameOverSlowTimeDuration = build.time.gameOverSlowTimeDuration;
    time.slowGameOverCurve = ToCurve(build.time.slowGameOverCurve);
    time.slowEnemyCurve = ToCurve(build.time.slowEnemyCurve);
    auto& upgrades = scene.CreateObject("ItemUpgradeController")
                         .AddComponent<NS_Core::NS_Singleton::ItemUpgradeController>();
    // Ids follow the order of the tuning list: three entries get 0, 1 and 2. Reordering the list
    // or inserting an entry in the middle therefore gives the later upgrades different ids.
    int id = 0;
    for (const ItemUpgradeTuning& item : build.items.upgrades) {
        upgrades.itemsUpgradeInfo.emplace_back(id++, item.name, item.description, item.itemType, 0.0f, 0.0f,
                                               item.currentItemNoOfSlots, item.maxSlots, item.price, 1);
    }

    GameObject& object = scene.CreateObject("GameController");
    object.SetActive(false); // values first, then it wakes and registers
    auto& game = object.AddComponent<GameController>();
    build.game = &game;
    const RunTuning& t = build.run;
    game.metersCountFactor = t.metersCountFactor;
    game.defaultMeterSpawningRate = t.defaultMeterSpawningRate;
    game.maxLevelsOfDifficulty = t.maxLevelsOfDifficulty;
    game.defaultStarMeterSpawningRate = t.defaultStarMeterSpawningRate;
    game.defaultGemContinuePriceSpawningRate = t.defaultGemContinuePriceSpawningRate;
    game.continueScreenAfter = t.continueScreenAfter;
    game.maxContinueScreenCounter = t.maxContinueScreenCounter;
    game.adsAllowedMeterCount = t.adsAllowedMeterCount;
    game.honorPointsObjectsDestroyedWorth = t.honorPointsObjectsDestroyedWorth;
    game.itemStackMaxSlots = t.itemStackMaxSlots;
    game.logDataOnPhone = t.logDataOnPhone;
    if (build.astronaut != nullptr) {
        game.playerTransform = &build.astronaut->transform();
    }
    game.highScoreBeacon = build.beacon;
    game.highscoreBeaconText = build.beaconLabel;
    object.SetActive(true);
}

void BuildCameraAndWorld(Platform::Scene& scene, Build& build) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    // The camera stands 10 units in front of the world's plane at z 0. BuildRun reads this depth
    // back to place the borders, so they follow if it changes. The same height is also given to
    // the virtual camera and its guide.
    cameraObject.transform().SetPosition({0, build.camera.yPosition, -10});
    cameraObject.AddComponent<Platform::Camera>().orthographicSize = build.camera.orthographicSize;
    build.cameraObject = &cameraObject;

    // Each layer: a holder with two strips of two tiles side by side. The layer jumps by one strip
    // once the camera has left it behind, and the other strip still covers the view.
    for (const ParallaxLayerTuning& layer : build.world.layers) {
        GameObject& holder = scene.CreateObject(layer.sprite + " layer");
        holder.transform().SetPosition({0, layer.y, 0});
        const Platform::Sprite& sprite = Sprites(scene).Get(layer.sprite);
        // The spacing of the tiles comes from the sprite's own size, so the sprite must be loaded
        // before this step runs. New art of another width needs no change here.
        const float width = sprite.worldSize().x;
        for (int strip = 0; strip < 2; ++strip) {
            GameObject& tiles = scene.CreateObject("tiles", &holder.transform());
            // Strip 0 lands at -width and strip 1 at +width, each two tiles long. With a width of
            // 10 the tiles stand at -10, 0, 10 and 20, one width apart, so no gap shows between
            // the strips.
            tiles.transform().SetLocalPosition({2 * width * static_cast<float>(strip) - width, 0, 0});
            for (int i = 0; i < 2; ++i) {
                GameObject& tile = scene.CreateObject("tile", &tiles.transform());
                tile.transform().SetLocalPosition({width * static_cast<float>(i), 0, 0});
                tile.AddComponent<Platform::SpriteRenderer>(&sprite).sortingOrder = layer.sortingOrder;
            }
        }
        auto& parallax = holder.AddComponent<Parallax>();
        // The layer is given the rendering camera, made at the top of this function. The virtual
        // camera does not exist yet; BuildRun adds it later.
        parallax.cam = &cameraObject.transform();
        parallax.parallaxEffectValue = layer.parallaxEffectValue;
    }
}

/// The astronaut's looks, switched by the movement's bools.
std::shared_ptr<const Platform::AnimatorController> AstronautLooks(Platform::SpriteLibrary& sprites) {
    using namespace Platform;
    // Each state below holds a clip of a single frame, so a look is a still sprite and the
    // animator just picks which one shows. The parameter names are plain strings and must match
    // the ones the movement and player code set.
    auto controller = std::make_shared<AnimatorController>();
    for (const char* name : {"isAscending", "isDescending", "isFloating", "isDead"}) {
        controller->parameters.push_back({name, AnimatorParameterType::Bool});
    }
    controller->parameters.push_back({"Jump", AnimatorParameterType::Trigger});
    auto state = [&](const char* name, const char* sprite) {
        AnimatorState s{name, {}, 1};
        // The clip stores the sprite's address, not a copy, so the library has to outlive the
        // controller.
        s.clip.frames = {&sprites.Get(sprite)};
        controller->states.push_back(s);
    };
    state("Idle Standing", "astronaut_idle");
    state("Floating", "astronaut_idle");
    state("Jump", "astronaut_thrust");
    state("Ascending", "astronaut_thrust");
    state("Descending", "astronaut_fall");
    state("Dead", "astronaut_dead");
    auto fromAny = [&](const char* to, AnimatorConditionMode mode, const char* parameter) {
        AnimatorTransition t{AnimatorController::kAnyState, to, {{mode, parameter}}};
        // The bools stay true for as long as a movement lasts. Without this line the state could
        // be entered again from itself while its bool holds, and would start over each time.
        t.canTransitionToSelf = false;
        controller->transitions.push_back(t);
    };
    // These transitions start from any state, so no look has to know which one came before it.
    // None of them leads back to Idle Standing: it is the default state, and once left it is not
    // reached again through this table.
    fromAny("Dead", AnimatorConditionMode::If, "isDead");
    fromAny("Jump", AnimatorConditionMode::If, "Jump");
    fromAny("Ascending", AnimatorConditionMode::If, "isAscending");
    fromAny("Descending", AnimatorConditionMode::If, "isDescending");
    fromAny("Floating", AnimatorConditionMode::If, "isFloating");
    controller->defaultState = "Idle Standing";
    return controller;
}

/// A visual of a power-up around the astronaut, switched off until the power-up runs.
GameObject& PowerUpVisual(Platform::Scene& scene, Platform::Transform& parent, const char* name,
                          const char* sprite, Platform::Vector3 at, int order) {
    GameObject& visual = scene.CreateObject(name, &parent);
    visual.transform().SetLocalPosition(at);
    visual.SetLayer(NS_Player::Player::kPlayerLayer);
    visual.AddComponent<Platform::SpriteRenderer>(&Sprites(scene).Get(sprite)).sortingOrder = order;
    // Switched off before it is returned, so the colliders and behaviours that BuildPowerUps adds
    // afterwards join an inactive object and can be filled in first.
    visual.SetActive(false);
    return visual;
}

/// The item stack on the astronaut, with the power-ups' visuals and the rocket with its paths.
void BuildPowerUps(Platform::Scene& scene, Build& build, GameObject& astronaut, GameObject& canons,
                   NS_Player::PlayerShooting& shooting) {
    const ItemsTuning& t = build.items;
    // The astronaut is still switched off here, so the component can be filled in piece by piece.
    // Its duration sounds come later, in BuildRun, once the sound templates exist.
    auto& items = astronaut.AddComponent<NS_Player::ItemFunctioning>();
    items.playerShooting = &shooting;
    items.canClickStack = t.canClickStack;
    items.itemsDefaultTimeConfig = t.itemsTime;
    items.itemsTimeToAdd = t.itemsTimeToAdd;
    items.itemFlickerTime = t.itemFlickerTime;
    items.burstButton.itemType = NS_Items::FireBarrage;
    items.shieldButton.itemType = NS_Items::Shield;
    items.laserButton.itemType = NS_Items::Laser;
    items.matrixButton.itemType = NS_Items::Matrix;
    items.rocketButton.itemType = NS_Items::Rocket;
    items.magnetButton.itemType = NS_Items::Magnet;
    // Kept for three later readers: the stack input in BuildAstronaut, the sounds in BuildRun and
    // the screens in BuildAllScreens.
    build.itemFunctioning = &items;

    Platform::Transform& body = astronaut.transform();
    NS_Player::ActiveItemAssets& visuals = items.activeItemAssets;
    // The sorting orders are chosen around the astronaut's own 20. The shield (22) and its glow
    // (21) draw over the body, the laser and its flare (22 and 23) too, while the magnet's aura
    // and ring (18 and 17) lie behind it and behind the smoke at 19.
    visuals.shield = &PowerUpVisual(scene, body, "Shield", "shield_bubble", {0, 0, 0}, 22);
    visuals.shieldStart = &PowerUpVisual(scene, body, "ShieldGlow", "shield_bubble", {0, 0, 0}, 21);
    visuals.shieldStart->transform().SetLocalScale({1.15f, 1.15f, 1});
    auto& shieldArea = visuals.shield->AddComponent<Platform::CircleCollider2D>();
    // Wide enough to enclose the body: the astronaut's capsule of 0.8 by 1.1 reaches at most 0.55
    // from its centre, and this circle reaches 0.85. As a trigger it reports overlaps without
    // pushing anything away.
    shieldArea.SetRadius(0.85f);
    shieldArea.SetIsTrigger(true);
    visuals.shield->AddComponent<NS_Items::ShieldActive>();
    build.shieldVisual = visuals.shield;

    // The beam starts at the guns and reaches past the right edge of the view.
    const Platform::Vector3 guns = canons.transform().localPosition();
    constexpr float kBeamLength = 24;
    // A sprite is placed by its centre, so the beam is moved half its length to the right. With
    // the guns at x 0.39 the centre is at 12.39, and the beam runs from 0.39 to 24.39.
    visuals.laser =
        &PowerUpVisual(scene, body, "Laser", "laser_beam", {guns.x + kBeamLength * 0.5f, guns.y, 0}, 22);
    visuals.laser->GetComponent<Platform::SpriteRenderer>()->size = {kBeamLength, 1};
    auto& beam = visuals.laser->AddComponent<Platform::BoxCollider2D>();
    // The touching area is as long as the drawn beam but only 0.3 high against the sprite's 1, so
    // the soft edge of the art does not hit anything. A change of the length constant moves both
    // together.
    beam.SetSize({kBeamLength, 0.3f});
    beam.SetIsTrigger(true);
    visuals.laser->AddComponent<NS_Items::LaserActive>();
    visuals.laserStart = &PowerUpVisual(scene, body, "LaserFlare", "laser_flare", {guns.x, guns.y, 0}, 23);
    build.laserVisual = visuals.laser;

    visuals.magnet = &PowerUpVisual(scene, body, "Magnet", "magnet_aura", {0, 0, 0}, 18);
    // The class, not the item kind of the same name.
    auto& pull = visuals.magnet->AddComponent<class NS_Items::Magnet>();
    pull.coinMoveSpeed = t.magnetCoinMoveSpeed;
    pull.pickUpLayers = Platform::LayerMask::GetMask({kPickupLayer});
    visuals.magnetStart = &PowerUpVisual(scene, body, "MagnetRing", "magnet_aura", {0, 0, 0}, 17);
    visuals.magnetStart->transform().SetLocalScale({1.3f, 1.3f, 1});
    build.magnetVisual = visuals.magnet;

    // The rocket: its holder rides with the astronaut; each launch flies one of the paths, which
    // rest under the holder until used.
    GameObject& holder = scene.CreateObject("RocketHolder", &body);
    // The holder is what the item code gets as the rocket's visual. While it is off, the missile,
    // its flame and the paths are all off with it, whatever their own switches say.
    holder.SetActive(false);
    GameObject& missile = scene.CreateObject("Rocket", &holder.transform());
    missile.AddComponent<Platform::SpriteRenderer>(&Sprites(scene).Get("rocket")).sortingOrder = 22;
    auto& flame = missile.AddComponent<Platform::ParticleSystem>(&Sprites(scene).Get("particle_soft"));
    // Particles live in the world and not in the missile's space, so the flame stays behind as a
    // trail while the rocket moves on.
    flame.simulationSpace = Platform::ParticleSystem::SimulationSpace::World;
    flame.rateOverTime = 60;
    flame.startLifetime = {0.25f, 0.4f};
    flame.startSpeed = {0.2f, 0.5f};
    flame.startSize = {0.18f, 0.3f};
    flame.colorOverLifetime.keys = {{0, Platform::Color::FromHex(0xFFC04AFF)},
                                    {1, Platform::Color::FromHex(0xD9491C00)}};
    flame.sortingOrder = 21;
    auto& rocket = missile.AddComponent<NS_PlayerAssets::Rocket>();
    rocket.moveSpeed = t.rocketSpeed;
    rocket.itemFunctioning = &items;
    // One bit for each layer the rocket looks for. Layers 8 and 9, for example, would give 256 +
    // 512 = 768.
    rocket.trapsAndBullets = (1 << kTrapLayer) | (1 << kEnemyBulletLayer);
    // The three routes bow upwards, bow downwards and weave. All start at x -9.2 and end at x 8 on
    // the middle line, so the rocket enters and leaves at the same points whichever one is flown.
    // A new route should keep both ends.
    const std::vector<std::vector<Platform::Vector3>> paths = {
        {{-9.2f, 0, 0}, {-5, 1.5f, 0}, {0, 2.5f, 0}, {5, 1, 0}, {8, 0, 0}},
        {{-9.2f, 0, 0}, {-5, -1.5f, 0}, {0, -2.5f, 0}, {5, -1, 0}, {8, 0, 0}},
        {{-9.2f, 0, 0}, {-4, 2, 0}, {1, -1.5f, 0}, {5, 1.5f, 0}, {8, 0, 0}},
    };
    for (const auto& points : paths) {
        GameObject& path = scene.CreateObject("RocketPath", &holder.transform());
        // The resting place is a constant of the rocket's class, so the builder and the rocket
        // cannot disagree about where an unused path lies.
        path.transform().SetLocalPosition({NS_PlayerAssets::Rocket::kPathRestX, 0, 0});
        path.AddComponent<Platform::PathObject>().SetPoints(points);
        path.SetActive(false);
        rocket.pathCreator.push_back(path.GetComponent<Platform::PathObject>());
    }
    visuals.rocket = &holder;
}

// Builds the astronaut with its rig, guns, effects and power-ups, and hands it back still switched
// off. The movement and the player also need the virtual camera, which is made later, so BuildRun
// fills those fields in and wakes it.
GameObject& BuildAstronaut(Platform::Scene& scene, Build& build) {
    Platform::SpriteLibrary& sprites = Sprites(scene);
    const PlayerTuning& t = build.player;
    GameObject& astronaut = scene.CreateObject("Player");
    astronaut.SetActive(false);
    astronaut.SetTag("player");
    astronaut.SetLayer(NS_Player::Player::kPlayerLayer);
    astronaut.transform().SetPosition({t.startX, 0, 0});
    auto& body = astronaut.AddComponent<Platform::Rigidbody2D>();
    body.SetGravityScale(t.gravityScale);
    // Without this, a contact away from the centre would set the body spinning, and the rig, the
    // guns and the power-ups would turn with it.
    body.SetConstraints(Platform::RigidbodyConstraints2D::FreezeRotation);
    auto& capsule = astronaut.AddComponent<Platform::CapsuleCollider2D>();
    capsule.SetSize({0.8f, 1.1f});

    // The looks hang on a child, so the animator and the player can work on the rig without
    // touching the body that physics moves.
    GameObject& rig = scene.CreateObject("Rig", &astronaut.transform());
    rig.AddComponent<Platform::SpriteRenderer>(&sprites.Get("astronaut_idle")).sortingOrder = 20;
    auto& animator = rig.AddComponent<Platform::Animator>(AstronautLooks(sprites));
    GameObject& canons = scene.CreateObject("Canons", &rig.transform());
    canons.transform().SetLocalPosition({0.39f, -0.08f, 0});
    // Five guns fanned out around the middle one, which fires alone outside the barrage.
    for (int i = 0; i < NS_Player::PlayerShooting::kMostGuns; ++i) {
        GameObject& gun = scene.CreateObject("Gun", &canons.transform());
        // Counts down from the middle gun, so the offsets are symmetric. If the middle index is 2,
        // they run 2, 1, 0, -1, -2, which gives turns of 16, 8, 0, -8 and -16 degrees and heights
        // from 0.1 to -0.1.
        const auto offset = static_cast<float>(NS_Player::PlayerShooting::kMiddleGun - i);
        gun.transform().SetLocalPosition({0, offset * 0.05f, 0});
        gun.transform().SetLocalRotation(offset * 8);
    }
    auto& muzzle = canons.AddComponent<Platform::ParticleSystem>(&sprites.Get("muzzle_flash"));
    muzzle.playOnAwake = false;
    muzzle.looping = false;
    muzzle.duration = 0.06f;
    // No steady flow: the single burst at time 0 gives one particle each time the effect is
    // played. Together with no looping and no start on waking, the flash shows just when the
    // shooting asks for it.
    muzzle.rateOverTime = 0;
    muzzle.bursts.push_back({0, 1});
    muzzle.startLifetime = {0.06f, 0.08f};
    muzzle.startSpeed = {0, 0};
    muzzle.startSize = {0.4f, 0.55f};
    muzzle.startRotation = {-20, 20};
    muzzle.sortingOrder = 23;
    GameObject& stars = scene.CreateObject("HeadStars", &rig.transform());
    stars.transform().SetLocalPosition({0, 0.55f, 0});
    auto& headStars = stars.AddComponent<Platform::ParticleSystem>(&sprites.Get("particle_spark"));
    headStars.playOnAwake = false;
    headStars.rateOverTime = 12;
    headStars.startLifetime = {0.6f, 0.9f};
    headStars.startSpeed = {0.3f, 0.6f};
    headStars.startSize = {0.12f, 0.2f};
    headStars.startColor = Platform::Color::FromHex(0xFFE27AFF);
    headStars.sortingOrder = 21;

    // Jetpack smoke, left behind in the world while the jetpack fires.
    GameObject& smoke = scene.CreateObject("Smoke", &rig.transform());
    smoke.transform().SetLocalPosition({-0.3f, -0.35f, 0});
    auto& smokeTrail = smoke.AddComponent<Platform::ParticleSystem>(&sprites.Get("particle_smoke"));
    smokeTrail.playOnAwake = false;
    smokeTrail.simulationSpace = Platform::ParticleSystem::SimulationSpace::World;
    smokeTrail.rateOverTime = 30;
    smokeTrail.startLifetime = {0.5f, 0.9f};
    smokeTrail.startSpeed = {0.6f, 1.2f};
    smokeTrail.startSize = {0.25f, 0.45f};
    // Points back and down, away from the direction the jetpack pushes.
    smokeTrail.shape.direction = {-0.5f, -1};
    smokeTrail.colorOverLifetime.keys = {{0, Platform::Color::FromHex(0xD8DCE8B0)},
                                         {1, Platform::Color::FromHex(0x8088A000)}};
    smokeTrail.sortingOrder = 19;

    // The rock the astronaut stands on at home; the launch push lifts it off.
    GameObject& pad = scene.CreateObject("LaunchRock");
    // The rock's top lies at -1.05 + 0.25 = -0.8, and the capsule's lower end starts at -0.55, so
    // the astronaut begins a quarter of a unit above it and not inside it. The rock has no parent
    // and no body, so it stays behind when the run leaves.
    pad.transform().SetPosition({t.startX, -1.05f, 0});
    pad.AddComponent<Platform::SpriteRenderer>(&sprites.Get("rock_floating")).sortingOrder = 15;
    pad.AddComponent<Platform::BoxCollider2D>().SetSize({1.3f, 0.5f});

    auto& movement = astronaut.AddComponent<PlayerMovementOnlyTouch>();
    movement.rb2D = &body;
    movement.smokeTrail = &smokeTrail;
    movement.anim = &animator;
    movement.moveSpeed = t.moveSpeed;
    movement.jetpackStrength = t.jetpackStrength;
    movement.maxSpeedX = t.maxSpeedX;
    movement.maxSpeedY = t.maxSpeedY;
    movement.pushForce = t.pushForce;
    movement.pushPlayerUpAfter = t.pushPlayerUpAfter;
    // A flat curve: the fall factor is the same wherever it is sampled between 0 and twice the
    // move speed. With a move speed of 5 it spans 0 to 10.
    movement.downCurve = Platform::AnimationCurve::Constant(0, 2 * t.moveSpeed, t.fallFactor);
    // The same value the body was given above, so the movement knows the normal gravity and both
    // must be changed together.
    movement.playersGravityScale = t.gravityScale;

    auto& shooting = astronaut.AddComponent<NS_Player::PlayerShooting>();
    shooting.cannonParent = &canons;
    shooting.muzzleFX = &muzzle;
    shooting.playerShootingStartDelay = build.items.playerShootingStartDelay;
    // Needs the cannons placed and the shooting component made, and it sets the item pointer that
    // the next line hands to the stack input.
    BuildPowerUps(scene, build, astronaut, canons, shooting);
    astronaut.AddComponent<NS_Player::ItemStackInput>().items = build.itemFunctioning;

    auto& player = astronaut.AddComponent<NS_Player::Player>();
    player.capsuleCollider2D = &capsule;
    player.rb2D = &body;
    player.anim = &animator;
    player.headStarsFX = &headStars;
    player.playerRigTransform = &rig.transform();
    player.playerCanons = &canons.transform();
    player.playerMovement = &movement;
    build.astronaut = &astronaut;
    return astronaut;
}

// Builds everything that moves with a run. The astronaut and the camera rig refer to each other:
// the camera's target follows the movement, and the movement reads the virtual camera. Building
// the astronaut switched off and waking it last breaks that circle.
void BuildRun(Platform::Scene& scene, Build& build) {
    Platform::SpriteLibrary& sprites = Sprites(scene);

    // The astronaut wakes once the camera rig it reads exists (end of this step).
    GameObject& astronaut = BuildAstronaut(scene, build);

    // The camera's target and the rig that frames it.
    GameObject& target = scene.CreateObject("CameraTarget");
    target.SetActive(false);
    auto& body = target.AddComponent<Platform::Rigidbody2D>();
    // Kinematic, so gravity and contacts leave the target alone and its motion comes from the
    // follow component.
    body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
    auto& follow = target.AddComponent<FollowCameraTargetObject>();
    follow.rb2D = &body;
    follow.cameraSpeed = build.camera.cameraSpeed;
    follow.p = astronaut.GetComponent<PlayerMovementOnlyTouch>();
    target.SetActive(true);

    GameObject& rig = scene.CreateObject("VirtualCamera");
    rig.transform().SetPosition({0, build.camera.yPosition, 0});
    auto& virtualCamera = rig.AddComponent<Platform::VirtualCamera>();
    virtualCamera.follow = &target.transform();
    virtualCamera.body.screenX = build.camera.screenX;
    virtualCamera.body.xDamping = build.camera.xDamping;
    // No easing in height. The guide below is given the same fixed height as the rig and the main
    // camera, so the view does not drift up or down with the astronaut.
    virtualCamera.body.yDamping = 0;
    rig.AddComponent<CameraGuide>().m_YPosition = build.camera.yPosition;
    rig.AddComponent<CameraShake>();
    auto& config = scene.CreateObject("CameraConfig").AddComponent<CameraConfig>();
    config.cm = &virtualCamera;
    config.guide = rig.GetComponent<CameraGuide>();
    config.cameraGuideObject = &target.transform();
    config.virtualCam = &rig;

    // The borders ride with the camera; the bottom one waits for inverted gravity.
    for (const auto& [name, type, sprite] : {std::tuple{"BorderTop", NS_Core::up, "border_top"},
                                             std::tuple{"BorderBottom", NS_Core::down, "border_bottom"}}) {
        GameObject& holder = scene.CreateObject(name, &build.cameraObject->transform());
        // In the world's plane, in front of the camera it rides with.
        holder.transform().SetLocalPosition({0, 0, -build.cameraObject->transform().position().z});
        holder.SetActive(false);
        auto& border = holder.AddComponent<Border>();
        border.borderType = type;
        border.borderActivationSpeed = build.world.borderActivationSpeed;
        // The border's own place is half a unit beyond the edge; its art hangs a unit into the
        // view from there, so the edge of the field shows.
        GameObject& art = scene.CreateObject("art", &holder.transform());
        art.transform().SetLocalPosition({0, type == NS_Core::up ? -0.9f : 0.9f, 0});
        art.AddComponent<Platform::SpriteRenderer>(&sprites.Get(sprite)).sortingOrder = 5;
        holder.SetActive(type == NS_Core::up);
        (type == NS_Core::up ? build.borderTop : build.borderBottom) = &holder;
    }

    // The high-score beacon with its label on the plate.
    GameObject& beacon = scene.CreateObject("HighScoreBeacon");
    // Parked far to the left and switched off. The run controller step hands the beacon and its
    // label to the GameController.
    beacon.transform().SetPosition({-50, -3.2f, 0});
    beacon.AddComponent<Platform::SpriteRenderer>(&sprites.Get("beacon")).sortingOrder = 3;
    GameObject& label = scene.CreateObject("BeaconLabel", &beacon.transform());
    label.transform().SetLocalPosition({0, 0.12f, 0});
    auto& text = label.AddComponent<Platform::TextMesh>();
    text.height = 0.3f;
    text.sortingOrder = 4;
    beacon.SetActive(false);
    build.beacon = &beacon;
    build.beaconLabel = &text;

    scene.CreateObject("TouchController").AddComponent<NS_Core::NS_Singleton::TouchController>();
    // The sound controllers, with a one-shot player template for every sound that is loaded.
    GameObject& effectsObject = scene.CreateObject("FXAudioController");
    auto& effects = effectsObject.AddComponent<NS_Core::NS_Singleton::FXAudioController>();
    auto& jetpack = effectsObject.AddComponent<Platform::AudioSource>();
    jetpack.SetLoop(true);
    jetpack.SetOutputGroup(Platform::AudioGroup::Effects);
    effects.audioSource = &jetpack;
    auto& interface =
        scene.CreateObject("UI_AudioController").AddComponent<NS_Core::NS_Singleton::UI_AudioController>();
    const Platform::AudioLibrary& library = scene.engine().Service<Platform::AudioLibrary>();
    // Must come before the item buttons are given their sounds below, because it fills the pool
    // those sounds are read from.
    BuildSoundTemplates(effects, interface, library);
    GameObject& musicObject = scene.CreateObject("MusicController");
    auto& music = musicObject.AddComponent<NS_Core::NS_Singleton::MusicController>();
    auto& musicSource = musicObject.AddComponent<Platform::AudioSource>();
    musicSource.SetLoop(true);
    musicSource.SetOutputGroup(Platform::AudioGroup::Music);
    music.audioSource = &musicSource;
    // A track that is not in the library becomes null, so the lookup is never made with an unknown
    // name.
    music.menuMusic = library.Contains("menuMusic") ? library.Get("menuMusic") : nullptr;
    music.gamePlayMusic = library.Contains("gamePlayMusic") ? library.Get("gamePlayMusic") : nullptr;
    if (NS_Player::ItemFunctioning* items = build.itemFunctioning) {
        const NS_Core::NS_Singleton::FXAudioController::FxPool& sounds = effects.fxPool;
        // The rocket is the one item button that gets no duration sound here.
        items->burstButton.durationSound = sounds.fireBarrageDuration;
        items->shieldButton.durationSound = sounds.shieldDuration;
        items->laserButton.durationSound = sounds.laserDuration;
        items->matrixButton.durationSound = sounds.matrixDuration;
        items->magnetButton.durationSound = sounds.magnetDuration;
    }
    auto& movement = *astronaut.GetComponent<PlayerMovementOnlyTouch>();
    // These fields close the circle between astronaut and camera. The second pointer leads to a
    // part inside the virtual camera, so it is valid just as long as that component is.
    movement.cm = &virtualCamera;
    movement.ct = &virtualCamera.body;
    astronaut.GetComponent<NS_Player::Player>()->virtualCamera = &virtualCamera;
    astronaut.SetActive(true);
}

/// The pools and the registries that fill them, the spawn tables and the spawner with its
/// anchors. The registries make their pools before the first frame.
void BuildSpawning(Platform::Scene& scene, Build& build) {
    // Needs the borders from BuildRun and the camera object from BuildCameraAndWorld. The pool and
    // graphic controllers are created ahead of the registries that share the Assets object.
    Platform::SpriteLibrary& sprites = Sprites(scene);
    scene.CreateObject("PoolManager").AddComponent<NS_Core::NS_Singleton::PoolManager>();
    scene.CreateObject("GraphicController").AddComponent<NS_Core::NS_Singleton::GraphicController>();
    GameObject& assets = scene.CreateObject("Assets");
    BuildEffectTemplates(assets.AddComponent<NS_Core::FX_Assets>(), sprites);
    BuildTrapTemplates(assets.AddComponent<NS_Core::TrapAssets>(), build.traps, build.spawning,
                       build.camera.orthographicSize, sprites);
    // This reference is held while another component is added to the same object, and is used
    // after that. The builders throughout rely on components keeping their address when more are
    // added.
    auto& playerAssets = assets.AddComponent<NS_Core::PlayerAssets>();
    BuildPickupTemplates(assets.AddComponent<NS_Core::ItemAssets>(), build.items, sprites);
    BuildBulletTemplate(playerAssets, build.items, sprites);
    FillUiGraphicAssets(assets.AddComponent<NS_Core::UiGraphicAssets>(), sprites);

    const SpawningTuning& t = build.spawning;
    auto& levels = scene.CreateObject("SpawnLevelController").AddComponent<SpawnLevelController>();
    levels.trapCounter = t.trapCounter;
    levels.itemCounter = t.itemCounter;
    levels.spawningDelays = t.spawningDelays;

    GameObject& object = scene.CreateObject("Spawner");
    // Kept off until its delays, borders and slot lists are complete, so it cannot wake with empty
    // lists.
    object.SetActive(false);
    auto& spawner = object.AddComponent<Spawner>();
    spawner.spawningProbability = t.spawningProbability;
    spawner.onScreenTrapsDelayBeforeSpawning = t.onScreenTrapsDelayBeforeSpawning;
    spawner.offScreenTrapsDelayBeforeSpawning = t.offScreenTrapsDelayBeforeSpawning;
    spawner.staticScreenTrapsDelayBeforeSpawning = t.staticScreenTrapsDelayBeforeSpawning;
    spawner.itemDelayBeforeSpawning = t.itemDelayBeforeSpawning;
    spawner.starsDelayBeforeSpawning = t.starsDelayBeforeSpawning;
    spawner.minStarAmountPerSpawn = t.minStarAmountPerSpawn;
    spawner.maxStarAmountPerSpawn = t.maxStarAmountPerSpawn;
    spawner.X_SpawningCenter = t.X_SpawningCenter;
    spawner.minSpawningPos = {t.minSpawningPos.x, t.minSpawningPos.y};
    spawner.maxSpawningPos = {t.maxSpawningPos.x, t.maxSpawningPos.y};
    spawner.borderUp = build.borderTop;
    spawner.borderDown = build.borderBottom;
    for (int layer : t.searchLayers) {
        // Sets one bit for each layer and keeps the bits already there: layers 3 and 5 add 8 + 32
        // = 40. The numbers must stay within the bits of an int, and a layer listed twice changes
        // nothing.
        spawner.layerMask |= 1 << layer;
    }
    // The slots ride with the camera: the static slots' parent is set ahead of it at each start,
    // the meteor slots keep their offsets from it.
    Platform::Transform& cameraTransform = build.cameraObject->transform();
    GameObject& slotParent = scene.CreateObject("StaticTrapSlots", &cameraTransform);
    // Slots are added in the order of the tuning list, so an index in the spawner's list is the
    // same index in the tuning.
    for (const PointTuning& offset : t.staticSlots) {
        GameObject& slot = scene.CreateObject("StaticTrapSlot", &slotParent.transform());
        slot.transform().SetLocalPosition({offset.x, offset.y, 0});
        spawner.staticTrapSpawnPositions.push_back(&slot.transform());
    }
    for (const PointTuning& offset : t.offScreenSlots) {
        GameObject& slot = scene.CreateObject("OffScreenSlot", &cameraTransform);
        slot.transform().SetLocalPosition({offset.x, offset.y, 0});
        spawner.offScreenSpawnPositions.push_back(&slot.transform());
    }
    object.SetActive(true);
}

void BuildAllScreens(Platform::Scene& scene, Build& build) {
    // Follows the run controller's pointer without a check, so BuildRunController must have run.
    // The limit for the continue screen comes from the same tuning value the GameController got,
    // which keeps the two in step.
    BuildScreens(scene, ScreensInput{*build.game, build.itemFunctioning, build.screens,
                                     build.run.maxContinueScreenCounter});
    // Over every screen but the save notice; the platform's review service when it has none.
    constexpr int kRatingOrder = 55;
    BuildRatingDialog(scene, Platform::UiBuilder{}, kRatingOrder);
    // The push token for the login, and the store's install referrer (nothing on this platform).
    scene.CreateObject("PushNotificationController")
        .AddComponent<NS_Core::NS_Singleton::PushNotificationController>();
    scene.CreateObject("PlayInstallReferrerController")
        .AddComponent<NS_Core::NS_Singleton::PlayInstallReferrerController>();
    // Asks for a newer version as the game starts.
    scene.CreateObject("InAppUpdateController").AddComponent<NS_Core::NS_Singleton::InAppUpdateController>();
}

} // namespace

// Prepares the list of steps; the scene's objects are made when the caller runs them. Without
// loadAssets the reading and preparing steps are left out, so the sprites and sounds must already
// be in their libraries, and six steps remain.
std::vector<Platform::SceneLoadStep> GameSceneSteps(bool loadAssets) {
    // Each call gets its own Build, so pointers from an earlier scene cannot leak into a new one.
    // The steps that capture it share ownership, and it goes away with the last of them.
    auto build = std::make_shared<Build>();
    std::vector<Platform::SceneLoadStep> steps;
    auto add = [&steps](float weight, std::function<void(Platform::Scene&)> run) {
        steps.push_back({weight, std::move(run)});
    };
    std::size_t spriteFiles = 0;
    if (loadAssets) {
        Platform::Engine& engine = Platform::Engine::Current();
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        // Opened right here and not inside a step, because the number of waiting files decides how
        // many steps are queued.
        sprites.Open(Platform::AssetFolder::File("sprites"));
        spriteFiles = sprites.pendingCount();
        // With 40 files this queues three steps, starting at 0, 16 and 32. The last one finds 8
        // files and stops early.
        for (std::size_t i = 0; i < spriteFiles; i += kSpritesReadPerStep) {
            add(1, [](Platform::Scene& scene) {
                // The condition does the work: it reads one file per turn and ends when the batch
                // is full or LoadNext has nothing more. The body is empty on purpose.
                for (std::size_t k = 0; k < kSpritesReadPerStep && Sprites(scene).LoadNext(); ++k) {
                }
            });
        }
        Platform::AudioLibrary& audio = engine.Service<Platform::AudioLibrary>();
        audio.Open(Platform::AssetFolder::File("audio"));
        // One step for each sound file. The count holds still during this loop, because files are
        // taken off the list when the steps run and not while they are queued.
        for (std::size_t i = 0; i < audio.pendingCount(); ++i) {
            add(2,
                [](Platform::Scene& scene) { scene.engine().Service<Platform::AudioLibrary>().LoadNext(); });
        }
    }
    // Comes ahead of all the builders, since each of them reads values from the tuning.
    add(1, [build](Platform::Scene&) { LoadTuning(*build); });
    // Has to precede the sprite preparation below, which depends on the camera's size.
    add(3, [build](Platform::Scene& scene) { BuildCameraAndWorld(scene, *build); });
    if (loadAssets) {
        // The world's sprites at the size the camera draws them: the first frames of a run then
        // upload nothing. (The interface's are drawn at their laid-out sizes, on first show.)
        for (std::size_t first = 0; first <= spriteFiles; first += kSpritesRasterisedPerStep) {
            // The bound includes the file count, so 16 files give steps starting at 0, 8 and 16.
            // Positions with no sprite come back as null and are skipped, which makes a batch past
            // the end harmless.
            add(2, [first](Platform::Scene& scene) {
                Platform::RenderWorld& render = Platform::RenderWorld::Of(scene.engine());
                for (std::size_t i = first; i < first + kSpritesRasterisedPerStep; ++i) {
                    const Platform::Sprite* sprite = render.sprites().At(i);
                    // The name decides: a sprite of the world whose name began with the interface
                    // prefix would be left out here and prepared during play.
                    if (sprite != nullptr && !sprite->name.starts_with("ui_")) {
                        render.PrepareWorldSprite(*sprite);
                    }
                }
            });
        }
    }
    // The last four steps depend on each other in this order. BuildRun makes the astronaut,
    // beacon, borders and item stack, BuildRunController turns the first two into a running game,
    // BuildSpawning uses the borders, and the screens need both the game and the item stack.
    add(2, [build](Platform::Scene& scene) { BuildRun(scene, *build); });
    add(1, [build](Platform::Scene& scene) { BuildRunController(scene, *build); });
    add(2, [build](Platform::Scene& scene) { BuildSpawning(scene, *build); });
    add(1, [build](Platform::Scene& scene) { BuildAllScreens(scene, *build); });
    return steps;
}

} // namespace QuorvexAstronaut::Scene
