/*
 * Checks that a carousel's jump tween ends when it is cancelled through either of two methods, or
 * when the carousel's object is destroyed. The tests start from a jump caught partway, so a tween
 * still running would show.
 */
#include "support/TestWorld.h"

#include "platform/tween/Tween.h"
#include "ui/ScrollSnap.h"

#include <gtest/gtest.h>

using Platform::Tween;
using QuorvexAstronaut::NS_Core::ScrollSnap;

namespace {

/// The skins carousel with a direct-jump tween running: the panel's x from 0 to -400 in 0.15 s.
struct JumpWorld : TestSupport::TestWorld {
    Platform::GameObject& object = Create("skins carousel");
    ScrollSnap& snap = object.AddComponent<ScrollSnap>();
    float x = 0;

    JumpWorld() {
        // The callback writes to this world's x through the captured pointer, so the world must
        // stay in place while the tween runs.
        snap.moveXTween =
            Tween::Value(0, -400, 0.15f, [this](float value) { x = value; }).SetIgnoreTimeScale();
        Frames(2);
    }
};

TEST(ScrollSnap, CancellingTheTweenStopsThePanelWhereItIs) {
    for (void (ScrollSnap::*cancel)() : {&ScrollSnap::CancelTween, &ScrollSnap::OnCompleteLean}) {
        JumpWorld world;
        const float reached = world.x;
        ASSERT_LT(reached, 0) << "the tween has started";
        ASSERT_GT(reached, -400) << "and not ended";
        (world.snap.*cancel)();
        EXPECT_FALSE(world.snap.moveXTween.IsValid());
        // Far longer than the 0.15 s jump, so a surviving tween would have reached -400.
        world.Frames(20);
        EXPECT_EQ(world.x, reached);
        (world.snap.*cancel)(); // nothing held: nothing to do
    }
}

TEST(ScrollSnap, ADestroyedCarouselLeavesNoTweenRunning) {
    JumpWorld world;
    // The handle is copied out first, because the component holding it goes with the object.
    const Platform::TweenHandle jump = world.snap.moveXTween;
    Platform::Destroy(world.object);
    world.Frames(1);
    EXPECT_FALSE(Tween::IsActive(jump));
}

} // namespace
