/*
 * Drives touches and menu actions through the input layer and checks which widget reacts, along
 * with the group settings that dim or lock widgets. Input is queued first and handled when a frame
 * runs, so a press and its release are given separate frames where the state between them matters.
 * Pointer tests cover overlap, masks, groups and canvas order; key tests cover selection,
 * confirming and the Back action. Click listeners write to local or fixture counters, and these
 * show where the event ended up.
 */
#include "UiTestWorld.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

/// Two overlapping buttons ("under" added first, "over" on top of it), each counting clicks.
struct Buttons : UiTestWorld {
    int underClicks = 0;
    int overClicks = 0;
    Button& under;
    Button& over;

    Buttons()
        : under(MakeButton("under", {500, 500}, underClicks)),
          over(MakeButton("over", {560, 500}, overClicks)) {}

    // The listener keeps a reference to `counter`, so the counter has to stay in place for as long
    // as the button can be clicked.
    Button& MakeButton(const char* name, Vector2 centre, int& counter, GameObject* parent = nullptr) {
        Image& image = Box(name, centre, {200, 100}, parent);
        auto& button = image.gameObject().AddComponent<Button>();
        button.AddListener([&counter] { ++counter; });
        return button;
    }
};

} // namespace

TEST(EventSystem, ClickGoesToTheTopMostWidget) {
    struct Case {
        const char* name;
        Vector2 tap;
        int under;
        int over;
    };
    const Case cases[] = {
        {"where both overlap", {530, 500}, 0, 1},
        {"only the lower one", {420, 500}, 1, 0},
        {"only the upper one", {640, 500}, 0, 1},
        {"neither", {900, 900}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buttons world;
        world.Frames(1);
        world.Tap(c.tap);
        EXPECT_EQ(world.underClicks, c.under);
        EXPECT_EQ(world.overClicks, c.over);
    }
}

// Each case taps (530, 500), inside the overlap. A widget that is not interactable still catches
// the tap and swallows it, whereas one that is inactive or blocks no raycasts lets it through to
// the button below. The setup runs before the first frame, so the tap meets the finished state.
TEST(EventSystem, BlockedRoutesGiveNoClick) {
    struct Case {
        const char* name;
        void (*setUp)(Buttons&);
        int under;
        int over;
    };
    const Case cases[] = {
        {"raycaster switched off", [](Buttons& w) { w.canvas.raycasterEnabled = false; }, 0, 0},
        {"upper one in a group that blocks no raycasts: the lower one gets it",
         [](Buttons& w) { w.over.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; }, 1, 0},
        {"upper one in a non-interactable group: swallowed",
         [](Buttons& w) { w.over.gameObject().AddComponent<CanvasGroup>().interactable = false; }, 0, 0},
        {"upper one not interactable itself", [](Buttons& w) { w.over.SetInteractable(false); }, 0, 0},
        {"upper one switched off", [](Buttons& w) { w.over.gameObject().SetActive(false); }, 1, 0},
        {"a higher canvas covers both",
         [](Buttons& w) {
             // The cover is a plain image without a button, spanning 200..800 both ways. Its
             // higher sorting order alone is enough to keep the tap from the buttons.
             Canvas& top = UiTestWorld::MakeCanvas(w, "popup");
             top.sortingOrder = 5;
             w.Box("cover", {500, 500}, {600, 600}, &top.gameObject());
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buttons world;
        c.setUp(world);
        world.Frames(1);
        world.Tap({530, 500});
        EXPECT_EQ(world.underClicks, c.under);
        EXPECT_EQ(world.overClicks, c.over);
    }
}

TEST(EventSystem, AMaskedOutWidgetCannotBeHit) {
    UiTestWorld world;
    Image& viewport = world.Box("viewport", {500, 500}, {200, 200});
    viewport.gameObject().AddComponent<RectMask>();
    int clicks = 0;
    Image& row = world.Box("row", {200, 300}, {800, 100}, &viewport.gameObject());
    row.gameObject().AddComponent<Button>().AddListener([&clicks] { ++clicks; });
    // The row hangs from the viewport's bottom-left corner (400, 400) with its centre at (600, 700),
    // above the viewport (400..600 x 400..600): a tap on its centre is masked away.
    world.Frames(1);
    Vector2 corners[4];
    row.rect()->GetWorldCorners(corners);
    world.Tap({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    EXPECT_EQ(clicks, 0);
    // Local (100, 100) is the viewport's middle, (500, 500) on screen. The second tap shows that
    // the button works, so the first was stopped by the mask.
    row.rect()->SetAnchoredPosition({100, 100});
    world.Frames(1);
    world.Tap({500, 500});
    EXPECT_EQ(clicks, 1) << "moved inside the viewport it takes taps";
}

// The touch goes down on the part of `over` that `under` does not cover, and leaves before it is
// released. Each step gets its own frame so that the pressed state can be seen and the move is
// handled before the release.
TEST(EventSystem, PressShowsThePressedStateAndDraggingOffCancelsTheClick) {
    Buttons world;
    world.Frames(1);
    world.input().PressTouch(0, {640, 500});
    world.Frames(1);
    EXPECT_EQ(world.over.state(), Selectable::State::Pressed);
    world.input().MoveTouch(0, {1200, 900});
    world.Frames(1);
    world.input().ReleaseTouch(0);
    world.Frames(1);
    EXPECT_EQ(world.overClicks, 0) << "released elsewhere";
    EXPECT_EQ(world.over.state(), Selectable::State::Normal);
}

TEST(CanvasGroup, AlphaMultipliesDownAndLocksInherit) {
    UiTestWorld world;
    Image& panel = world.Box("panel", {960, 540}, {800, 600});
    auto& outer = panel.gameObject().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    Image& inner = world.Box("inner", {100, 100}, {100, 100}, &panel.gameObject());
    auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    inner.color.a = 0.8f;
    world.Frames(1);
    ASSERT_EQ(world.backend->lastFrame().size(), 2u);
    // The panel is drawn before its child, so it is record 0. The child's alpha is its own 0.8
    // times both groups' 0.5, which is 0.2; once it ignores parent groups only its own group
    // counts, giving 0.4.
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[1].color.a, 0.2f);

    outer.interactable = false;
    // Read without a frame in between: the lookup walks the groups as they are now.
    EXPECT_FALSE(CanvasGroup::Of(inner.gameObject()).interactable);
    innerGroup.ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::Of(inner.gameObject()).interactable);
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[1].color.a, 0.4f) << "no longer under the outer alpha";
}

TEST(EventSystem, KeysNeverSelectOrPressAButtonThatOptedOut) {
    UiTestWorld world;
    bool pressed = false;
    Button& hud = world.Box("hud", {400, 300}, {200, 100}).gameObject().AddComponent<Button>();
    hud.navigable = false;
    hud.AddListener([&pressed] { pressed = true; });
    world.Frames(1);
    // The only button in the world has opted out, so the direction keys find nothing to select and
    // Confirm has no target.
    for (const Action action : {Action::MenuUp, Action::MenuRight, Action::Confirm}) {
        world.input().PressAction(action);
        world.Frames(1);
        world.input().ReleaseAction(action);
        world.Frames(1);
    }
    EXPECT_EQ(EventSystem::Of(world.engine).selected(), nullptr);
    EXPECT_FALSE(pressed);
}

TEST(EventSystem, KeysMoveTheSelectionAndConfirmPresses) {
    UiTestWorld world;
    int pressed = -1;
    // A 2 x 2 grid of buttons: 0 1 on top, 2 3 below.
    const Vector2 centres[] = {{400, 700}, {800, 700}, {400, 300}, {800, 300}};
    Button* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = &world.Box("button", centres[i], {200, 100}).gameObject().AddComponent<Button>();
        // `i` is captured by value because the loop variable is gone by the time a button is
        // pressed.
        buttons[i]->AddListener([&pressed, i] { pressed = i; });
    }
    world.Frames(1);
    EventSystem& events = EventSystem::Of(world.engine);
    struct Step {
        Action action;
        int expectedSelection;
    };
    // The first key only selects button 0, as nothing was selected before. From there the path is
    // 1, 3, 2; the second Left finds nothing further left and stays on 2, and Up returns to 0.
    const Step steps[] = {{Action::MenuRight, 0}, {Action::MenuRight, 1}, {Action::MenuDown, 3},
                          {Action::MenuLeft, 2},  {Action::MenuLeft, 2},  {Action::MenuUp, 0}};
    for (const Step& step : steps) {
        world.input().PressAction(step.action);
        world.Frames(1);
        world.input().ReleaseAction(step.action);
        world.Frames(1);
        EXPECT_EQ(events.selected(), buttons[step.expectedSelection]);
    }
    world.input().PressAction(Action::Confirm);
    world.Frames(1);
    EXPECT_EQ(pressed, 0);

    bool backed = false;
    events.SetBackAction(world.canvas, [&backed] { backed = true; });
    Input::BeginTextInput(); // Escape while typing belongs to the input field
    world.input().PressAction(Action::Back);
    world.Frames(1);
    EXPECT_FALSE(backed);
    // Back is released and a frame passes before it is pressed again, so the second press counts
    // as a new one.
    world.input().ReleaseAction(Action::Back);
    Input::EndTextInput();
    world.Frames(1);
    world.input().PressAction(Action::Back);
    world.Frames(1);
    EXPECT_TRUE(backed);
}

TEST(EventSystem, ACanvasKeepsItsBackActionWhileSwitchedOffAndLosesItWithItsObject) {
    UiTestWorld world;
    auto& events = Platform::EventSystem::Of(world.engine);
    Platform::Canvas& other = UiTestWorld::MakeCanvas(world, "other");
    int backs = 0;
    events.SetBackAction(other, [&backs] { ++backs; });
    // A screen built hidden and opened later, as most screens are.
    other.gameObject().SetActive(false);
    other.gameObject().SetActive(true);
    ASSERT_TRUE(events.Back());
    EXPECT_EQ(backs, 1) << "the action survived the canvas being switched off and on";
    other.gameObject().SetActive(false);
    EXPECT_FALSE(events.Back()) << "a hidden canvas does not answer";
    other.gameObject().SetActive(true);
    // The canvas is active again at this point, so the refusal that follows comes from its
    // destruction and not from being hidden. `other` must not be used after this line.
    world.scene.DestroyNow(other.gameObject());
    EXPECT_FALSE(events.Back()) << "gone with its object";
    EXPECT_EQ(backs, 1);
}
