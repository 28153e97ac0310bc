/*
 * Runs particle systems in a small engine world and judges them by their live particle count and
 * by the sprites that a recording backend received in the last frame. Each test builds its own
 * EffectsWorld, sets the system up, starts it by Play(), Emit() or by switching its object on, and
 * steps whole frames at 60 to the second. Settings are made before the frames that should show
 * them. Drawn positions are in pixels with y growing downwards, so world distances are converted
 * through kPixelsPerUnit.
 */
#include "support/TestWorld.h"

#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;

namespace {

constexpr const char* kSpark = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                               R"(<circle cx="50" cy="50" r="50" fill="#fff"/></svg>)";

/// Recording backend at 1280x720, camera at the origin: 72 pixels per world unit.
struct EffectsWorld : TestSupport::TestWorld {
    // The 720 pixels of screen height cover 10 world units. This holds only while the camera keeps
    // its default size, so a test that changed the size could not use this constant.
    static constexpr float kPixelsPerUnit = 72;
    // The constructor hands ownership to the RenderWorld. This raw pointer stays behind only for
    // reading the recorded frames and must not be deleted here.
    NullRenderBackend* backend = new NullRenderBackend({1280, 720});
    const Sprite* spark = nullptr;

    EffectsWorld() {
        RenderWorld& render = RenderWorld::Of(engine);
        render.SetBackend(std::unique_ptr<RenderBackend>(backend));
        spark = &render.sprites().Add("spark", kSpark);
        Create("camera").AddComponent<Camera>();
        // A fixed seed makes every run draw the same random numbers, so a tolerance that passes
        // once keeps passing.
        Random::InitState(7);
    }
    /// A still system that emits only what a test asks for, with long-lived particles.
    ParticleSystem& System() {
        auto& system = Create("effect").AddComponent<ParticleSystem>(spark);
        // Setting this after AddComponent is early enough, which
        // PlayOnAwakeCanBeTurnedOffRightAfterAdding checks on its own.
        system.playOnAwake = false;
        system.rateOverTime = 0;
        system.startSpeed = 0;
        // Far longer than the runs below, so unless a test shortens it no particle dies and the
        // live count equals the number emitted.
        system.startLifetime = 100;
        return system;
    }
    // Counts by kind and name, so a record of another kind or sprite in the same frame would not
    // disturb the result.
    int SparksDrawn() const {
        const auto& frame = backend->lastFrame();
        return static_cast<int>(
            std::count_if(frame.begin(), frame.end(), [](const NullRenderBackend::Record& r) {
                return r.kind == NullRenderBackend::Kind::Sprite && r.name == "spark";
            }));
    }
    // Adding 0.5 before the cast rounds to the nearest frame; a product such as 35.999 would
    // otherwise be cut to 35. For example, 0.4 s gives 24 frames and 1.1 s gives 66. Negative
    // times are not meant to be passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

} // namespace

TEST(ParticleSystem, BurstGivesItsCountAndTheParticlesDieAfterTheirLifetime) {
    EffectsWorld world;
    auto& system = world.System();
    system.looping = false;
    system.duration = 1;
    system.startLifetime = 0.5f;
    // Each burst is a time within the cycle followed by a count, here 25 particles at time 0.
    system.bursts = {{0, 25}};
    system.Play();

    world.Frames(1);
    EXPECT_EQ(system.particleCount(), 25);
    // Now 25 frames in, about 0.42 s, which is short of the 0.5 s lifetime. The next step reaches
    // 37 frames, about 0.62 s, when the particles are gone but the 1 s cycle still runs.
    world.Seconds(0.4);
    EXPECT_EQ(system.particleCount(), 25);
    world.Seconds(0.2);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isPlaying()) << "the cycle is not over yet";
    // 67 frames, about 1.12 s, are past the end of the cycle. With no looping and no particle
    // left, both states have to be off.
    world.Seconds(0.5);
    EXPECT_FALSE(system.isEmitting());
    EXPECT_FALSE(system.isPlaying());
}

TEST(ParticleSystem, LoopingRepeatsBurstsEveryCycle) {
    EffectsWorld world;
    auto& system = world.System();
    system.duration = 0.5f;
    system.bursts = {{0, 3}, {0.25f, 1}};
    system.Play();
    // Cycles start at 0, 0.5 and 1.0 s, so 1.1 s has seen bursts at 0, 0.25, 0.5, 0.75 and 1.0 s.
    // The next one would come at 1.25 s, well clear of rounding errors.
    world.Seconds(1.1);
    // Two whole cycles of both bursts, then the first burst of the third cycle.
    EXPECT_EQ(system.particleCount(), 2 * (3 + 1) + 3);
}

TEST(ParticleSystem, RateOverTimeEmitsItsRateEachSecond) {
    // A rate of 7 is about 0.12 particles a frame and 100 is about 1.67, so the system has to
    // carry fractions from frame to frame. Rounding in each frame would give 0 for the first and
    // 120 for the last.
    for (float rate : {7.0f, 30.0f, 100.0f}) {
        SCOPED_TRACE(rate);
        EffectsWorld world;
        auto& system = world.System();
        system.rateOverTime = rate;
        system.Play();
        world.Seconds(1);
        EXPECT_NEAR(system.particleCount(), rate, 1.0);
    }
}

TEST(ParticleSystem, StopEndsEmissionAndClearingRemovesLiveParticles) {
    struct Case {
        ParticleSystem::StopBehavior behavior;
        bool clears;
    };
    for (const Case& c : {Case{ParticleSystem::StopBehavior::StopEmitting, false},
                          Case{ParticleSystem::StopBehavior::StopEmittingAndClear, true}}) {
        SCOPED_TRACE(c.clears);
        EffectsWorld world;
        auto& system = world.System();
        system.startLifetime = 0.5f;
        system.bursts = {{0, 10}};
        system.rateOverTime = 50;
        system.Play();
        world.Frames(1);
        const int before = system.particleCount();
        // The burst alone gives 10. The rate adds 50 / 60 of a particle in this frame, which may
        // or may not complete one more, hence no exact count.
        ASSERT_GE(before, 10);

        system.Stop(true, c.behavior);
        EXPECT_FALSE(system.isEmitting());
        // A stopped system does not count as playing even when StopEmitting leaves its particles
        // alive.
        EXPECT_FALSE(system.isPlaying());
        EXPECT_EQ(system.particleCount(), c.clears ? 0 : before);
        world.Frames(1);
        EXPECT_EQ(system.particleCount(), c.clears ? 0 : before) << "nothing new after Stop";
        // The survivors go on ageing after Stop: 37 frames, about 0.62 s, outlast their 0.5 s
        // lifetime.
        world.Seconds(0.6);
        EXPECT_EQ(system.particleCount(), 0);
    }
}

TEST(ParticleSystem, MaxParticlesCapsBurstsRatesAndEmit) {
    EffectsWorld world;
    auto& system = world.System();
    system.maxParticles = 40;
    system.bursts = {{0, 30}};
    system.rateOverTime = 500;
    system.Play();
    // Without the cap this would give 30 from the burst and about 250 from the rate. Nothing dies
    // in that time, so the system stays full and the later Emit finds no room.
    world.Seconds(0.5);
    EXPECT_EQ(system.particleCount(), 40);
    system.Emit(10);
    EXPECT_EQ(system.particleCount(), 40);
    world.Frames(1);
    EXPECT_EQ(world.SparksDrawn(), 40);
}

TEST(ParticleSystem, TimeScaleZeroFreezesUnlessUnscaled) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        EffectsWorld world;
        auto& system = world.System();
        system.useUnscaledTime = unscaled;
        system.startLifetime = 0.5f;
        system.Emit(5);
        system.rateOverTime = 20;
        system.Play();
        Time::SetTimeScale(0);
        // One real second passes. With scaled time the particles neither age nor gain company, so
        // the five emitted ones remain. With unscaled time those five die at 0.5 s, and 20 a
        // second over a 0.5 s lifetime leaves 10.
        world.Seconds(1);
        if (unscaled) {
            // The first five died; about 0.5 s worth of the rate is alive.
            EXPECT_NEAR(system.particleCount(), 10, 1);
        } else {
            EXPECT_EQ(system.particleCount(), 5);
        }
    }
}

TEST(ParticleSystem, WorldParticlesStayBehindWhileLocalOnesMoveWithTheEmitter) {
    struct Case {
        ParticleSystem::SimulationSpace space;
        float drawnX;
    };
    for (const Case& c :
         {Case{ParticleSystem::SimulationSpace::World, 640},
          Case{ParticleSystem::SimulationSpace::Local, 640 + 3 * EffectsWorld::kPixelsPerUnit}}) {
        SCOPED_TRACE(c.drawnX);
        EffectsWorld world;
        auto& system = world.System();
        system.simulationSpace = c.space;
        // A point shape and zero start speed put the particle exactly on the emitter, so the drawn
        // position depends on the simulation space alone.
        system.shape.type = ParticleSystem::ShapeType::Point;
        system.Emit(1);
        // This frame passes while the emitter is still at the origin. After the move of 3 units a
        // world particle stays at 640, while a local one is drawn at 640 + 216 = 856.
        world.Frames(1);
        system.transform().SetPosition({3, 0, 0});
        world.Frames(1);
        ASSERT_EQ(world.backend->lastFrame().size(), 1u);
        EXPECT_NEAR(world.backend->lastFrame()[0].position.x, c.drawnX, 0.01);
        EXPECT_NEAR(world.backend->lastFrame()[0].position.y, 360, 0.01);
    }
}

TEST(ParticleSystem, WorldEmissionFollowsTheEmittersPathWithinAFrame) {
    EffectsWorld world;
    auto& system = world.System();
    system.simulationSpace = ParticleSystem::SimulationSpace::World;
    // 600 a second is ten particles a frame, enough to show how one frame's emission is spread.
    system.rateOverTime = 600;
    system.Play();
    world.Frames(1);
    const int first = system.particleCount();
    system.transform().SetPosition({2, 0, 0});
    world.Frames(1);
    // The second frame's ten particles are spread between x = 0 and x = 2, not stacked at 2.
    float leftmost = 1e9f;
    // Starts after the first frame's particles, which sit near the origin and would satisfy the
    // check by themselves. This relies on the records following the order of emission.
    for (std::size_t i = static_cast<std::size_t>(first); i < world.backend->lastFrame().size(); ++i) {
        leftmost = std::min(leftmost, world.backend->lastFrame()[i].position.x);
    }
    ASSERT_GT(system.particleCount(), first + 5);
    // The limit is 712 pixels, or x = 1, halfway along the path. Particles stacked at the
    // emitter's new place would lie around 784.
    EXPECT_LT(leftmost, 640 + 1 * EffectsWorld::kPixelsPerUnit);
}

TEST(ParticleSystem, DrawsOneSpritePerParticleAtItsSizeWithoutFlash) {
    EffectsWorld world;
    auto& system = world.System();
    system.startSize = 0.5f;
    system.startColor = Color{1, 0.5f, 0, 1};
    system.Emit(6);
    world.Frames(1);
    ASSERT_EQ(world.SparksDrawn(), 6);
    for (const NullRenderBackend::Record& drawn : world.backend->lastFrame()) {
        EXPECT_FLOAT_EQ(drawn.flash, 0);
        // With a start size of 0.5 the 100 pixel spark is drawn 36 pixels wide, so a size of 1
        // means one world unit.
        EXPECT_FLOAT_EQ(drawn.rect.w, 0.5f * EffectsWorld::kPixelsPerUnit);
        EXPECT_FLOAT_EQ(drawn.color.g, 0.5f);
    }
}

TEST(ParticleSystem, LifetimeCurvesScaleSizeAndFadeColour) {
    EffectsWorld world;
    auto& system = world.System();
    system.startLifetime = 1;
    // Runs from value 1 at the start of life to 0 at its end. Curve and colour keys use the
    // fraction of life passed, not seconds; a lifetime of 1 makes the two equal here.
    system.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    system.colorOverLifetime.keys = {{0, Color{1, 1, 1, 1}}, {1, Color{1, 0, 0, 0}}};
    system.Emit(1);
    world.Seconds(0.5);
    ASSERT_EQ(world.SparksDrawn(), 1);
    const NullRenderBackend::Record& drawn = world.backend->lastFrame()[0];
    const float life = 0.5f;
    // Halfway through life the width is 36 pixels, and alpha and green have both dropped to 0.5.
    EXPECT_NEAR(drawn.rect.w, (1 - life) * EffectsWorld::kPixelsPerUnit, 0.1);
    EXPECT_NEAR(drawn.color.a, 1 - life, 0.01);
    EXPECT_NEAR(drawn.color.g, 1 - life, 0.01);
}

TEST(ParticleSystem, GravityModifierPullsParticlesDown) {
    EffectsWorld world;
    auto& system = world.System();
    system.simulationSpace = ParticleSystem::SimulationSpace::World;
    system.gravityModifier = 1;
    system.Emit(1);
    world.Seconds(1);
    ASSERT_EQ(world.SparksDrawn(), 1);
    // Screen y grows downwards, so a fall gives a positive distance.
    const float fallen = (world.backend->lastFrame()[0].position.y - 360) / EffectsWorld::kPixelsPerUnit;
    // Half of g t^2 after one second, within the error of stepping once a frame.
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.15);
}

TEST(ParticleSystem, PlayOnAwakeCanBeTurnedOffRightAfterAdding) {
    EffectsWorld world;
    auto& automatic = world.Create("auto").AddComponent<ParticleSystem>(world.spark);
    auto& manual = world.Create("manual").AddComponent<ParticleSystem>(world.spark);
    manual.playOnAwake = false;
    // Both answers are expected before any frame has run, so the flag has to take effect at once.
    EXPECT_TRUE(automatic.isPlaying());
    EXPECT_FALSE(manual.isPlaying());
    world.Seconds(1);
    EXPECT_GT(automatic.particleCount(), 0);
    EXPECT_EQ(manual.particleCount(), 0);
    manual.Emit(3);
    EXPECT_EQ(manual.particleCount(), 3) << "Emit works without playing";
}

TEST(ParticleSystem, DisabledSystemNeitherSimulatesNorDraws) {
    EffectsWorld world;
    auto& system = world.System();
    system.startLifetime = 0.5f;
    system.rateOverTime = 30;
    system.Play();
    world.Frames(10);
    const int count = system.particleCount();
    // Ten frames at 30 a second give about five particles. None would outlive the second spent
    // disabled, so an unchanged count shows that ageing stops as well as emission.
    ASSERT_GT(count, 0);
    system.SetEnabled(false);
    world.Seconds(1);
    EXPECT_EQ(system.particleCount(), count);
    EXPECT_EQ(world.SparksDrawn(), 0);
}

TEST(ParticleSystem, PlayAndStopReachChildSystems) {
    EffectsWorld world;
    auto& parent = world.System();
    auto& child = world.Create("child", &parent.gameObject()).AddComponent<ParticleSystem>(world.spark);
    // With automatic play off, only the parent's call can have started the child.
    child.playOnAwake = false;
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    parent.Stop();
    EXPECT_FALSE(child.isPlaying());
    // Passing false limits the call to this system, whereas the calls above reach children by
    // default.
    parent.Play(false);
    EXPECT_FALSE(child.isPlaying());
}

TEST(ParticleSystem, StopActionDisableHidesTheObjectOnceOverAndReplaysWhenSwitchedOnAgain) {
    struct Case {
        const char* name;
        ParticleSystem::StopAction action;
        bool looping;
        bool hides;
    };
    for (const Case& c : {Case{"disable", ParticleSystem::StopAction::Disable, false, true},
                          Case{"none", ParticleSystem::StopAction::None, false, false},
                          Case{"looping", ParticleSystem::StopAction::Disable, true, false}}) {
        SCOPED_TRACE(c.name);
        EffectsWorld world;
        GameObject& effect = world.Create("burst");
        // The object is off while the component is added and set up, so playback first starts at
        // SetActive(true) with all settings in place.
        effect.SetActive(false);
        auto& system = effect.AddComponent<ParticleSystem>(world.spark);
        system.rateOverTime = 0;
        system.startSpeed = 0;
        system.looping = c.looping;
        system.duration = 0.2f;
        system.startLifetime = 0.5f;
        system.bursts = {{0, 8}};
        system.stopAction = c.action;

        // The second round shows that switching on starts afresh. In the looping case several
        // bursts are alive when the first round ends, so a count of 8 means they were cleared.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            effect.SetActive(true);
            world.Frames(1);
            EXPECT_EQ(system.particleCount(), 8) << "each switch-on plays from the start";
            world.Seconds(0.4);
            EXPECT_TRUE(effect.activeSelf()) << "particles are still alive";
            // 37 frames, about 0.62 s, are past both the 0.2 s cycle and the 0.5 s lifetime. At
            // the check before, 0.42 s, the cycle was over but its particles still held the object
            // active.
            world.Seconds(0.2);
            EXPECT_EQ(effect.activeSelf(), !c.hides);
            world.Seconds(1);
            EXPECT_EQ(effect.activeSelf(), !c.hides);
            // Switches off the cases that did not hide themselves, so that the next round begins
            // with a real switch-on.
            effect.SetActive(false);
        }
    }
}

TEST(ParticleSystem, StopActionWaitsForChildSystemsAndOnlyTheRootHides) {
    EffectsWorld world;
    GameObject& root = world.Create("burst");
    auto& flash = root.AddComponent<ParticleSystem>(world.spark);
    GameObject& debris = world.Create("debris", &root);
    auto& pieces = debris.AddComponent<ParticleSystem>(world.spark);
    for (ParticleSystem* system : {&flash, &pieces}) {
        system->rateOverTime = 0;
        system->looping = false;
        system->duration = 0.1f;
        system->bursts = {{0, 4}};
        // The child gets the action too, so the test can tell whether it would switch off its own
        // object.
        system->stopAction = ParticleSystem::StopAction::Disable;
    }
    flash.startLifetime = 0.2f;
    pieces.startLifetime = 0.6f;

    // The root's particles die at 0.2 s and the child's at 0.6 s, so 0.4 s lies between the two
    // and the later 0.7 s is past both.
    world.Seconds(0.4);
    EXPECT_FALSE(flash.IsAlive());
    EXPECT_TRUE(root.activeSelf()) << "the debris is still flying";
    EXPECT_TRUE(debris.activeSelf());
    world.Seconds(0.3);
    EXPECT_FALSE(root.activeSelf());
    // activeSelf is the object's own switch and stays on although its parent is now off, so
    // switching the root on again brings the debris back.
    EXPECT_TRUE(debris.activeSelf()) << "a child system leaves its object to the root";
}
