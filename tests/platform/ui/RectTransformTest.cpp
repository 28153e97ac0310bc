/*
 * Checks where rectangles end up from their anchors, pivots, sizes and scales, and how the canvas
 * maps its reference resolution to the screen, when it lays out and in which order canvases are
 * drawn. The geometry tests build elements, run a frame and compare world corners in canvas units.
 * The canvas tests read the scale directly, count layout passes across frames or inspect the last
 * frame the backend received. Counts are compared with a value taken after the first frames, since
 * building the screen costs passes too.
 */
#include "UiTestWorld.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {
// Corner 0 is the lower left and corner 2 the upper right; for an unrotated rectangle these two
// settle the rest.
void ExpectCorners(const RectTransform& rect, Vector2 min, Vector2 max) {
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, min.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, min.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, max.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, max.y, 1e-3f);
}
} // namespace

TEST(RectTransform, AnchorsAndPivotsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        // The position is the offset of the pivot from the anchor, and sizeDelta is added to the
        // span between the anchors. Anchors on one point span nothing, so sizeDelta is the size
        // itself; stretched over the 1000 x 500 parent, -20 gives 980 x 480. With the top-right
        // anchor at (1100, 700), the offset (-10, -20) puts the pivot at (1090, 680).
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector2 expectedMin, expectedMax;
    };
    // The parent: 1000 x 500 with its bottom-left corner at (100, 200) of the canvas.
    const Case cases[] = {
        {"centred, pivot in the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {500, 400}, {700, 500}},
        {"pivot at the bottom left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {600, 450}, {800, 550}},
        {"pivot at the top right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {200, 100}, {400, 350}, {600, 450}},
        {"top-right anchor with an offset", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 50}, {1040, 630}, {1090, 680}},
        {"stretched, inset by 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 210}, {1090, 690}},
        {"stretched across, fixed height at the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {100, 205}, {1100, 285}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestWorld world;
        RectTransform& parent = world.Element("parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {1000, 500});
        RectTransform& child = world.Element("child", &parent.gameObject(), c.anchorMin, c.anchorMax, c.pivot,
                                             c.position, c.sizeDelta);
        world.Frames(1);
        ExpectCorners(child, c.expectedMin, c.expectedMax);
    }
}

TEST(RectTransform, NestedScalesMultiplyAboutEachPivot) {
    UiTestWorld world;
    RectTransform& panel = world.Element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    panel.transform().SetLocalScale({2, 2, 1});
    RectTransform& badge = world.Element("badge", &panel.gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    badge.transform().SetLocalScale({0.5f, 0.5f, 1});
    world.Frames(1);
    // The panel doubles about the screen centre (960, 540): 800 x 400. Its top-right corner is at
    // (1360, 740); the badge, 20 px at half and double scale, stays 20 px there.
    ExpectCorners(panel, {560, 340}, {1360, 740});
    ExpectCorners(badge, {1350, 730}, {1370, 750});
    // This point lies outside the panel, whose corner is at (1360, 740), so the test goes by the
    // badge's own scaled rectangle and not by its parent's.
    EXPECT_TRUE(badge.ContainsCanvasPoint({1365, 745}));
    EXPECT_FALSE(badge.ContainsCanvasPoint({1375, 745}));
}

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        TextSize screen;
        // Weighs the width ratio (0) against the height ratio (1) in log space. For 2400 x 1080
        // the ratios are 1.25 and 1, and halfway is the square root of 1.25 = 1.118.
        float match;
        float expectedScale;
        // Takes the smaller ratio instead: 1024 x 768 has 0.533 and 0.711, so 0.533. Cases that
        // leave it out get false.
        bool expand = false;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},
        {{960, 540}, 0.5f, 0.5f},
        {{1280, 1080}, 0.0f, 1280.0f / 1920.0f}, // matching width
        {{1280, 1080}, 1.0f, 1.0f},              // matching height
        {{2400, 1080}, 0.5f, 1.1180340f},        // a tall phone: halfway in log space
        // Expanding: the whole reference rectangle fits, whatever the shape.
        {{2560, 1080}, 0.5f, 1.0f, true},               // ultra-wide: room at the sides
        {{1080, 1920}, 0.5f, 1080.0f / 1920.0f, true},  // a phone held upright: room above and below
        {{1024, 768}, 0.5f, 1024.0f / 1920.0f, true},   // 4:3
        {{3840, 2160}, 0.5f, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " match " << c.match);
        UiTestWorld world(c.screen);
        world.canvas.matchWidthOrHeight = c.match;
        world.canvas.expand = c.expand;
        // No frame has run since the fields were set, so the scale has to follow them at once.
        EXPECT_NEAR(world.canvas.scaleFactor(), c.expectedScale, 1e-4f);
        // The canvas is the screen divided by the scale: 1080 px at 0.5625 make 1920 units.
        EXPECT_NEAR(world.canvas.size().x * c.expectedScale, static_cast<float>(c.screen.width), 0.01f);
        if (c.expand) {
            EXPECT_GE(world.canvas.size().x, 1920 - 0.01f);
            EXPECT_GE(world.canvas.size().y, 1080 - 0.01f);
        }
    }
}

TEST(Canvas, LaysOutOnlyWhenSomethingChanged) {
    UiTestWorld world;
    // Stretched over the whole canvas, so a change of the canvas size would change the box too.
    RectTransform& box = world.Element("box", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    world.Frames(2);
    const std::uint64_t settled = world.canvas.layoutPasses();
    world.Frames(10);
    EXPECT_EQ(world.canvas.layoutPasses(), settled) << "a steady screen lays out nothing";
    box.SetSizeDelta({-100, -100});
    world.Frames(3);
    EXPECT_EQ(world.canvas.layoutPasses(), settled + 1);
    // Both ratios become 2/3, so the canvas stays 1920 x 1080 units and only the scale changes.
    world.backend->SetOutputSize({1280, 720});
    world.Frames(1);
    EXPECT_EQ(world.canvas.layoutPasses(), settled + 1) << "the same aspect: the same reference size";
    // The ratios now differ, 0.667 and 0.948, so the canvas size changes in at least one
    // direction.
    world.backend->SetOutputSize({1280, 1024});
    world.Frames(1);
    EXPECT_EQ(world.canvas.layoutPasses(), settled + 2) << "a new aspect lays out again";
}

TEST(Canvas, ChangingTheSortingOrderRedrawsInTheNewOrder) {
    UiTestWorld world;
    world.Box("back", {100, 100}, {50, 50}).color = Color::FromHex(0x0000FFFF);
    Canvas& popup = UiTestWorld::MakeCanvas(world, "popup");
    popup.sortingOrder = 1;
    world.Box("front", {100, 100}, {50, 50}, &popup.gameObject()).color = Color::FromHex(0xFF0000FF);
    world.Frames(2);
    // Stops here unless both boxes were drawn; the checks below index the second entry, which is
    // the one painted last and so on top.
    ASSERT_EQ(world.backend->lastFrame().size(), 2u);
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[1].color.r, 1) << "the popup on top";

    popup.sortingOrder = -1;
    // Only the field is written, and the canvases have to notice it themselves.
    world.Frames(2);
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[1].color.b, 1) << "now behind the first canvas";
}
