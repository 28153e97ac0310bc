/*
 * Drives a looping menu carousel frame by frame and checks where its row, buttons and panels end
 * up. A button's distance from the centre is the row's x plus its own x in the row. A button too
 * far to one side moves a whole loop, 5 * 200 = 1000, to the other end, and the nearest one is
 * picked. When a drag ends, the row glides until that button is centred, with its panel shown.
 * Jumping to an item uses a tween instead and suspends snapping until the next drag ends.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ScrollRect.h"
#include "ui/MenuButtonScrollItem.h"
#include "ui/ScrollSnapMainMenu.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using QuorvexAstronaut::NS_Core::MenuButtonScrollItem;
using QuorvexAstronaut::NS_Core::ScrollSnapMainMenu;
using TestSupport::UiTestWorld;

namespace {

/// Five buttons 200 apart (0 to 800) in a row under the carousel, the centre marker in the middle
/// of the canvas, one menu panel per button with panel 1 shown, as the menu starts.
struct Carousel : UiTestWorld {
    // Keep these three in this order: members are initialised as declared, and the row is parented
    // to the root.
    GameObject& root;
    RectTransform& row;
    RectTransform& centre;
    std::vector<RectTransform*> buttons;
    std::vector<GameObject*> panels;
    ScrollSnapMainMenu* menu = nullptr;

    Carousel()
        : root(Element("carousel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}).gameObject()),
          row(Element("row", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 100})),
          centre(Element("centre", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10})) {
        // Built inactive, as a template is, so every field is set before the carousel wakes.
        root.SetActive(false);
        for (int i = 0; i < 5; ++i) {
            RectTransform& button = Element("button", &row.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                            {0.5f, 0.5f}, {200.0f * static_cast<float>(i), 0}, {150, 100});
            // The list of buttons is never handed to the carousel, which collects them itself as
            // it wakes.
            button.gameObject().AddComponent<MenuButtonScrollItem>();
            buttons.push_back(&button);
            GameObject& panel = Create("menu panel");
            panel.SetActive(i == 1);
            panels.push_back(&panel);
        }
        menu = &root.AddComponent<ScrollSnapMainMenu>();
        menu->panel = &row;
        menu->center = &centre;
        menu->menuPanels = panels;
        menu->lerpSpeed = 5;
    }
    /// Wakes the carousel and runs the frame at whose end it measures the row.
    void Start() {
        root.SetActive(true);
        Frames(1);
    }
    // Positions are relative to the row, so dragging or gliding leaves them alone and a change
    // here means a button has wrapped.
    std::vector<float> ButtonXs() const {
        std::vector<float> xs;
        for (const RectTransform* button : buttons) {
            xs.push_back(button->anchoredPosition().x);
        }
        return xs;
    }
    std::vector<bool> PanelsShown() const {
        std::vector<bool> shown;
        for (const GameObject* panel : panels) {
            shown.push_back(panel->activeSelf());
        }
        return shown;
    }
};

} // namespace

TEST(ScrollSnapMainMenu, MeasuresTheRowAtTheEndOfTheFirstFrame) {
    Carousel world;
    // Activated directly rather than through Start(), so the state between waking and the end of
    // the first frame can be checked.
    world.root.SetActive(true);
    EXPECT_EQ(world.menu->scrollItems.size(), 5u) << "the buttons are collected when it wakes";
    EXPECT_FALSE(world.menu->canUpdate);
    world.Frames(1);
    EXPECT_TRUE(world.menu->canUpdate);
    EXPECT_FALSE(world.menu->firstTime);
    EXPECT_EQ(world.menu->itemsLength, 5);
    EXPECT_EQ(world.menu->distanceBetweenItems, 200);
    EXPECT_NEAR(world.menu->positionCheckValue, 5.6f, 1e-5f);
    EXPECT_EQ(world.menu->previousSelected, 1);
    EXPECT_FALSE(world.menu->dragging) << "panel 1 was shown already, so waking jumps nowhere";
}

TEST(ScrollSnapMainMenu, MovesAFarButtonToTheOtherEndAndPicksTheNearest) {
    struct Case {
        const char* name;
        float panelX;
        std::vector<float> expectedXs;
        int expectedClosest;
    };
    // World units are 100 canvas units here, and a button wraps once it is more than 5.6 of them
    // from the centre. With the row at -700, button 0 is at -7 and wraps to +3, while button 1 at
    // -5 stays.
    const Case cases[] = {
        // Button 0 is 7 units left of the centre; buttons 3 and 4 are 1 unit either side of it,
        // and on a tie the later one wins.
        {"dragged left: the first button jumps 1000 to the right", -700, {1000, 200, 400, 600, 800}, 4},
        // Buttons 0 to 3 are 7 to 13 units right of the centre, button 4 15; all five wrap.
        {"dragged right: the buttons jump 1000 to the left", 700, {-1000, -800, -600, -400, -200}, 2},
        // Buttons 3 and 4 are 6 and 8 units right of the centre: both wrap, and the row is
        // centred on button 0.
        {"at rest: the last two buttons wrap to the left of the first", 0, {0, 200, 400, -400, -200}, 0},
        {"within reach on both sides: nothing moves", -400, {0, 200, 400, 600, 800}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Carousel world;
        world.Start();
        // An open drag keeps the snapping from pulling the row away from the position set next.
        world.menu->StartDrag();
        world.row.SetAnchoredPosition({c.panelX, 0});
        world.Frames(3);
        EXPECT_EQ(world.ButtonXs(), c.expectedXs);
        // The second case is a tie as well: after wrapping, buttons 1 and 2 are at 700 - 800 =
        // -100 and 700 - 600 = 100, so the later one, 2, is expected.
        EXPECT_EQ(world.menu->closestButtonToCenter, c.expectedClosest);
        EXPECT_EQ(world.row.anchoredPosition().x, c.panelX) << "no snapping while dragging";
    }
}

TEST(ScrollSnapMainMenu, AfterAReleaseTheNearestButtonGlidesToTheCentre) {
    Carousel world;
    world.Start();
    world.menu->StartDrag();
    // All five buttons wrap here, which puts button 2 at -600, 100 right of the centre. The row
    // therefore has to travel from 700 to 600, and its first step is a tenth of that 100.
    world.row.SetAnchoredPosition({700, 0});
    world.Frames(3);
    world.menu->EndDrag();
    world.Frames(1);
    // A tenth of the way per frame (lerp speed 5 over fixed steps of 0.02 s).
    EXPECT_NEAR(world.row.anchoredPosition().x, 690, 0.01f);
    EXPECT_EQ(world.PanelsShown(), (std::vector<bool>{false, false, true, false, false}))
        << "the nearest button's panel shows as the glide starts";
    EXPECT_EQ(world.menu->centeredButton, 0) << "not arrived yet";
    // After 60 more steps 100 * 0.9^61, about 0.16, is left, well inside the tolerance of 1.
    world.Frames(60);
    EXPECT_NEAR(world.row.anchoredPosition().x, 600, 1.0f);
    EXPECT_EQ(world.menu->centeredButton, 2);
    EXPECT_EQ(world.menu->previousSelected, 2);
}

TEST(ScrollSnapMainMenu, GoToItemTweensStraightToTheButtonOnRealTime) {
    Carousel world;
    world.Start();
    Time::SetTimeScale(0); // a frozen game still moves its menu
    world.menu->GoToItem(3);
    EXPECT_TRUE(world.menu->dragging);
    EXPECT_FALSE(world.menu->targetNearestButton);
    EXPECT_EQ(world.menu->closestButtonToCenter, 3);
    EXPECT_EQ(world.PanelsShown(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_TRUE(Tween::IsActive(world.menu->moveXTween));
    // Five steps of 0.02 s make 0.1 s, short of the tween's 0.15 s; five more make 0.2 s and take
    // it past the end.
    world.Frames(5);
    EXPECT_LT(world.row.anchoredPosition().x, 0);
    EXPECT_GT(world.row.anchoredPosition().x, -600);
    world.Frames(5);
    Time::SetTimeScale(1);
    EXPECT_EQ(world.row.anchoredPosition().x, -600) << "0.15 s later it is on the button";
    EXPECT_FALSE(world.menu->moveXTween.IsValid());
    world.Frames(30);
    EXPECT_EQ(world.row.anchoredPosition().x, -600) << "no snapping until the next drag ends";
    EXPECT_EQ(world.menu->closestButtonToCenter, 3) << "nor a nearest pick";

    world.menu->StartDrag();
    // At -710 button 4 (at 800) is 90 right of the centre and button 3 (at 600) is 110 left, so
    // the row must settle at -800.
    world.row.SetAnchoredPosition({-710, 0});
    world.menu->EndDrag();
    world.Frames(60);
    EXPECT_NEAR(world.row.anchoredPosition().x, -800, 1.0f) << "snapping is back after the drag";
}

TEST(ScrollSnapMainMenu, GoToItemOfTheShownPanelDoesNothing) {
    Carousel world;
    world.Start();
    world.Frames(2);
    const float before = world.row.anchoredPosition().x;
    // The row rests on button 0, so going to button 1 would shift it by 200; the request is
    // dropped because panel 1 is already the one shown.
    world.menu->GoToItem(1);
    EXPECT_FALSE(world.menu->dragging);
    EXPECT_TRUE(world.menu->targetNearestButton);
    EXPECT_FALSE(world.menu->moveXTween.IsValid());
    world.Frames(20);
    EXPECT_EQ(world.row.anchoredPosition().x, before);
    EXPECT_EQ(world.PanelsShown(), (std::vector<bool>{false, true, false, false, false}));
}

TEST(ScrollSnapMainMenu, AFingerDragWrapsTheRowAndTheReleaseSnapsIt) {
    Carousel world;
    // A nearly clear image over the whole root gives the touch a graphic to land on.
    world.root.AddComponent<Image>().color = {1, 1, 1, 0.01f};
    auto& view = world.root.AddComponent<ScrollRect>();
    view.content = &world.row;
    view.vertical = false;
    // Unrestricted movement without inertia leaves the row exactly where the finger puts it, so
    // after the release just the carousel moves it.
    view.movementType = ScrollRect::MovementType::Unrestricted;
    view.inertia = false;
    // Set before Start(), since the carousel hooks into the view's drag callbacks as it becomes
    // active.
    world.menu->scrollRect = &view;
    world.Start();

    world.input().PressTouch(0, {960, 540});
    world.Frames(1);
    for (float x = 1060; x <= 1710; x += 50) {
        world.input().MoveTouch(0, {x, 540});
        world.Frames(1);
    }
    EXPECT_TRUE(world.menu->dragging);
    // The drag starts at the first move, so the row has followed the finger from 1060 to 1710.
    EXPECT_NEAR(world.row.anchoredPosition().x, 650, 0.01f);
    // At 650 even button 0 is 6.5 units right of the centre, past the 5.6 limit, so the whole row
    // has wrapped. Button 2 is then at 650 - 600 = 50, the nearest, and the release brings the row
    // to 600.
    world.Frames(2);
    EXPECT_EQ(world.ButtonXs(), (std::vector<float>{-1000, -800, -600, -400, -200}));
    world.input().ReleaseTouch(0);
    world.Frames(60);
    EXPECT_FALSE(world.menu->dragging);
    EXPECT_NEAR(world.row.anchoredPosition().x, 600, 1.0f) << "button 2 (at -600) is on the centre";
    EXPECT_EQ(world.menu->centeredButton, 2);
    EXPECT_EQ(world.PanelsShown(), (std::vector<bool>{false, false, true, false, false}));
}

TEST(ScrollSnapMainMenu, FollowsTheScrollViewsDragsWhileEnabled) {
    Carousel world;
    auto& view = world.root.AddComponent<ScrollRect>();
    view.content = &world.row;
    world.menu->scrollRect = &view;
    world.Start();
    // The callback is called directly below, so the test has to stop here if none was installed.
    ASSERT_TRUE(view.onBeginDrag);
    view.onBeginDrag();
    EXPECT_TRUE(world.menu->dragging);
    view.onEndDrag();
    EXPECT_FALSE(world.menu->dragging);
    world.menu->SetEnabled(false);
    EXPECT_FALSE(view.onBeginDrag) << "a disabled carousel leaves the view's drags alone";
}
