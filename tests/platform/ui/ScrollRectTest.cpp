/*
 * Drives a scroll view with simulated touches and checks how its content moves: limits at the
 * edges, elastic return, gliding after release, and how it shares touches with buttons.
 * ScrollWorld builds the view, viewport and content; Drag plays a gesture one frame per step. Most
 * tests then read the content's anchored y, which is 0 at the top and grows as the content moves
 * up to show what is further down. For content taller than the view the vertical normalised
 * position runs the other way, 1 at the top and 0 at the bottom.
 */
#include "UiTestWorld.h"

#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

/// A 400 x 400 scroll view centred on the screen (viewport 760..1160 x 340..740) whose content
/// hangs from the viewport's top-left corner.
struct ScrollWorld : UiTestWorld {
    static constexpr Vector2 kCentre{960, 540};
    ScrollRect& scroll;
    RectTransform& viewport;
    RectTransform& content;

    // `anchor` serves as both anchors and as the pivot, so position (0, 0) puts that corner of the
    // content on the same corner of the viewport. The members are initialised in the order they
    // are declared, and each needs the one before it as its parent.
    explicit ScrollWorld(Vector2 contentSize, Vector2 anchor = {0, 1})
        : scroll(Element("scroll", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, kCentre, {400, 400})
                     .gameObject()
                     .AddComponent<ScrollRect>()),
          viewport(Element("viewport", &scroll.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})),
          content(Element("content", &viewport.gameObject(), anchor, anchor, anchor, {}, contentSize)) {
        // The viewport's picture takes the presses between the content's widgets.
        viewport.gameObject().AddComponent<Image>();
        viewport.gameObject().AddComponent<RectMask>();
        scroll.viewport = &viewport;
        scroll.content = &content;
        // Lays the view out once, so tests start from settled rectangles.
        Frames(1);
    }

    /// Presses at `from`, moves by `step` each frame for `steps` frames, then lifts unless told.
    void Drag(Vector2 from, Vector2 step, int steps, bool release = true) {
        // The press, each move and the lift get a frame of their own, so the scroll view sees a
        // gradual drag and not one jump. Without the release the finger stays down, and the caller
        // has to lift touch 0.
        input().PressTouch(0, from);
        Frames(1);
        Vector2 at = from;
        for (int i = 0; i < steps; ++i) {
            at += step;
            input().MoveTouch(0, at);
            Frames(1);
        }
        if (release) {
            input().ReleaseTouch(0);
            Frames(1);
        }
    }
    float y() const { return content.anchoredPosition().y; }
};

} // namespace

TEST(ScrollRect, NormalizedPositionAndContentPositionAgree) {
    struct Case {
        const char* name;
        ScrollRect::MovementType movement;
        Vector2 set;
        // x is minus the horizontal value times 600, and y is (1 - vertical) times 800: {0.5,
        // 0.25} gives (-300, 600). Unrestricted carries the same sum past the ends, so {1.5, -0.5}
        // gives (-900, 1200).
        Vector2 expectedPosition;
        Vector2 expectedRead;
    };
    // 1000 x 1200 content in the 400 x 400 view: 600 px hidden across, 800 px down.
    const Case cases[] = {
        {"left and top", ScrollRect::MovementType::Elastic, {0, 1}, {0, 0}, {0, 1}},
        {"right and bottom", ScrollRect::MovementType::Elastic, {1, 0}, {-600, 800}, {1, 0}},
        {"between", ScrollRect::MovementType::Clamped, {0.5f, 0.25f}, {-300, 600}, {0.5f, 0.25f}},
        {"beyond the ends keeps to them",
         ScrollRect::MovementType::Clamped,
         {1.5f, -0.5f},
         {-600, 800},
         {1, 0}},
        {"unrestricted goes beyond",
         ScrollRect::MovementType::Unrestricted,
         {1.5f, -0.5f},
         {-900, 1200},
         {1.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWorld world({1000, 1200});
        world.scroll.movementType = c.movement;
        world.scroll.SetNormalizedPosition(c.set);
        EXPECT_NEAR(world.content.anchoredPosition().x, c.expectedPosition.x, 1e-3f);
        EXPECT_NEAR(world.content.anchoredPosition().y, c.expectedPosition.y, 1e-3f);

        // The other way: a content position reads back as its normalised position.
        world.content.SetAnchoredPosition({});
        world.content.SetAnchoredPosition(c.expectedPosition);
        EXPECT_NEAR(world.scroll.horizontalNormalizedPosition(), c.expectedRead.x, 1e-5f);
        EXPECT_NEAR(world.scroll.verticalNormalizedPosition(), c.expectedRead.y, 1e-5f);
        world.Frames(2);
        EXPECT_NEAR(world.content.anchoredPosition().y, c.expectedPosition.y, 1e-3f)
            << "nothing moves it at rest";
    }
}

TEST(ScrollRect, ClampedContentStopsAtTheEdges) {
    struct Case {
        const char* name;
        float pointerStep;
        float expectedY;
    };
    // 1200 px of content in 400: anchoredPosition.y runs from 0 (top) to 800 (bottom).
    const Case cases[] = {
        {"pulled down past the top", -30, 0},
        {"pushed up past the bottom", 120, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWorld world({400, 1200});
        world.scroll.movementType = ScrollRect::MovementType::Clamped;
        // Ten steps of 120 px make 1200, well over the 800 px range, so the edge is reached even
        // after the drag threshold.
        world.Drag(ScrollWorld::kCentre, {0, c.pointerStep}, 10, false);
        EXPECT_FLOAT_EQ(world.y(), c.expectedY) << "while dragging";
        world.input().ReleaseTouch(0);
        world.Frames(30);
        EXPECT_FLOAT_EQ(world.y(), c.expectedY) << "after release";
        const float normalized = world.scroll.verticalNormalizedPosition();
        EXPECT_TRUE(normalized >= 0 && normalized <= 1) << normalized;
    }
}

TEST(ScrollRect, ElasticContentGivesWayPastTheEdgeAndSpringsBack) {
    ScrollWorld world({400, 1200});
    bool began = false;
    bool ended = false;
    int valueChanges = 0;
    Vector2 lastValue;
    float highest = 0;
    world.scroll.onBeginDrag = [&began] { began = true; };
    world.scroll.onEndDrag = [&ended] { ended = true; };
    world.scroll.onValueChanged = [&](Vector2 value) {
        ++valueChanges;
        lastValue = value;
        // Above 1 means past the top; the largest value is kept because the content is back at 1
        // by the time it is checked.
        highest = std::max(highest, value.y);
    };
    // Pulled down 200 px past the top (the first 20 px go to the drag threshold).
    world.Drag(ScrollWorld::kCentre, {0, -20}, 10, false);
    EXPECT_TRUE(began);
    EXPECT_LT(world.y(), -10) << "it follows past the edge";
    // Following one to one would give -(200 - 20) = -180, so anything above -179 shows resistance.
    EXPECT_GT(world.y(), -180 + 1) << "but less than the pointer moved";

    world.input().ReleaseTouch(0);
    world.Frames(60);
    EXPECT_TRUE(ended);
    EXPECT_NEAR(world.y(), 0, 0.01f) << "back at the top within a second";
    EXPECT_EQ(world.scroll.velocity(), Vector2{});
    EXPECT_GT(highest, 1) << "reported past the top";
    EXPECT_NEAR(lastValue.y, 1, 1e-4f) << "and back";
    // Counted once the spring has stopped, so any further call would be a notice without movement.
    const int settled = valueChanges;
    world.Frames(5);
    EXPECT_EQ(valueChanges, settled) << "no notices at rest";
    EXPECT_FLOAT_EQ(world.scroll.verticalNormalizedPosition(), 1);
}

TEST(ScrollRect, ScrollByStepsTheWayItSaysAndStopsAtTheEdges) {
    ScrollWorld world({400, 1200});
    world.scroll.ScrollBy({0, -2});
    EXPECT_FLOAT_EQ(world.y(), 2 * world.scroll.scrollSensitivity) << "showing what is below";
    // Five steps up after two down would end three steps past the top, yet the position is 0 at
    // once, without a frame to spring back.
    world.scroll.ScrollBy({0, 5});
    EXPECT_FLOAT_EQ(world.y(), 0) << "showing what is above, up to the top";
}

TEST(ScrollRect, InertiaGlidesOnAfterReleaseOnUnscaledTimeAndStops) {
    struct Case {
        bool inertia;
        bool glides;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.inertia ? "with inertia" : "without inertia");
        // 6000 px of content leave 5600 to scroll, enough for the glide to die out before it meets
        // the edge.
        ScrollWorld world({400, 6000});
        world.scroll.inertia = c.inertia;
        // A paused game: the menu still moves.
        Time::SetTimeScale(0);
        // 15 steps of 20 px are 300, or about 280 after the threshold, hence the check for more
        // than 200.
        world.Drag(ScrollWorld::kCentre, {0, 20}, 15);
        const float released = world.y();
        EXPECT_GT(released, 200);
        world.Frames(5);
        if (c.glides) {
            EXPECT_GT(world.y(), released + 10) << "keeps moving the way it was flung";
            EXPECT_GT(world.scroll.velocity().y, 0);
        } else {
            EXPECT_FLOAT_EQ(world.y(), released);
        }
        world.Frames(600);
        // Compared with exactly zero: the velocity must be cut off at some point, not just shrink
        // for ever.
        EXPECT_EQ(world.scroll.velocity(), Vector2{}) << "the glide decays to a stop";
        const float settled = world.y();
        EXPECT_LT(settled, 5600) << "stopped before the bottom edge";
        world.Frames(10);
        EXPECT_FLOAT_EQ(world.y(), settled);
    }
}

TEST(ScrollRect, DraggingOverAButtonInTheContentDoesNotClickIt) {
    ScrollWorld world({400, 1200});
    int clicks = 0;
    // A row near the top of the content (its bottom-left is at 760, -460), across the view's middle.
    Image& row = world.Box("row", {200, 1000}, {400, 100}, &world.content.gameObject());
    row.gameObject().AddComponent<Button>().AddListener([&clicks] { ++clicks; });
    world.Frames(1);
    world.Tap(ScrollWorld::kCentre);
    ASSERT_EQ(clicks, 1) << "a tap clicks it";

    // The finger rises 100 px and the row about 80, so the lift still happens over the button.
    // Only the drag itself can keep it from counting as a click.
    world.Drag(ScrollWorld::kCentre, {0, 20}, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(world.y(), 50) << "the drag went to the list";
}

TEST(ScrollRect, ContentSmallerThanTheViewStaysAtTheStart) {
    struct Case {
        const char* name;
        Vector2 anchor;
    };
    const Case cases[] = {{"hung from the top", {0, 1}}, {"hung from the bottom", {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWorld world({400, 200}, c.anchor);
        // Asks for the bottom, but with nothing hidden there is only one resting place, the top.
        // The content hung from the bottom has to move up by 400 - 200 = 200 to get there.
        world.scroll.SetVerticalNormalizedPosition(0);
        EXPECT_NEAR(world.scroll.GetContentBounds().max.y, world.scroll.GetViewportBounds().max.y, 1e-3f)
            << "its top on the view's top";
        EXPECT_FLOAT_EQ(world.scroll.verticalNormalizedPosition(), 1);
        const float start = world.y();

        world.Drag(ScrollWorld::kCentre, {0, 20}, 8);
        world.Frames(60);
        EXPECT_NEAR(world.y(), start, 0.01f) << "pushed away, it springs back to the start";
    }
}

TEST(ScrollRect, ATapOnAButtonInAFlungListStopsTheList) {
    ScrollWorld world({400, 6000});
    // As large as the content, so a press meets the button however far the list has glided.
    Image& row = world.Box("row", {200, 3000}, {400, 6000}, &world.content.gameObject());
    row.gameObject().AddComponent<Button>();
    world.Drag(ScrollWorld::kCentre, {0, 20}, 15);
    ASSERT_GT(world.scroll.velocity().y, 0) << "flung";
    // The press alone has to stop the glide, though it lands on the button and is not lifted.
    world.input().PressTouch(0, ScrollWorld::kCentre);
    world.Frames(1);
    EXPECT_EQ(world.scroll.velocity(), Vector2{});
}
