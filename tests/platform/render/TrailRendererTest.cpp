/*
 * Flies an object along x one frame at a time and checks the ribbon drawn behind it. The trail
 * turns each frame's movement into timed points, numbered from the object backwards, and builds
 * six screen-space vertices between neighbouring points. The tests read the points and vertices
 * from the component and the resulting draw from the recording backend. Expected counts follow
 * from 60 frames a second, the trail's lifetime and the distance flown per frame.
 */
#include "support/TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/null/NullRenderBackend.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

/// Recording backend at 1280x720, camera at the origin: 72 pixels per world unit.
struct TrailWorld : TestSupport::TestWorld {
    static constexpr float kPixelsPerUnit = 72;
    // Ownership passes to the render world in the constructor. This pointer remains for reading
    // the records and must not be deleted here.
    NullRenderBackend* backend = new NullRenderBackend({1280, 720});
    TrailRenderer& trail;

    // The reference has to be bound in the initialiser list, which works because the TestWorld
    // base that provides Create is already built.
    TrailWorld() : trail(Create("comet").AddComponent<TrailRenderer>()) {
        RenderWorld::Of(engine).SetBackend(std::unique_ptr<RenderBackend>(backend));
        Create("camera").AddComponent<Camera>();
        trail.time = 0.5f;
        // Smaller than the steps of 0.05 and 0.1 that most tests fly, so every moving frame keeps
        // a point unless a test raises it.
        trail.minVertexDistance = 0.01f;
    }
    /// Moves the comet `step` world units right before each of `count` frames.
    void Fly(int count, float step) {
        for (int i = 0; i < count; ++i) {
            trail.transform().Translate({step, 0, 0});
            Frames(1);
        }
    }
    // Gives the first geometry draw of the last frame, or null when the trail had no segment to
    // draw.
    const NullRenderBackend::Record* Geometry() const {
        for (const NullRenderBackend::Record& record : backend->lastFrame()) {
            if (record.kind == NullRenderBackend::Kind::Geometry) {
                return &record;
            }
        }
        return nullptr;
    }
    /// Screen distance between the two edges at vertex pair `first`, `second` of the list.
    float WidthBetween(std::size_t first, std::size_t second) const {
        // Vertex positions are in screen pixels, so the distance is divided back into world units
        // to compare with the trail's widths.
        const auto& v = trail.vertices();
        return Vector2::Distance(v[first].position, v[second].position) / kPixelsPerUnit;
    }
};

} // namespace

TEST(TrailRenderer, KeepsOnlyThePointsOfTheLastTimeSeconds) {
    TrailWorld world;
    world.Fly(120, 0.05f);
    // One point a frame for the last 0.5 s.
    EXPECT_NEAR(world.trail.positionCount(), 30, 1);
    const float head = world.trail.GetPosition(0).x;
    const float tail = world.trail.GetPosition(world.trail.positionCount() - 1).x;
    EXPECT_FLOAT_EQ(head, world.trail.transform().position().x);
    // 0.5 s at 60 frames a second is 30 steps of 0.05, or 1.5 units. The tolerance of 0.06 allows
    // for one step more or less.
    EXPECT_NEAR(head - tail, 0.5f * 60 * 0.05f, 0.06f);
    EXPECT_GT(head - tail, 1.4f);

    // 40 frames last about 0.67 s, longer than the 0.5 s lifetime, so all points left in flight
    // expire. A single point makes no segment and therefore no geometry.
    world.Frames(40);
    EXPECT_EQ(world.trail.positionCount(), 1) << "a resting object keeps only its own point";
    EXPECT_EQ(world.Geometry(), nullptr);
}

TEST(TrailRenderer, KeepsAPointOnlyAfterMinVertexDistance) {
    TrailWorld world;
    world.trail.minVertexDistance = 0.2f;
    world.trail.time = 10;
    // Three steps cover 0.18, short of 0.2, and four cover 0.24. Points are thus kept at frames 1,
    // 5, 9 and so on up to 41, which makes 11, and the head at frame 42 is the twelfth. The
    // lifetime of 10 s keeps any from expiring.
    world.Fly(42, 0.06f);
    // A kept point every fourth frame from the first, plus the head at the object.
    EXPECT_EQ(world.trail.positionCount(), 11 + 1);
    EXPECT_FLOAT_EQ(world.trail.GetPosition(0).x, world.trail.transform().position().x);
    EXPECT_NEAR(world.trail.GetPosition(1).x, 41 * 0.06f, 1e-4f);
}

TEST(TrailRenderer, DrawsSixVerticesPerSegment) {
    struct Case {
        int frames;
        bool textured;
    };
    // The counts give 1, 4 and 24 segments, so 6, 24 and 144 vertices. Even 25 frames take about
    // 0.42 s, inside the lifetime, so no point is lost.
    for (const Case& c : {Case{2, false}, Case{5, true}, Case{25, false}}) {
        SCOPED_TRACE(c.frames);
        TrailWorld world;
        if (c.textured) {
            world.trail.sprite =
                &RenderWorld::Of(world.engine)
                     .sprites()
                     .Add("streak", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="64"/>)");
        }
        world.Fly(c.frames, 0.1f);
        const NullRenderBackend::Record* drawn = world.Geometry();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(world.trail.positionCount(), c.frames);
        EXPECT_EQ(drawn->vertexCount, 6u * static_cast<std::size_t>(c.frames - 1));
        EXPECT_EQ(drawn->name, c.textured ? "streak" : "");
    }
}

TEST(TrailRenderer, WidthAndColourGoFromStartAtTheObjectToEndAtTheOldestPoint) {
    TrailWorld world;
    world.trail.startWidth = 1;
    world.trail.endWidth = 0.2f;
    world.trail.startColor = Color{1, 1, 1, 1};
    world.trail.endColor = Color{1, 1, 1, 0};
    world.Fly(60, 0.05f);
    const auto& v = world.trail.vertices();
    ASSERT_GE(v.size(), 12u);
    const std::size_t last = v.size() - 6;
    // Vertices 0 and 1 are the edges at the object; 2 and 4 those of the oldest point.
    EXPECT_NEAR(world.WidthBetween(0, 1), 1.0f, 1e-3f);
    const float tailWidth = world.WidthBetween(last + 2, last + 4);
    EXPECT_LT(tailWidth, 0.3f);
    EXPECT_GE(tailWidth, 0.2f - 1e-3f);
    // Compares the leading edge of each segment with that of the next one, six vertices on. The
    // width may never grow towards the tail beyond a rounding margin of 1e-4.
    for (std::size_t segment = 0; segment + 6 < v.size(); segment += 6) {
        EXPECT_GE(world.WidthBetween(segment, segment + 1),
                  world.WidthBetween(segment + 6, segment + 7) - 1e-4f);
    }
    EXPECT_FLOAT_EQ(v.front().color.a, 1);
    EXPECT_LT(v[last + 2].color.a, 0.1f);
}

TEST(TrailRenderer, ClearAndEmittingOff) {
    TrailWorld world;
    world.Fly(10, 0.1f);
    world.trail.Clear();
    EXPECT_EQ(world.trail.positionCount(), 0);
    world.Frames(1);
    EXPECT_EQ(world.trail.positionCount(), 1) << "starts again where the object is";
    EXPECT_EQ(world.Geometry(), nullptr);

    world.Fly(10, 0.1f);
    // The points are at most 11 frames old here, and five more frames bring them to about 0.27 s,
    // so none expires before the next check. The object meanwhile moves 0.5 units away from the
    // stopped head.
    world.trail.emitting = false;
    const int before = world.trail.positionCount();
    world.Fly(5, 0.1f);
    EXPECT_EQ(world.trail.positionCount(), before) << "no new points";
    EXPECT_LT(world.trail.GetPosition(0).x, world.trail.transform().position().x - 0.4f)
        << "the head stays behind";
    // After 35 frames, about 0.58 s, every point is past its lifetime. With emitting off the head
    // expires too, unlike that of a resting object, which keeps one.
    world.Fly(30, 0.1f);
    EXPECT_EQ(world.trail.positionCount(), 0);
}

TEST(TrailRenderer, SteadyTrailReusesItsVertexList) {
    TrailWorld world;
    // 60 frames are twice the lifetime, so the point count has levelled off and the list has
    // reached its working size. An unchanged data pointer over 120 more frames means it was not
    // reallocated.
    world.Fly(60, 0.05f);
    const GeometryVertex* list = world.trail.vertices().data();
    world.Fly(120, 0.05f);
    EXPECT_EQ(world.trail.vertices().data(), list);
}

TEST(TrailRenderer, DisabledTrailRecordsNothing) {
    TrailWorld world;
    world.Fly(5, 0.1f);
    world.trail.SetEnabled(false);
    world.Fly(5, 0.1f);
    // Five frames of flight while disabled add no points. All of them would still be young enough
    // to survive, so the count stays exactly 5.
    EXPECT_EQ(world.trail.positionCount(), 5);
    world.trail.SetEnabled(true);
    world.Frames(1);
    EXPECT_EQ(world.trail.positionCount(), 1) << "enabling starts a fresh trail at the object";
}
