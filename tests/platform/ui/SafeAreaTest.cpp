/*
 * Checks that a SafeArea component fits its rectangle to the usable part of the screen and follows
 * later changes. The safe rectangle is given in pixels from the top left, while the results are
 * compared in pixels from the bottom left, so the expected values flip y.
 */
#include "UiTestWorld.h"

#include "platform/ui/SafeArea.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

/// The safe rectangle is process-wide: every test leaves it as the whole screen.
struct WholeScreenAfterwards {
    // An empty rectangle stands for the whole screen. As a destructor this also runs when a test
    // returns early.
    ~WholeScreenAfterwards() { SafeArea::SetScreenSafeArea({}); }
};

struct Screen : UiTestWorld {
    RectTransform& root;

    // Starts with an offset and size that are wrong on purpose, so the component must clear both
    // and not just move the anchors.
    explicit Screen(TextSize size)
        : UiTestWorld(size),
          root(Element("safe", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {50, 50})) {
        root.gameObject().AddComponent<SafeArea>();
    }
    /// The root's rectangle in screen pixels, y up.
    void ExpectPixels(Vector2 min, Vector2 max) {
        Vector2 corners[4];
        root.GetWorldCorners(corners);
        // Corners come in canvas units; multiplying by the scale turns them into pixels.
        const float scale = canvas.scaleFactor();
        EXPECT_NEAR(corners[0].x * scale, min.x, 0.01f);
        EXPECT_NEAR(corners[0].y * scale, min.y, 0.01f);
        EXPECT_NEAR(corners[2].x * scale, max.x, 0.01f);
        EXPECT_NEAR(corners[2].y * scale, max.y, 0.01f);
    }
};

} // namespace

TEST(SafeArea, AnchorsTheRectangleToTheSafePartOfTheScreen) {
    const WholeScreenAfterwards reset;
    struct Case {
        const char* name;
        TextSize screen;
        // Position, then size: {0, 96, 1080, 2270} on a 2400 px high screen has its top at 2400 -
        // 96 = 2304 and its bottom at 2400 - 2366 = 34. Clamping moves edges, not the rectangle:
        // {-50, -20, 2000, 1000} keeps its bottom at 1080 - 980 = 100.
        ScreenRect safe;                  // pixels, top-left origin
        Vector2 expectedMin, expectedMax; // pixels, bottom-left origin
    };
    const Case cases[] = {
        {"nothing set: the whole screen", {1920, 1080}, {}, {0, 0}, {1920, 1080}},
        {"landscape notch on the left, home bar below",
         {2400, 1080},
         {88, 0, 2224, 1040},
         {88, 40},
         {2312, 1080}},
        {"portrait notch on top", {1080, 2400}, {0, 96, 1080, 2270}, {0, 34}, {1080, 2304}},
        {"a rectangle past the screen is clamped to it",
         {1920, 1080},
         {-50, -20, 2000, 1000},
         {0, 100},
         {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeArea::SetScreenSafeArea(c.safe);
        Screen world(c.screen);
        world.Frames(1);
        world.ExpectPixels(c.expectedMin, c.expectedMax);
        EXPECT_EQ(world.root.sizeDelta(), Vector2{}) << "no offsets left from before";
        EXPECT_EQ(world.root.anchoredPosition(), Vector2{});
    }
}

TEST(SafeArea, FollowsChangesOfTheSafeRectangleAndTheScreen) {
    const WholeScreenAfterwards reset;
    Screen world({2400, 1080});
    world.Frames(2);
    world.ExpectPixels({0, 0}, {2400, 1080});
    const std::uint64_t settled = world.canvas.layoutPasses();
    world.Frames(5);
    EXPECT_EQ(world.canvas.layoutPasses(), settled) << "an unchanged safe area marks nothing";

    SafeArea::SetScreenSafeArea({100, 0, 2200, 1080});
    world.Frames(1);
    world.ExpectPixels({100, 0}, {2300, 1080});

    // Turned to portrait: the same pixels are other fractions of the new screen.
    world.backend->SetOutputSize({1080, 2400});
    SafeArea::SetScreenSafeArea({0, 100, 1080, 2300});
    // Screen and safe rectangle changed together, and one frame has to take in both.
    world.Frames(1);
    world.ExpectPixels({0, 0}, {1080, 2300});
    const std::uint64_t afterTurn = world.canvas.layoutPasses();
    world.Frames(5);
    EXPECT_EQ(world.canvas.layoutPasses(), afterTurn);
}
