#include "AllocationCounter.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

#include <box2d/box2d.h>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Platform;

// 200 circles dropped as a 20 x 10 grid into an open box 12 wide, stepped at 2 ms. Sleeping is
// off in both worlds, so every measured step solves the whole settling pile instead of skipping
// bodies that went to sleep; both worlds get the same shapes, mass, friction and iterations.
// The first second (500 steps) runs before timing, so the measured steps are the pile coming to
// rest and resting.

namespace {

constexpr int kBodies = 200;
constexpr int kColumns = 20;
constexpr float kStep = 0.002f;
constexpr float kRadius = 0.25f;
constexpr int kWarmUpSteps = 500;

struct Wall {
    Vector2 center;
    Vector2 size;
};
constexpr Wall kWalls[] = {{{0, -0.5f}, {14, 1}}, {{-6.5f, 9.5f}, {1, 20}}, {{6.5f, 9.5f}, {1, 20}}};

Vector2 StartPosition(int i) {
    return {-5.7f + static_cast<float>(i % kColumns) * 0.6f, 1 + static_cast<float>(i / kColumns) * 0.6f};
}

} // namespace

static void BM_RawBox2DStep(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    world.SetAllowSleeping(false);
    for (const Wall& wall : kWalls) {
        b2BodyDef def;
        def.position.Set(wall.center.x, wall.center.y);
        b2PolygonShape shape;
        shape.SetAsBox(wall.size.x * 0.5f, wall.size.y * 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = 0.4f;
        world.CreateBody(&def)->CreateFixture(&fixture);
    }
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        const Vector2 p = StartPosition(i);
        def.position.Set(p.x, p.y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius;
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.4f;
        body->CreateFixture(&fixture);
        // The engine's bodies weigh 1 whatever their size; match it.
        b2MassData mass{1, {0, 0}, 0.5f * kRadius * kRadius};
        body->SetMassData(&mass);
    }
    for (int i = 0; i < kWarmUpSteps; ++i) {
        world.Step(kStep, 8, 3);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    double box2dMilliseconds = 0;
    for (auto _ : state) {
        world.Step(kStep, 8, 3);
        box2dMilliseconds += world.GetProfile().step;
    }
    state.counters["box2d_us"] =
        benchmark::Counter(box2dMilliseconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = world.GetContactCount();
    state.counters["allocs/step"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawBox2DStep);

namespace {

/// The same scene as engine objects: static walls with a BoxCollider2D, bodies with a
/// Rigidbody2D and a CircleCollider2D.
void BuildEngineScene(Engine& engine) {
    Scene& scene = engine.CreateScene(1, "bench");
    Time::SetFixedDeltaTime(kStep);
    for (const Wall& wall : kWalls) {
        GameObject& object = scene.CreateObject("wall");
        object.transform().SetPosition({wall.center.x, wall.center.y, 0});
        object.AddComponent<BoxCollider2D>().SetSize(wall.size);
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject& object = scene.CreateObject("ball");
        const Vector2 p = StartPosition(i);
        object.transform().SetPosition({p.x, p.y, 0});
        object.AddComponent<Rigidbody2D>();
        object.AddComponent<CircleCollider2D>().SetRadius(kRadius);
    }
    engine.physics().box2d().SetAllowSleeping(false);
}

} // namespace

// PhysicsWorld::Step directly: transform sync, Box2D step, write-back, contact delivery.
static void BM_EngineStep(benchmark::State& state) {
    Engine engine;
    BuildEngineScene(engine);
    PhysicsWorld& physics = engine.physics();
    for (int i = 0; i < kWarmUpSteps; ++i) {
        physics.Step(kStep);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    // Box2D times its own step; what the engine adds is the rest of the wall time, measured in
    // the same run so that machine noise cancels out.
    double box2dMilliseconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        physics.Step(kStep);
        box2dMilliseconds += physics.box2d().GetProfile().step;
    }
    const double totalMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["box2d_us"] =
        benchmark::Counter(box2dMilliseconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["added_%"] = 100 * (totalMilliseconds - box2dMilliseconds) / box2dMilliseconds;
    state.counters["contacts"] = physics.box2d().GetContactCount();
    state.counters["allocs/step"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineStep);

// A whole engine frame holding exactly one fixed step (fixedDeltaTime 0.002): adds the
// component loops of the frame on top of BM_EngineStep.
static void BM_EngineRunFrame(benchmark::State& state) {
    Engine engine;
    BuildEngineScene(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) {
        engine.RunFrame(kStep);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        engine.RunFrame(kStep);
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineRunFrame);
