/*
 * Checks that vertical finger swipes drop the tab bar's canvas from sorting order 8 to 5 and that
 * horizontal ones raise it from 5 to 8, with other orders and slanted or tiny moves changing
 * nothing. SwipeWorld builds the camera, canvas and detector, and its Swipe plays a touch through
 * the test input one frame at a time. The last test skips the touches and hands directions
 * straight to SwipeDirection.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/render/Camera.h"
#include "ui/MainMenuSwipeDetection.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using QuorvexAstronaut::NS_Core::MainMenuSwipeDetection;
using TestSupport::UiTestWorld;

namespace {

/// The main camera (108 screen pixels a world unit on the 1920x1080 test screen), the tab bar's
/// canvas in front at order 8 and the swipe detector, awake.
struct SwipeWorld : UiTestWorld {
    Camera& camera = Create("main camera").AddComponent<Camera>();
    Canvas& tabs = MakeCanvas(*this, "tabs");
    MainMenuSwipeDetection& swipes = Create("swipes").AddComponent<MainMenuSwipeDetection>();

    SwipeWorld() {
        tabs.sortingOrder = 8;
        swipes.mainMenuTabsCanvas = &tabs;
    }

    /// A finger down at `from`, moved to `to` over three frames, lifted there, and gone.
    void Swipe(Vector2 from, Vector2 to) {
        input().PressTouch(0, from);
        Frames(1);
        for (int step = 1; step <= 3; ++step) {
            // Goes by thirds, so a swipe by (0, 300) from (960, 540) passes y 640, 740 and 840,
            // one frame each. At the last step the fraction is exactly 1, so the finger lifts at
            // `to` itself.
            input().MoveTouch(0, Vector2::Lerp(from, to, static_cast<float>(step) / 3));
            Frames(1);
        }
        input().ReleaseTouch(0);
        Frames(2);
    }
};

constexpr Vector2 kMiddle{960, 540};

TEST(MainMenuSwipeDetection, VerticalSendsTheTabsBehindAndHorizontalBringsThemBack) {
    struct Swiped {
        Vector2 by;
        int order;
    };
    struct Case {
        const char* name;
        int startOrder;
        std::vector<Swiped> swipes;
    };
    // Each swipe starts from the order the one before it left, so a row reads as a sequence. A
    // move of 15 pixels does nothing where one of 40 counts.
    const Case cases[] = {
        {"up, up again, then sideways", 8, {{{0, 300}, 5}, {{0, 300}, 5}, {{-400, 0}, 8}, {{400, 0}, 8}}},
        {"down, then right", 8, {{{0, -300}, 5}, {{400, 0}, 8}}},
        {"slanted swipes count as neither", 8, {{{300, 300}, 8}, {{0, 300}, 5}, {{-300, -300}, 5}}},
        {"a move shorter than the least distance", 8, {{{0, 15}, 8}, {{0, 40}, 5}}},
        {"another order is left alone", 15, {{{0, 300}, 15}, {{400, 0}, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeWorld world;
        world.tabs.sortingOrder = c.startOrder;
        for (const Swiped& s : c.swipes) {
            SCOPED_TRACE(testing::Message() << "swipe by " << s.by.x << ", " << s.by.y);
            world.Swipe(kMiddle, kMiddle + s.by);
            EXPECT_EQ(world.tabs.sortingOrder, s.order);
        }
    }
}

TEST(MainMenuSwipeDetection, ANewTouchIsNoSwipeTowardWhereTheLastOneEnded) {
    SwipeWorld world;
    world.Swipe(kMiddle, kMiddle + Vector2{0, 300});
    ASSERT_EQ(world.tabs.sortingOrder, 5);

    // Held still well to the right of the last swipe's end: a tap, not a leftward swipe.
    world.input().PressTouch(0, kMiddle + Vector2{500, 300});
    // The last swipe ended at (960, 840) and this finger rests at (1460, 840). Measured from the
    // old end, that would be 500 pixels sideways and would raise the order to 8.
    world.Frames(3);
    EXPECT_EQ(world.tabs.sortingOrder, 5);
    world.input().ReleaseTouch(0);
    world.Frames(2);
    EXPECT_EQ(world.tabs.sortingOrder, 5);
}

TEST(MainMenuSwipeDetection, ADirectionCountsWithinTheThresholdOfAnAxis) {
    struct Case {
        Vector2 direction;
        int from;
        int to;
    };
    // An axis component of 0.95 counts and one of 0.8 does not, so the threshold lies between
    // them. The last two rows already have the order their direction leads to, and keep it.
    const Case cases[] = {
        {{0, 1}, 8, 5},  {{0, -1}, 8, 5},        {{0.3f, 0.95f}, 8, 5}, {{0.6f, 0.8f}, 8, 8}, {{1, 0}, 5, 8},
        {{-1, 0}, 5, 8}, {{-0.95f, 0.3f}, 5, 8}, {{-0.8f, 0.6f}, 5, 5}, {{1, 0}, 8, 8},       {{0, 1}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << " at order " << c.from);
        SwipeWorld world;
        world.tabs.sortingOrder = c.from;
        world.swipes.SwipeDirection(c.direction);
        EXPECT_EQ(world.tabs.sortingOrder, c.to);
    }
}

} // namespace
