/*
 * Runs a virtual camera that follows a target and checks where it puts the main camera after each
 * frame. Each frame the followed position goes through the body stage, which applies the screen
 * point, dead zone and damping, then through noise and a final stage, with extensions called after
 * each. The result is written to the main camera's x and y while its z stays at -10. Damping is
 * switched off in the fixture, so tests that leave it off can expect exact positions after a
 * single frame. With several virtual cameras, priority decides which one drives.
 */
#include "platform/render/VirtualCamera.h"

#include "support/TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
namespace {

using TestSupport::TestWorld;

// The headless screen.
constexpr float kScreenWidth = 1280;
constexpr float kScreenHeight = 720;

/// A main camera at z -10, a target at the origin and a virtual camera following it without
/// damping.
struct RigWorld : TestWorld {
    // Stays null until AddMainCamera runs. cameraPosition and targetOnScreen dereference it, so
    // they may be called only after that.
    Camera* camera = nullptr;
    GameObject& target;
    VirtualCamera& rig;

    explicit RigWorld(bool withCamera = true)
        : target(Create("target")), rig(Create("virtual camera").AddComponent<VirtualCamera>()) {
        if (withCamera) {
            AddMainCamera();
        }
        rig.follow = &target.transform();
        rig.body.xDamping = 0;
        rig.body.yDamping = 0;
    }
    void AddMainCamera() {
        camera = &Create("main camera").AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
    }
    Vector3 cameraPosition() const { return camera->transform().position(); }
    Vector3 targetOnScreen() const { return camera->WorldToScreenPoint(target.transform().position()); }
    void MoveTarget(Vector3 by) { target.transform().Translate(by); }
};

/// Share of the way the documented damping covers in `seconds`: 99% after `damping` seconds.
float DampedShare(float seconds, float damping) {
    return 1 - std::pow(0.01f, seconds / damping);
}

struct Recorder : CameraExtension {
    float pinnedY = 0;
    std::vector<CameraStage> stages;

    // Logs the order of the stages and overwrites the height right after the body stage, so later
    // stages start from the pinned value.
    void PostPipelineStageCallback(VirtualCamera&, Stage stage, CameraState& state, float) override {
        stages.push_back(stage);
        if (stage == Stage::Body) {
            state.rawPosition.y = pinnedY;
        }
    }
};

TEST(VirtualCamera, PutsTheTargetAtItsScreenPoint) {
    struct Case {
        float screenX;
        float screenY;
        float orthographicSize;
    };
    // The orthographic size varies along with the screen point because the world offset for a
    // given share of the screen depends on it. For 0.3 and 0.8 the expected pixels are 384 and
    // 576.
    const Case cases[] = {{0.5f, 0.5f, 5}, {0.3f, 0.5f, 5}, {0.5f, 0.8f, 4}, {0.3f, 0.2f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenX) + ", " + std::to_string(c.screenY));
        RigWorld world;
        world.camera->orthographicSize = c.orthographicSize;
        world.target.transform().SetPosition({3, -2, 0});
        // Damping is 1 on both axes and the dead zone is empty. The values are positional, so they
        // depend on the order of the body's members.
        world.rig.body = {c.screenX, c.screenY, 1, 1, 0, 0};
        // With damping on, the first frame still frames the target exactly; the rest hold it.
        for (int frame = 0; frame < 3; ++frame) {
            world.Frames(1);
            const Vector3 screen = world.targetOnScreen();
            EXPECT_NEAR(screen.x, c.screenX * kScreenWidth, 0.05f);
            EXPECT_NEAR(screen.y, c.screenY * kScreenHeight, 0.05f);
            EXPECT_EQ(world.cameraPosition().z, -10);
        }
    }
}

float CameraXAfterJump(double frameDelta, double seconds) {
    RigWorld world;
    world.rig.body.xDamping = 1;
    // The first frame frames the target at once and puts the camera at x 0, so the jump that
    // follows is what damping has to work off.
    world.Frames(1, frameDelta);
    world.MoveTarget({10, 0, 0});
    // Rounded, because a quotient just under a whole number would lose a frame if truncated. Half
    // a second gives 15 frames at 30 a second and 30 frames at 60.
    world.Frames(static_cast<int>(std::lround(seconds / frameDelta)), frameDelta);
    return world.cameraPosition().x;
}

TEST(VirtualCamera, DampingConvergesAlikeAtAnyFrameRate) {
    const float at30 = CameraXAfterJump(1.0 / 30, 0.5);
    const float at60 = CameraXAfterJump(1.0 / 60, 0.5);
    // Half a second at damping 1 covers 0.9 of the 10 units, so x is 9. After 3 s one millionth of
    // the way is left, well within the tolerance.
    EXPECT_NEAR(at30, 10 * DampedShare(0.5f, 1), 1e-3f);
    EXPECT_NEAR(at60, at30, 1e-3f);
    EXPECT_NEAR(CameraXAfterJump(1.0 / 60, 3), 10, 1e-3f);
}

TEST(VirtualCamera, ChangingTheScreenPointGlidesToTheNewFraming) {
    RigWorld world;
    world.rig.body.xDamping = 0.5f;
    world.Frames(1);
    world.rig.body.screenX = 0.3f;
    world.Frames(1);
    const float oneFrameOn = world.targetOnScreen().x;
    // The target has to lie strictly between the old framing at 640 px and the new one at 384 px:
    // a jump fails one bound and no movement fails the other.
    EXPECT_LT(oneFrameOn, 0.5f * kScreenWidth - 1);
    EXPECT_GT(oneFrameOn, 0.3f * kScreenWidth + 1);
    // Two seconds are four damping times, which leaves a remainder too small to see at 0.05 px.
    world.Frames(120);
    EXPECT_NEAR(world.targetOnScreen().x, 0.3f * kScreenWidth, 0.05f);
}

TEST(VirtualCamera, DeadZoneHoldsTheCameraUntilTheTargetLeavesIt) {
    // The box is 0.2 of the screen wide (256 px) and 0.4 high (288 px), around the centre.
    struct Case {
        std::string name;
        Vector3 move;
        bool held;
    };
    // At 72 pixels a unit, the held moves are 72 and 108 px, inside the half box of 128 by 144.
    // The others are 216 px right, 360 px up, and 288 by 432 px towards the corner, all beyond it.
    const Case cases[] = {{"small right", {1, 0, 0}, true},
                          {"small down", {0, -1.5f, 0}, true},
                          {"past the right edge", {3, 0, 0}, false},
                          {"past the top edge", {0, 5, 0}, false},
                          {"past a corner", {-4, -6, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigWorld world;
        world.rig.body.deadZoneWidth = 0.2f;
        world.rig.body.deadZoneHeight = 0.4f;
        world.Frames(1);
        const Vector3 before = world.cameraPosition();
        world.MoveTarget(c.move);
        world.Frames(2);
        if (c.held) {
            EXPECT_EQ(world.cameraPosition(), before);
            continue;
        }
        // The camera moves just enough to put the target back on the box's edge.
        const Vector3 screen = world.targetOnScreen();
        const Vector3 offset{screen.x - kScreenWidth / 2, screen.y - kScreenHeight / 2, 0};
        const Vector3 edge{std::copysign(128.0f, c.move.x), std::copysign(144.0f, c.move.y), 0};
        // An axis the target did not move on stays centred. It is handled apart because copysign
        // gives a zero move a positive edge of 128 or 144 instead of 0.
        EXPECT_NEAR(offset.x, c.move.x == 0 ? 0 : edge.x, 0.05f);
        EXPECT_NEAR(offset.y, c.move.y == 0 ? 0 : edge.y, 0.05f);
    }
}

TEST(VirtualCamera, TheHighestPriorityEnabledCameraDrives) {
    RigWorld world;
    GameObject& other = world.Create("other target");
    other.transform().SetPosition({20, 5, 0});
    auto& second = world.Create("second virtual camera").AddComponent<VirtualCamera>();
    second.follow = &other.transform();
    second.body.xDamping = second.body.yDamping = 0;

    struct Step {
        std::string name;
        int firstPriority;
        bool secondEnabled;
        Vector3 expected;
    };
    // The steps share one world and build on each other: the last one switches back on what the
    // third switched off. The second camera's own priority is never changed, so the first camera's
    // number alone decides between them.
    const Step steps[] = {{"tie goes to the one enabled last", 10, true, {20, 5, -10}},
                          {"higher priority wins", 30, true, {0, 0, -10}},
                          {"the only enabled one", 5, false, {0, 0, -10}},
                          {"back on with the higher priority", 5, true, {20, 5, -10}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        world.rig.priority = step.firstPriority;
        second.SetEnabled(step.secondEnabled);
        world.Frames(1);
        EXPECT_EQ(world.cameraPosition(), step.expected);
    }
}

TEST(VirtualCamera, NoiseWobblesWithinItsAmplitudeWithoutMovingTheRig) {
    RigWorld world;
    world.rig.noise.amplitudeGain = 2;
    float largest = 0;
    // Read before any frame has run, so the first wobble already counts as a change and 120 frames
    // must give 120 changes.
    Vector3 previous = world.cameraPosition();
    int changes = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Frames(1);
        const Vector3 at = world.cameraPosition();
        largest = std::max({largest, std::abs(at.x), std::abs(at.y)});
        changes += at != previous ? 1 : 0;
        previous = at;
        // The wobble belongs to the camera's final position. If it leaked into the rig's
        // transform, it could build up from frame to frame.
        EXPECT_EQ(world.rig.transform().position(), Vector3{});
    }
    const float amplitude = 2 * VirtualCamera::kNoiseBaseAmplitude;
    EXPECT_LE(largest, amplitude + 1e-5f);
    // A lower bound as well, since noise that hardly moved would pass the upper one.
    EXPECT_GT(largest, 0.3f * amplitude);
    EXPECT_EQ(changes, 120);
}

TEST(VirtualCamera, NoiseStopsAtGainZeroAndHoldsAtTimeScaleZero) {
    struct Case {
        std::string name;
        float amplitudeGain;
        float timeScale;
        bool atFraming;
    };
    const Case cases[] = {{"gain 0", 0, 1, true}, {"time scale 0", 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigWorld world;
        // Both cases start with ten frames of noise, so the camera has been wobbling before the
        // change. Gain 0 must bring it back to exact framing, while time scale 0 must freeze it
        // where the noise left it.
        world.rig.noise.amplitudeGain = 2;
        world.Frames(10);
        world.rig.noise.amplitudeGain = c.amplitudeGain;
        Time::SetTimeScale(c.timeScale);
        world.Frames(1);
        const Vector3 held = world.cameraPosition();
        world.Frames(30);
        // The time scale is static state, so it is set back before the next case runs.
        Time::SetTimeScale(1);
        EXPECT_EQ(world.cameraPosition(), held);
        EXPECT_EQ(held == (Vector3{0, 0, -10}), c.atFraming);
    }
}

TEST(VirtualCamera, AnExtensionPinningTheHeightAfterTheBodyKeepsTheCameraLevel) {
    RigWorld world;
    auto pin = std::make_unique<Recorder>();
    pin->pinnedY = 1.5f;
    // The rig takes a reference and the test keeps ownership through the unique_ptr. That is what
    // lets the extension be destroyed below while the rig lives on.
    world.rig.AddExtension(*pin);
    for (int frame = 1; frame <= 5; ++frame) {
        world.target.transform().SetPosition({2.0f * frame, -3.0f * frame, 0});
        // Cleared before each frame, so the comparison below covers the stages of that one frame,
        // each reported once and in order.
        pin->stages.clear();
        world.Frames(1);
        EXPECT_EQ(world.cameraPosition(), (Vector3{2.0f * frame, 1.5f, -10}));
        EXPECT_EQ(pin->stages,
                  (std::vector<CameraStage>{CameraStage::Body, CameraStage::Noise, CameraStage::Finalize}));
    }
    // An extension that goes first leaves the camera, which then follows freely again.
    pin.reset();
    // The target still stands at frame 5's position, (10, -15), so one undamped frame must bring
    // the height from 1.5 to -15.
    world.Frames(1);
    EXPECT_EQ(world.cameraPosition(), (Vector3{10, -15, -10}));
}

TEST(VirtualCamera, ForceCameraPositionSnapsAndDropsTheDampingLag) {
    RigWorld world;
    world.rig.body.xDamping = 1;
    world.Frames(1);
    world.MoveTarget({10, 0, 0});
    world.Frames(6);
    // Six frames, about 0.1 s, cover some 37% of the 10 units. This confirms the camera is midway,
    // with lag left to drop.
    ASSERT_GT(world.cameraPosition().x, 1);

    world.rig.ForceCameraPosition({-2, 0, 0}, 0);
    // Takes effect without a frame being run. The z of 0 passed in is not used for the main
    // camera, which keeps -10.
    EXPECT_EQ(world.cameraPosition(), (Vector3{-2, 0, -10}));
    world.Frames(1);
    const float frame = static_cast<float>(TestWorld::kFrame);
    // From -2 the target is 12 units off, and one frame at damping 1 covers about 7% of that. Lag
    // left over from before the snap would give another value.
    EXPECT_NEAR(world.cameraPosition().x, -2 + 12 * DampedShare(frame, 1), 1e-3f);
}

TEST(VirtualCamera, DoesNothingWithoutAMainCameraAndDrivesOneThatAppears) {
    RigWorld world(false);
    world.rig.transform().SetPosition({-1, -1, 0});
    world.target.transform().SetPosition({4, 3, 0});
    world.Frames(3);
    // With no main camera to drive, the rig must leave its own transform alone too, although its
    // target is elsewhere.
    EXPECT_EQ(world.rig.transform().position(), (Vector3{-1, -1, 0}));

    world.AddMainCamera();
    world.Frames(1);
    EXPECT_EQ(world.cameraPosition(), (Vector3{4, 3, -10}));
}

TEST(VirtualCamera, FramesATweenedTargetInTheFrameItMoved) {
    RigWorld world;
    Tween::Move(world.target.transform(), {6, 2, 0}, 0.25f);
    for (int frame = 0; frame < 20; ++frame) {
        world.Frames(1);
        const Vector3 target = world.target.transform().position();
        // Exact equality in each frame means the tween moves the target before the virtual camera
        // reads it. The other order would trail by a frame. The move takes 15 frames, and the
        // remaining five check that the camera rests with it.
        EXPECT_EQ(world.cameraPosition(), (Vector3{target.x, target.y, -10}));
    }
    EXPECT_EQ(world.target.transform().position(), (Vector3{6, 2, 0}));
}

} // namespace
} // namespace Platform
