#include "scene/GameScene.h"

#include "core/Border.h"
#include "core/CameraConfig.h"
#include "core/CameraGuide.h"
#include "core/CameraShake.h"
#include "core/FollowCameraTargetObject.h"
#include "core/GameController.h"
#include "core/Parallax.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "scene/SceneTuning.h"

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

/// What the steps share while the scene is built.
struct Build {
    RunTuning run;
    CameraTuning camera;
    WorldTuning world;
    GameObject* cameraObject = nullptr;
    GameObject* astronaut = nullptr;
    GameObject* beacon = nullptr;
    Platform::TextMesh* beaconLabel = nullptr;
};

Platform::SpriteLibrary& Sprites(Platform::Scene& scene) { return Platform::RenderWorld::Of(scene.engine()).sprites(); }

void LoadTuning(Build& build) {
    LoadSceneTuning("run", build.run);
    LoadSceneTuning("camera", build.camera);
    LoadSceneTuning("world", build.world);
}

void BuildRunController(Platform::Scene& scene, Build& build) {
    GameObject& object = scene.CreateObject("GameController");
    object.SetActive(false); // values first, then it wakes and registers
    auto& game = object.AddComponent<GameController>();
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
    cameraObject.transform().SetPosition({0, build.camera.yPosition, -10});
    cameraObject.AddComponent<Platform::Camera>().orthographicSize = build.camera.orthographicSize;
    build.cameraObject = &cameraObject;

    // Each layer: a holder with three tiles side by side, so the view is always covered while the
    // layer jumps by a tile.
    for (const ParallaxLayerTuning& layer : build.world.layers) {
        GameObject& holder = scene.CreateObject(layer.sprite + " layer");
        holder.transform().SetPosition({0, layer.y, 0});
        GameObject& tiles = scene.CreateObject("tiles", &holder.transform());
        const Platform::Sprite& sprite = Sprites(scene).Get(layer.sprite);
        for (int i = -1; i <= 1; ++i) {
            GameObject& tile = scene.CreateObject("tile", &tiles.transform());
            tile.transform().SetLocalPosition({sprite.worldSize().x * static_cast<float>(i), 0, 0});
            tile.AddComponent<Platform::SpriteRenderer>(&sprite).sortingOrder = layer.sortingOrder;
        }
        auto& parallax = holder.AddComponent<Parallax>();
        parallax.cam = &cameraObject.transform();
        parallax.parallaxEffectValue = layer.parallaxEffectValue;
    }
}

void BuildRun(Platform::Scene& scene, Build& build) {
    Platform::SpriteLibrary& sprites = Sprites(scene);

    // The astronaut: its state and movement components join it with the player's classes.
    GameObject& astronaut = scene.CreateObject("Player");
    astronaut.SetTag("player");
    astronaut.SetLayer(3);
    astronaut.AddComponent<Platform::SpriteRenderer>(&sprites.Get("astronaut_idle")).sortingOrder = 20;
    build.astronaut = &astronaut;

    // The camera's target and the rig that frames it.
    GameObject& target = scene.CreateObject("CameraTarget");
    target.SetActive(false);
    auto& body = target.AddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
    auto& follow = target.AddComponent<FollowCameraTargetObject>();
    follow.rb2D = &body;
    follow.cameraSpeed = build.camera.cameraSpeed;
    follow.p = astronaut.GetComponent<Platform::SpriteRenderer>();
    target.SetActive(true);

    GameObject& rig = scene.CreateObject("VirtualCamera");
    rig.transform().SetPosition({0, build.camera.yPosition, 0});
    auto& virtualCamera = rig.AddComponent<Platform::VirtualCamera>();
    virtualCamera.follow = &target.transform();
    virtualCamera.body.screenX = build.camera.screenX;
    virtualCamera.body.xDamping = build.camera.xDamping;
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
        holder.SetActive(false);
        auto& border = holder.AddComponent<Border>();
        border.borderType = type;
        border.borderActivationSpeed = build.world.borderActivationSpeed;
        holder.AddComponent<Platform::SpriteRenderer>(&sprites.Get(sprite)).sortingOrder = 5;
        holder.SetActive(type == NS_Core::up);
    }

    // The high-score beacon with its label on the plate.
    GameObject& beacon = scene.CreateObject("HighScoreBeacon");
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
}

} // namespace

std::vector<Platform::SceneLoadStep> GameSceneSteps() {
    auto build = std::make_shared<Build>();
    return {
        {1, [build](Platform::Scene&) { LoadTuning(*build); }},
        {3, [build](Platform::Scene& scene) { BuildCameraAndWorld(scene, *build); }},
        {2, [build](Platform::Scene& scene) { BuildRun(scene, *build); }},
        {1, [build](Platform::Scene& scene) { BuildRunController(scene, *build); }},
    };
}

} // namespace QuorvexAstronaut::Scene
