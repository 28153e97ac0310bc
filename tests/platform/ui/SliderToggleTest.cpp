/*
 * Drives sliders and toggles through simulated touches and a confirm key, then checks the
 * resulting values, visuals and notices. Two fixtures build the widgets by hand on a 1920 x 1080
 * canvas and record what their callbacks report. Input takes effect when a frame runs, so a test
 * sends a touch or key, runs a frame and then reads the state. Calls made directly on a widget are
 * checked at once, with no frame between. The group tests cover which toggle stays on and what
 * remains when a member or the group itself is destroyed.
 */
#include "UiTestWorld.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

/// A slider centred on the screen, with a fill and a handle as its children.
struct SliderWorld : UiTestWorld {
    static constexpr Vector2 kCentre{960, 540};
    Slider& slider;
    RectTransform& fill;
    RectTransform& handle;
    std::vector<float> changes;

    // The members must stay declared in this order: `fill` and `handle` are created as children of
    // the slider's object, so `slider` has to be bound first.
    SliderWorld(Slider::Direction direction, Vector2 size)
        : slider(Box("slider", kCentre, size).gameObject().AddComponent<Slider>()),
          fill(*Box("fill", {}, {}, &slider.gameObject()).rect()),
          handle(*Box("handle", {}, {40, 40}, &slider.gameObject()).rect()) {
        // With no size of its own, the fill gets its extent from its anchors alone. That is why
        // the tests can read the shown fraction straight from them.
        fill.SetAnchors({0, 0}, {0, 1});
        fill.SetSizeDelta({});
        fill.SetPivot({0, 0});
        // The children lie over the slider's box, so they are taken out of hit testing and a press
        // there is left to the slider.
        fill.gameObject().GetComponent<Image>()->raycastTarget = false;
        handle.gameObject().GetComponent<Image>()->raycastTarget = false;
        slider.direction = direction;
        slider.fillRect = &fill;
        slider.handleRect = &handle;
        // The callback holds `this`, so a world must stay where it was built and not be copied or
        // moved.
        slider.onValueChanged = [this](float value) { changes.push_back(value); };
        Frames(1);
    }
};

/// Toggles in a row, each with a check mark child, counting their notices.
struct ToggleWorld : UiTestWorld {
    std::vector<Toggle*> toggles;
    std::vector<int> notices;

    // The check mark's centre {50, 50} is measured from the toggle's bottom left corner, which is
    // the middle of the 100 x 100 box.
    Toggle& AddToggle(Vector2 centre) {
        auto& toggle = Box("toggle", centre, {100, 100}).gameObject().AddComponent<Toggle>();
        Image& check = Box("check", {50, 50}, {60, 60}, &toggle.gameObject());
        check.raycastTarget = false;
        toggle.graphic = &check;
        const int index = static_cast<int>(toggles.size());
        notices.push_back(0);
        // The index is captured by value and looked up on each call, because `notices` may
        // reallocate as more toggles are added.
        toggle.onValueChanged = [this, index](bool) { ++notices[static_cast<std::size_t>(index)]; };
        toggles.push_back(&toggle);
        return toggle;
    }
    // Centres lie at x 300, 500 and 700, so boxes 100 wide leave gaps of 100 and a tap hits one
    // toggle at most.
    static Vector2 Centre(int index) { return {300.0f + 200.0f * static_cast<float>(index), 540}; }
    // Reads through the stored pointers, which are not removed when a toggle is destroyed, so call
    // it only while all added toggles live.
    std::vector<bool> States() const {
        std::vector<bool> states;
        for (const Toggle* toggle : toggles) {
            states.push_back(toggle->isOn());
        }
        return states;
    }
};

} // namespace

TEST(Slider, PressSetsTheValueFromThePointerPosition) {
    struct Case {
        const char* name;
        Slider::Direction direction;
        float min, max;
        bool wholeNumbers;
        Vector2 press;
        float expectedValue;
        float expectedFill;
    };
    // Across: 1000 px from x 460 to 1460. Upwards: 800 px from y 140 to 940.
    const Case cases[] = {
        {"a quarter across", Slider::Direction::LeftToRight, 0, 1, false, {710, 540}, 0.25f, 0.25f},
        {"a range of its own", Slider::Direction::LeftToRight, -10, 10, false, {1210, 540}, 5, 0.75f},
        {"whole numbers round", Slider::Direction::LeftToRight, 0, 10, true, {743, 540}, 3, 0.3f},
        {"upwards", Slider::Direction::BottomToTop, 0, 1, false, {960, 340}, 0.25f, 0.25f},
    };
    // Each expectation follows from the press: 710 is (710 - 460) / 1000 = 0.25, and 1210 is 0.75
    // of the way, so -10 + 0.75 * 20 = 5. Pressing 743 gives 2.83, which rounds to 3, and the fill
    // shows the rounded 0.3 rather than 0.283.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool across = c.direction == Slider::Direction::LeftToRight;
        SliderWorld world(c.direction, across ? Vector2{1000, 60} : Vector2{60, 800});
        world.slider.SetMinValue(c.min);
        world.slider.SetMaxValue(c.max);
        world.slider.SetWholeNumbers(c.wholeNumbers);
        // Drops any notices from the set-up calls, so the count below belongs to the tap alone:
        // one for the press, none for the release at the same point.
        world.changes.clear();
        world.Tap(c.press);
        EXPECT_NEAR(world.slider.value(), c.expectedValue, 1e-4f);
        EXPECT_EQ(world.changes.size(), 1u);
        const float fillEnd = across ? world.fill.anchorMax().x : world.fill.anchorMax().y;
        const float fillStart = across ? world.fill.anchorMin().x : world.fill.anchorMin().y;
        EXPECT_NEAR(fillEnd, c.expectedFill, 1e-4f);
        EXPECT_FLOAT_EQ(fillStart, 0);
        EXPECT_NEAR(across ? world.handle.anchorMin().x : world.handle.anchorMin().y, c.expectedFill, 1e-4f);
    }
}

TEST(Slider, DragFollowsThePointerAndStopsAtTheEnds) {
    SliderWorld world(Slider::Direction::LeftToRight, {1000, 60});
    world.slider.SetMaxValue(4);
    world.slider.SetWholeNumbers(true);
    // At x 470 the raw value is 0.04, which rounds to 0 and so gives no notice.
    world.input().PressTouch(0, {470, 540});
    world.Frames(1);
    // The rounded value changes at x 600, 850, 1100 and 1350, where the raw values are 0.56, 1.56,
    // 2.56 and 3.56. Moves beyond x 1460 are held at 4 and add nothing.
    for (float x = 500; x <= 1700; x += 50) {
        world.input().MoveTouch(0, {x, 540});
        world.Frames(1);
    }
    world.input().ReleaseTouch(0);
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.slider.value(), 4) << "past the end it stays at the maximum";
    EXPECT_EQ(world.changes, (std::vector<float>{1, 2, 3, 4})) << "one notice per whole step";
}

TEST(Toggle, ClickAndConfirmFlipItAndShowTheCheckMark) {
    ToggleWorld world;
    Toggle& toggle = world.AddToggle(ToggleWorld::Centre(0));
    world.Frames(1);
    EXPECT_FALSE(toggle.graphic->enabled());

    world.Tap(ToggleWorld::Centre(0));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.graphic->enabled());

    // The confirm key acts on the selected widget, so the toggle has to be selected first.
    toggle.Select();
    world.input().PressAction(Action::Confirm);
    world.Frames(1);
    world.input().ReleaseAction(Action::Confirm);
    world.Frames(1);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(toggle.graphic->enabled());
    EXPECT_EQ(world.notices[0], 2);

    // The silent call does the switching on, so the second call finds nothing to change. The check
    // mark must still follow the silent change.
    toggle.SetIsOnWithoutNotify(true);
    toggle.SetIsOn(true);
    EXPECT_TRUE(toggle.graphic->enabled());
    EXPECT_EQ(world.notices[0], 2) << "no notice without a change or when told not to";

    toggle.SetInteractable(false);
    world.Tap(ToggleWorld::Centre(0));
    EXPECT_TRUE(toggle.isOn()) << "not interactable";
}

TEST(ToggleGroup, KeepsAtMostOneOn) {
    struct Case {
        bool allowSwitchOff;
        std::vector<bool> atStart;
        std::vector<bool> afterClickingTheOneOn;
    };
    const Case cases[] = {
        {false, {true, false, false}, {false, false, true}},
        {true, {false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowSwitchOff ? "may switch off" : "one always on");
        ToggleWorld world;
        // A group that may not switch off turns its first toggle on by itself, as the first case's
        // `atStart` shows.
        auto& group = world.Create("group", &world.canvas.gameObject()).AddComponent<ToggleGroup>();
        group.allowSwitchOff = c.allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            world.AddToggle(ToggleWorld::Centre(i)).SetGroup(&group);
        }
        world.Frames(1);
        EXPECT_EQ(world.States(), c.atStart);

        world.Tap(ToggleWorld::Centre(1));
        EXPECT_EQ(world.States(), (std::vector<bool>{false, true, false}));
        // Switching on from code must turn the others off at once; no frame runs before the states
        // are read.
        world.toggles[2]->SetIsOn(true);
        EXPECT_EQ(world.States(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(group.ActiveToggle(), world.toggles[2]);
        world.Tap(ToggleWorld::Centre(2));
        EXPECT_EQ(world.States(), c.afterClickingTheOneOn);
    }
}

TEST(ToggleGroup, EitherMayGoFirst) {
    ToggleWorld world;
    auto& group = world.Create("group", &world.canvas.gameObject()).AddComponent<ToggleGroup>();
    Toggle& first = world.AddToggle(ToggleWorld::Centre(0));
    Toggle& second = world.AddToggle(ToggleWorld::Centre(1));
    first.SetGroup(&group);
    second.SetGroup(&group);
    world.Frames(1);
    // From here `second` and its entry in `toggles` must not be used, which is why the checks go
    // through `first` and `group`.
    world.scene.DestroyNow(second.gameObject());
    EXPECT_EQ(group.toggles().size(), 1u);
    // Destroying the group must clear the pointer its remaining member holds; otherwise the
    // `SetIsOn` call below would reach a dead group.
    world.scene.DestroyNow(group.gameObject());
    EXPECT_EQ(first.group(), nullptr);
    first.SetIsOn(false);
    EXPECT_FALSE(first.isOn()) << "alone again, it switches off";
}
