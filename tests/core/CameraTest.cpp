/*
 * Drives the camera classes through simulated frames and checks positions and settings after an
 * exact number of them. CameraWorld supplies the chain that control runs along: the target sits on
 * the astronaut or runs at its own speed, the virtual camera frames the target, and the guide
 * fixes the height. The parallax and border cases build smaller worlds by hand, as they need no
 * rig. Start and quit travel through static UI events, so the world has to exist before one is
 * raised. Where a speed matters, fixed steps of 1/60 s turn it into a countable distance.
 */
#include "core/Border.h"
#include "core/CameraConfig.h"
#include "core/CameraGuide.h"
#include "core/CameraShake.h"
#include "core/FollowCameraTargetObject.h"
#include "core/GameController.h"
#include "core/Parallax.h"
#include "core/UIEvents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace QuorvexAstronaut;
using namespace QuorvexAstronaut::NS_Core;
using NS_Core::NS_Singleton::CameraShake;
using NS_Core::NS_Singleton::GameController;
using NS_Events::UIEvents;
using Platform::GameObject;
using Platform::Vector3;

namespace {

/// A camera rig on a target that follows the astronaut: the main camera, a virtual camera with
/// a guide pinning its height, and the run controller.
struct CameraWorld : TestSupport::TestWorld {
    // Members are built in the order written, so rig has to come before virtualCamera and guide,
    // which are components added to it.
    GameController& game = Create("game").AddComponent<GameController>();
    GameObject& astronaut = Create("astronaut");
    GameObject& target = Create("target");
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameObject& rig = Create("rig");
    Platform::VirtualCamera& virtualCamera = rig.AddComponent<Platform::VirtualCamera>();
    CameraGuide& guide = rig.AddComponent<CameraGuide>();
    FollowCameraTargetObject* follow = nullptr;

    CameraWorld() {
        auto& body = target.AddComponent<Platform::Rigidbody2D>();
        body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
        target.SetActive(false); // the speed is set before it wakes, as the scene data does
        follow = &target.AddComponent<FollowCameraTargetObject>();
        follow->rb2D = &body;
        follow->cameraSpeed = 3;
        follow->p = &astronaut.AddComponent<Platform::Component>();
        target.SetActive(true);
        virtualCamera.follow = &target.transform();
        // Without damping the camera does not lag behind its target, so positions can be compared
        // after a few frames.
        virtualCamera.body.xDamping = 0;
        virtualCamera.body.yDamping = 0;
        virtualCamera.body.screenX = 0.3f;
        guide.m_YPosition = 0;
        // This setter is static and not tied to one world, so the constructor sets the step again
        // for every world it builds.
        Platform::Time::SetFixedDeltaTime(1.0f / 60.0f);
        Frames(1);
    }
};

} // namespace

TEST(FollowCameraTargetObject, SitsOnTheAstronautUntilLaunchThenRunsAtItsSpeed) {
    CameraWorld world;
    UIEvents::RaiseOnClickStartButton();
    // The height of 2.5 shows that only x is taken over: the target is still expected at y 0.
    world.astronaut.transform().SetPosition({4, 2.5f, 0});
    world.Frames(1);
    EXPECT_EQ(world.target.transform().position(), (Vector3{4, 0, 0}));

    world.game.hasStarted = true;
    world.astronaut.transform().SetPosition({-10, 0, 0}); // whatever the astronaut does
    world.Frames(60);
    // 60 steps of 1/60 s at speed 3 lead from 4 to 7. One step is 0.05 units, so the tolerance of
    // 0.1 allows two steps more or less.
    EXPECT_NEAR(world.target.transform().position().x, 4 + 3, 0.1f) << "one second at 3 units a second";
    EXPECT_NEAR(world.target.transform().position().y, 0, 1e-4f);
}

TEST(CameraGuide, TheCameraNeverMovesVertically) {
    CameraWorld world;
    world.guide.m_YPosition = 1.25f;
    // The target's height (3) and the guide's (1.25) differ, so the result shows which of the two
    // the camera obeys.
    world.target.transform().SetPosition({0, 3, 0});
    world.Frames(2);
    EXPECT_FLOAT_EQ(world.camera.transform().position().y, 1.25f);
}

TEST(CameraConfig, AQuitPutsTheCameraBackWithItsStartingFraming) {
    CameraWorld world;
    auto& config = world.Create("config").AddComponent<CameraConfig>();
    config.cm = &world.virtualCamera;
    config.guide = &world.guide;
    config.cameraGuideObject = &world.target.transform();
    // The starting state has to be recorded by the end of this frame, because the steps below
    // change the framing and move the rig.
    world.Frames(1);

    UIEvents::RaiseOnClickStartButton();
    world.game.hasStarted = true;
    world.virtualCamera.body.screenX = 0.6f;
    world.Frames(120);
    // At 3 units a second, 120 frames move the target about 6 units. Without this check a camera
    // that never moved would pass the position test below.
    ASSERT_GT(world.camera.transform().position().x, 1);

    world.game.hasStarted = false;
    UIEvents::RaiseOnClickQuitGame();
    // No frame runs after the quit, so framing, target and camera must all be put back inside the
    // event call itself.
    EXPECT_FLOAT_EQ(world.virtualCamera.body.screenX, 0.3f);
    EXPECT_EQ(world.target.transform().position(), config.cameraGuideObjectPos);
    EXPECT_NEAR(world.camera.transform().position().x, config.startingPosVirtual.x, 1e-4f);
}

TEST(CameraShake, HoldsItsIntensityForItsTimeThenStopsAtOnce) {
    CameraWorld world;
    auto& shake = world.rig.AddComponent<CameraShake>();
    shake.StartShakeCamera(3, 0.25f);
    std::vector<float> gains;
    for (int frame = 0; frame < 20; ++frame) {
        world.Frames(1);
        gains.push_back(world.virtualCamera.noise.amplitudeGain);
    }
    // 0.25 s at 60 frames a second: full strength through frame 14, nothing from frame 15 on.
    for (int frame = 0; frame < 14; ++frame) {
        EXPECT_FLOAT_EQ(gains[static_cast<std::size_t>(frame)], 3) << frame;
    }
    // Index 14, the fifteenth frame, is in neither loop: fifteen steps of 1/60 s add up to 0.25 s
    // only within float rounding, so the shake may end on either side of it.
    for (int frame = 15; frame < 20; ++frame) {
        EXPECT_FLOAT_EQ(gains[static_cast<std::size_t>(frame)], 0) << frame;
    }
}

TEST(Parallax, JumpsByATileLengthOnceTheCameraHasLeftItBehind) {
    TestSupport::TestWorld world;
    GameObject& cameraObject = world.Create("camera");
    GameObject& layer = world.Create("layer");
    GameObject& tiles = world.Create("tiles", &layer);
    auto& sprites = Platform::RenderWorld::Of(world.engine).sprites();
    const auto& tile = sprites.Add("tile", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="100"/>)");
    world.Create("tile 1", &tiles).AddComponent<Platform::SpriteRenderer>(&tile);
    world.Create("tile 2", &tiles).AddComponent<Platform::SpriteRenderer>(&tile);
    auto& parallax = layer.AddComponent<Parallax>();
    parallax.cam = &cameraObject.transform();
    parallax.parallaxEffectValue = 0.5f;
    world.Frames(1);
    ASSERT_FLOAT_EQ(parallax.length, 20) << "two tiles of 10 units";

    // With an effect of 0.5 the layer moves half as far as the camera, and the other half is the
    // camera's lead. At 40 the lead is 20, equal to the length but not beyond it; at 40.5 it is
    // 20.25 and the jump is due.
    cameraObject.transform().SetPosition({40, 0, 0});
    world.Frames(1);
    EXPECT_FLOAT_EQ(parallax.startPos, 0) << "at 40 it has not left the layer behind yet";
    cameraObject.transform().SetPosition({40.5f, 0, 0});
    world.Frames(1);
    EXPECT_FLOAT_EQ(parallax.startPos, 20);
    EXPECT_FLOAT_EQ(layer.transform().position().x, 40.5f * 0.5f) << "the jump shows from the next frame";
    // The frame of the jump still placed the layer from the old startPos (20.25); this one places
    // it from the new startPos (40.25).
    world.Frames(1);
    EXPECT_FLOAT_EQ(layer.transform().position().x, 20 + 40.5f * 0.5f);
}

TEST(Border, SlidesInFromThreeUnitsBeyondTheEdgeToHalfAUnitBeyondIt) {
    struct Case {
        BorderType type;
        float sign;
    };
    for (const Case c : {Case{up, 1}, Case{down, -1}}) {
        SCOPED_TRACE(c.type == up ? "top" : "bottom");
        TestSupport::TestWorld world;
        GameController& game = world.Create("game").AddComponent<GameController>();
        // The height counts from the centre to the edge: the edge lies at 5, the start at 5 + 3 =
        // 8 and the end at 5 + 0.5 = 5.5, mirrored by sign for the bottom border.
        game.screenHeight = 5;
        GameObject& object = world.Create("border");
        // Kept inactive so that type and speed are set before the component wakes.
        object.SetActive(false);
        auto& border = object.AddComponent<Border>();
        border.borderType = c.type;
        border.borderActivationSpeed = 60; // one unit a frame at 1/60 s steps
        Platform::Time::SetFixedDeltaTime(1.0f / 60.0f);
        object.SetActive(true);
        EXPECT_FLOAT_EQ(object.transform().position().y, 0) << "it waits a frame";
        world.Frames(1);
        // Placed 3 units beyond the edge (8) and moved one step in the same frame.
        EXPECT_FLOAT_EQ(object.transform().position().y, 7 * c.sign);
        world.Frames(1);
        EXPECT_FLOAT_EQ(object.transform().position().y, 6 * c.sign);
        // From 6 only half a step is left, and a full one would land on 5. The further frames show
        // that the border stays at 5.5.
        world.Frames(10);
        EXPECT_FLOAT_EQ(object.transform().position().y, 5.5f * c.sign) << "and stops half a unit out";
    }
}
