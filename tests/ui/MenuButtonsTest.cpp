/*
 * Checks the button bar's component: enabling it leaves the second of three menus as the one open
 * and records the bar's transform and starting position, and a check by index shows or hides the
 * achievements badge. BarWorld wires the component on an inactive bar, so a test can arrange
 * menus, badge and controller first and then activate the bar to set it going.
 */
#include "platform/ui/UiTestWorld.h"

#include "meta/AchievementController.h"
#include "ui/MenuButtons.h"

#include <gtest/gtest.h>

#include <vector>

using QuorvexAstronaut::NS_Core::MenuButtons;
using QuorvexAstronaut::NS_Core::NS_Singleton::AchievementController;
using TestSupport::UiTestWorld;

namespace {

/// The button bar at a position of its own, with three menus and the achievements badge.
struct BarWorld : UiTestWorld {
    Platform::RectTransform& bar =
        Element("bar", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {40, 120}, {1200, 160});
    std::vector<Platform::GameObject*> menus = {&Create("achievements"), &Create("settings"),
                                                &Create("boards")};
    Platform::GameObject& badge = Create("badge", &bar.gameObject());
    MenuButtons* buttons = nullptr;

    BarWorld() {
        bar.gameObject().SetActive(false);
        buttons = &bar.gameObject().AddComponent<MenuButtons>();
        buttons->menusToOpen = menus;
        buttons->achievementNotification = &badge;
    }
    // The component is added while its object is inactive and disabled before the object is
    // activated. In the other order it would start up as an enabled controller and could change
    // the flag the test sets.
    AchievementController& Achievements() {
        Platform::GameObject& object = Create("achievement controller");
        object.SetActive(false);
        AchievementController& achievements = object.AddComponent<AchievementController>();
        achievements.SetEnabled(false);
        object.SetActive(true);
        return achievements;
    }
};

TEST(MenuButtons, EachEnableShowsTheSecondMenuAloneAndKeepsWhereTheBarWasBuilt) {
    BarWorld world;
    // Starts from the opposite of the expected outcome, with the first and third menus open and
    // the second closed, so each check below needs a real change.
    world.menus[0]->SetActive(true);
    world.menus[2]->SetActive(true);
    world.menus[1]->SetActive(false);
    world.bar.gameObject().SetActive(true);
    EXPECT_FALSE(world.menus[0]->activeSelf());
    EXPECT_TRUE(world.menus[1]->activeSelf());
    EXPECT_FALSE(world.menus[2]->activeSelf());
    EXPECT_EQ(world.buttons->PreviousOpenedMenu(), world.menus[1]);
    EXPECT_EQ(world.buttons->rt, &world.bar);
    EXPECT_EQ(world.buttons->defaultPos, (Platform::Vector2{40, 120}));

    // Opens the third menu while the second is still open, to show that a later enable closes the
    // others again and not just the first enable.
    world.menus[2]->SetActive(true);
    world.bar.gameObject().SetActive(false);
    world.bar.gameObject().SetActive(true);
    EXPECT_FALSE(world.menus[2]->activeSelf());
    EXPECT_TRUE(world.menus[1]->activeSelf());
}

TEST(MenuButtons, TheBadgeFollowsTheAchievementFlagForIndexZeroOnly) {
    struct Case {
        const char* name;
        bool controller;
        bool flag;
        int index;
        bool shown;
    };
    const Case cases[] = {
        {"flag set", true, true, 0, true},
        {"flag clear", true, false, 0, false},
        {"another index", true, true, 2, false},
        {"no controller", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarWorld world;
        if (c.controller) {
            world.Achievements().isNotificationEnabled = c.flag;
        }
        // Starts the badge in the wrong state, so leaving it untouched would fail every row.
        world.badge.SetActive(!c.shown);
        world.bar.gameObject().SetActive(true);
        world.buttons->CheckAchievementNotification(c.index);
        EXPECT_EQ(world.badge.activeSelf(), c.shown);
    }
}

} // namespace
