/*
 * Checks that a component added to a UI element refits it to the part of the screen that notches
 * and bars leave free. A test sets the engine's safe rectangle, builds a world, adds the
 * component, runs a frame and compares the resulting corners in pixels. The rectangle has to be
 * set first, because the fit is made once, as the component wakes. Input rectangles count y from
 * the top and results from the bottom, so expected y values are flipped.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/ui/SafeArea.h"
#include "ui/SafeArea.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;
using GameSafeArea = QuorvexAstronaut::NS_Core::SafeArea;

namespace {

/// The engine's safe rectangle is process-wide: every test leaves it as the whole screen.
struct WholeScreenAfterwards {
    // Being a destructor, this runs however the test is left; an empty rectangle stands for the
    // whole screen.
    ~WholeScreenAfterwards() { Platform::SafeArea::SetScreenSafeArea({}); }
};

// Corner 0 is the bottom left and corner 2 the top right; the canvas scale turns canvas units into
// pixels.
void ExpectPixels(const UiTestWorld& world, const RectTransform& rect, Vector2 min, Vector2 max) {
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    const float scale = world.canvas.scaleFactor();
    EXPECT_NEAR(corners[0].x * scale, min.x, 0.01f);
    EXPECT_NEAR(corners[0].y * scale, min.y, 0.01f);
    EXPECT_NEAR(corners[2].x * scale, max.x, 0.01f);
    EXPECT_NEAR(corners[2].y * scale, max.y, 0.01f);
}

} // namespace

TEST(SafeArea, FitsTheRectangleToTheUncoveredPartOfTheScreen) {
    const WholeScreenAfterwards reset;
    struct Case {
        const char* name;
        TextSize screen;
        ScreenRect safe; // pixels, top-left origin
        Vector2 minAnchor, maxAnchor;
        Vector2 minPixels, maxPixels; // bottom-left origin
    };
    // In the first case the bottom gap is 1080 - 0 - 1040 = 40 and the right edge is 88 + 2224 =
    // 2312; dividing by the screen size gives the anchors.
    const Case cases[] = {
        {"a notch on the left and a home bar below",
         {2400, 1080},
         {88, 0, 2224, 1040},
         {88.0f / 2400, 40.0f / 1080},
         {2312.0f / 2400, 1},
         {88, 40},
         {2312, 1080}},
        {"a portrait notch on top",
         {1080, 2400},
         {0, 96, 1080, 2270},
         {0, 34.0f / 2400},
         {1, 2304.0f / 2400},
         {0, 34},
         {1080, 2304}},
        {"nothing reported: the whole screen", {1920, 1080}, {}, {0, 0}, {1, 1}, {0, 0}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::SafeArea::SetScreenSafeArea(c.safe);
        UiTestWorld world(c.screen);
        // Offsets and anchors of its own that the fit must replace.
        RectTransform& rect =
            world.Element("safe", nullptr, {0.2f, 0.3f}, {0.6f, 0.7f}, {0.5f, 0.5f}, {13, -9}, {40, 25});
        auto& safeArea = rect.gameObject().AddComponent<GameSafeArea>();
        world.Frames(1);
        EXPECT_EQ(safeArea.rectTransform, &rect);
        EXPECT_NEAR(safeArea.minAnchor.x, c.minAnchor.x, 1e-5f);
        EXPECT_NEAR(safeArea.minAnchor.y, c.minAnchor.y, 1e-5f);
        EXPECT_NEAR(safeArea.maxAnchor.x, c.maxAnchor.x, 1e-5f);
        EXPECT_NEAR(safeArea.maxAnchor.y, c.maxAnchor.y, 1e-5f);
        EXPECT_EQ(rect.anchorMin(), safeArea.minAnchor);
        EXPECT_EQ(rect.anchorMax(), safeArea.maxAnchor);
        // With no size or position offset left, the edges lie exactly on the anchors, whatever the
        // pivot.
        EXPECT_EQ(rect.sizeDelta(), Vector2{});
        EXPECT_EQ(rect.anchoredPosition(), Vector2{});
        ExpectPixels(world, rect, c.minPixels, c.maxPixels);
    }
}

TEST(SafeArea, FitsOnceWhenItWakes) {
    const WholeScreenAfterwards reset;
    Platform::SafeArea::SetScreenSafeArea({88, 0, 2224, 1040});
    UiTestWorld world({2400, 1080});
    RectTransform& rect = world.Element("safe", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    rect.gameObject().AddComponent<GameSafeArea>();
    world.Frames(1);
    // The whole screen becomes free while the component lives, yet the first fit must still stand
    // three frames later.
    Platform::SafeArea::SetScreenSafeArea({});
    world.Frames(3);
    ExpectPixels(world, rect, {88, 40}, {2312, 1080});
}
