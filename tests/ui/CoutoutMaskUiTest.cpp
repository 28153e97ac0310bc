/*
 * Checks an image that draws itself everywhere except inside the mask above it. The first test
 * feeds rectangles straight to the static split, which cuts an area into at most four bands around
 * a mask. The second builds real elements, renders a frame and counts the recorded draws, with the
 * mask on and then off.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/ui/RectMask.h"
#include "ui/CoutoutMaskUi.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using QuorvexAstronaut::NS_Core::CoutoutMaskUi;
using TestSupport::UiTestWorld;

namespace {

// Exact comparison is enough here, as the expected values are whole numbers or halves that floats
// hold exactly.
bool Same(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

/// How many times the last frame drew a plain rectangle over `rect`.
int DrawsOver(const UiTestWorld& world, ScreenRect rect) {
    int count = 0;
    for (const NullRenderBackend::Record& record : world.backend->lastFrame()) {
        if (record.kind == NullRenderBackend::Kind::Rect && Same(record.rect, rect)) {
            ++count;
        }
    }
    return count;
}

} // namespace

TEST(CoutoutMaskUi, SplitsTheAreaIntoTheBandsOutsideTheMask) {
    struct Case {
        const char* name;
        ScreenRect mask;
        std::vector<ScreenRect> expected; // above, below, left, right
    };
    // The area spans x 100 to 500 and y 100 to 300, y down. The first mask covers x 200 to 300 and
    // y 150 to 200: the bands above and below take the full width of 400, while the left and right
    // ones are only as high as the mask, 50, so no two bands overlap. The last mask starts at x
    // 500, just where the area ends, so nothing is cut.
    const ScreenRect area{100, 100, 400, 200};
    const Case cases[] = {
        {"a window in the middle leaves four bands",
         {200, 150, 100, 50},
         {{100, 100, 400, 50}, {100, 200, 400, 100}, {100, 150, 100, 50}, {300, 150, 200, 50}}},
        {"a mask over the top-left corner leaves the band below and the one to the right",
         {0, 0, 200, 150},
         {{100, 150, 400, 150}, {200, 100, 300, 50}}},
        {"a mask over everything leaves nothing", {0, 0, 1000, 1000}, {}},
        {"a mask elsewhere leaves the whole area", {600, 100, 50, 50}, {area}},
        {"a mask that only touches the edge leaves the whole area", {500, 100, 50, 50}, {area}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRect bands[4];
        const int count = CoutoutMaskUi::OutsideOf(area, c.mask, bands);
        // Stops here on a wrong count, because the loop below indexes the expected bands by it.
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(Same(bands[i], c.expected[static_cast<std::size_t>(i)])) << "band " << i;
        }
    }
}

TEST(CoutoutMaskUi, UnderAMaskDrawsOnlyAroundIt) {
    UiTestWorld world;
    // The mask: 400 x 200 in the middle of the screen; the veil under it: 800 x 400.
    RectTransform& window =
        world.Element("window", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200});
    window.gameObject().AddComponent<RectMask>();
    RectTransform& veil =
        world.Element("veil", &window.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800, 400});
    veil.gameObject().AddComponent<CoutoutMaskUi>();
    RectTransform& plain = world.Element("plain", &window.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {}, {600, 300});
    plain.gameObject().AddComponent<Image>();
    world.Frames(1);
    // Centred on 1920 x 1080, the veil starts at ((1920 - 800) / 2, (1080 - 400) / 2) = (560,
    // 340). Each of the four draws is recorded with the veil's whole rectangle, not with its
    // band's, so they are counted at one place.
    EXPECT_EQ(DrawsOver(world, {560, 340, 800, 400}), 4) << "once per band around the window";
    EXPECT_EQ(DrawsOver(world, {660, 390, 600, 300}), 1) << "an ordinary image beside it is drawn once";

    window.gameObject().GetComponent<RectMask>()->SetEnabled(false);
    world.Frames(1);
    EXPECT_EQ(DrawsOver(world, {560, 340, 800, 400}), 1) << "without a mask nothing is cut out";
}
