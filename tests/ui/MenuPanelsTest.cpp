/*
 * Checks three tabbed panels, MenuPanels, MyCharacterPanels and StarHuntPanel: which panel shows
 * after a series of taps, and which sounds, vibrations and analytics events a tap gives. Each
 * scene is built and wired under an inactive root, because activating the root is what selects the
 * first tab. Taps go straight to OnClickTabButton, and results are read from the objects' own
 * active flags and from the records MenuTestWorld keeps. Those records add up, so a count covers
 * everything since the last ForgetRecords.
 */
#include "ui/MenuTestWorld.h"

#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "meta/AchievementController.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "ui/MenuPanels.h"
#include "ui/MyCharacterPanels.h"
#include "ui/StarHuntPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::MenuPanels;
using NS_Core::MyCharacterPanels;
using NS_Core::StarHuntPanel;
using NS_Core::NS_Singleton::AchievementController;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;
using NS_Events::NetworkEvents;
using TestSupport::MenuTestWorld;

namespace {

// Both the panel list and the glow list are built this long, so valid tabs are 0 to 4, and taps on
// 5 and -1 probe just outside either end.
constexpr int kTabs = 5;
/// What `Shown` reports when the offline notice is the one shown.
constexpr int kNotice = -1;
/// What `Shown` reports when not exactly one of the panels and the notice is shown.
constexpr int kNotExactlyOne = -2;

/// The main menu as the scene builds it: five panels with a glow marker each, the offline
/// notice, the country confirmation (open), the achievements badge and the buy-gems prompt, all
/// set while the menu is still inactive.
struct MainMenu : MenuTestWorld {
    Platform::GameObject& root = Create("main menu");
    std::vector<Platform::GameObject*> panels;
    std::vector<Platform::GameObject*> glows;
    Platform::GameObject& notice = Create("offline notice", &root);
    Platform::RectTransform& countryFrame =
        Element("country confirmation", &root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Platform::Image& badge = Create("achievements badge", &root).AddComponent<Platform::Image>();
    Platform::GameObject& buyGems = Create("buy gems", &root);
    MenuPanels* menu = nullptr;

    // The root goes inactive before MenuPanels is added, so the menu cannot start with its lists
    // and pointers unset. It stays inactive when the constructor ends, which lets a test choose
    // the sign-in state and the badge before calling Open.
    MainMenu() {
        root.SetActive(false);
        for (int i = 0; i < kTabs; ++i) {
            panels.push_back(&Create("panel " + std::to_string(i), &root));
            glows.push_back(&Create("glow " + std::to_string(i), &root));
        }
        // Closed from the start, so the prompt test can tell that the call opened it. The country
        // confirmation is left active on purpose.
        buyGems.SetActive(false);
        menu = &root.AddComponent<MenuPanels>();
        menu->panels = panels;
        menu->glowObjects = glows;
        menu->offlineInfoPreview = &notice;
        menu->areYouSureCountryFrame = &countryFrame;
        menu->achievementNotificationImage = &badge;
        menu->buyGemsPanelMainMenu = &buyGems;
    }

    void Open() { root.SetActive(true); }
    void Close() { root.SetActive(false); }

    /// The index of the one panel shown, kNotice for the notice, kNotExactlyOne otherwise.
    int Shown() const {
        int shown = kNotExactlyOne;
        int count = 0;
        for (int i = 0; i < kTabs; ++i) {
            if (panels[static_cast<std::size_t>(i)]->activeSelf()) {
                shown = i;
                ++count;
            }
        }
        if (notice.activeSelf()) {
            shown = kNotice;
            ++count;
        }
        // The count catches overlaps that the index alone would hide: with panel 3 and the notice
        // both active, `shown` is -1 but the count is 2, so the result is kNotExactlyOne. With
        // nothing active the count is 0 and the result is the same.
        return count == 1 ? shown : kNotExactlyOne;
    }
    /// The index of the one glow marker shown, or kNotExactlyOne.
    int Glowing() const {
        int glowing = kNotExactlyOne;
        int count = 0;
        for (int i = 0; i < kTabs; ++i) {
            if (glows[static_cast<std::size_t>(i)]->activeSelf()) {
                glowing = i;
                ++count;
            }
        }
        return count == 1 ? glowing : kNotExactlyOne;
    }
};

TEST(MenuPanels, ShowsExactlyOnePanelOrTheNoticeAfterEnableAndAnyTaps) {
    struct Case {
        const char* name;
        bool signedIn;
        std::vector<int> taps;
        int shown;
        int glowing;
    };
    // Signed out, the notice stands in for whichever panel is chosen, but the glow still follows
    // the tab: the last row ends with the notice shown and marker 2 lit. In the row with tabs 5
    // and -1, both are ignored and tab 3 stays.
    const Case cases[] = {
        {"just opened", true, {}, 0, 0},
        {"just opened, signed out", false, {}, kNotice, 0},
        {"through three tabs", true, {3, 1, 4}, 4, 4},
        {"the same tab twice", true, {2, 2}, 2, 2},
        {"there and back to the first", true, {4, 0}, 0, 0},
        {"tabs that do not exist", true, {3, 5, -1}, 3, 3},
        {"every tab, signed out", false, {1, 2, 3, 4, 0, 2}, kNotice, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenu world;
        world.SignIn(c.signedIn);
        world.Open();
        const int first = c.signedIn ? 0 : kNotice;
        EXPECT_EQ(world.Shown(), first);
        for (int tab : c.taps) {
            SCOPED_TRACE("after tab " + std::to_string(tab));
            world.menu->OnClickTabButton(tab);
            EXPECT_NE(world.Shown(), kNotExactlyOne);
            EXPECT_NE(world.Glowing(), kNotExactlyOne);
            EXPECT_EQ(world.Glowing(), world.menu->currentPanel);
            // The previous panel has caught up with the current one by the time a tap returns,
            // even after an ignored tap, so the two differ at most during a switch.
            EXPECT_EQ(world.menu->previousPanel, world.menu->currentPanel);
        }
        EXPECT_EQ(world.Shown(), c.shown);
        EXPECT_EQ(world.Glowing(), c.glowing);
    }
}

TEST(MenuPanels, ATapOnAnotherTabIsHeardFeltAndCountedAndOnTheSelectedOneNothing) {
    struct Case {
        const char* name;
        int from;
        int tab;
        std::vector<std::string> events;
        std::vector<int> vibrations;
        int clicks;
    };
    // A real switch vibrates twice and clicks once. The ship row starts from tab 3 because tab 0
    // is already selected at opening, and a tap on it would count as no switch.
    const Case cases[] = {
        {"ship", 3, 0, {"My_Ship_Menu_Button"}, {100, 100}, 1},
        {"achievements", 0, 1, {"Achievements_Menu_Button"}, {100, 100}, 1},
        {"daily rewards", 0, 2, {"Daily_Rewards_Menu_Button"}, {100, 100}, 1},
        {"leaderboards", 0, 3, {"Leaderboards_Menu_Button"}, {100, 100}, 1},
        {"store", 0, 4, {"Store_Menu_Button"}, {100, 100}, 1},
        {"the tab shown at opening", 0, 0, {}, {}, 0},
        {"the tab just chosen", 3, 3, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenu world;
        world.Open();
        world.menu->OnClickTabButton(c.from);
        // Drops what opening and the first tap recorded, so the lists below hold the second tap
        // alone.
        world.ForgetRecords();
        // The first tap may already have closed the confirmation, so it is opened again to show
        // what the second tap does to it.
        world.countryFrame.gameObject().SetActive(true);

        world.menu->OnClickTabButton(c.tab);
        EXPECT_EQ(world.Events(), c.events);
        EXPECT_EQ(world.Vibrations(), c.vibrations);
        EXPECT_EQ(world.clicks, c.clicks);
        EXPECT_EQ(world.Shown(), c.tab);
        // A real switch closes the country confirmation; a tap on the selected tab leaves it.
        EXPECT_EQ(world.countryFrame.gameObject().activeSelf(), c.clicks == 0);
    }
}

TEST(MenuPanels, FromTwoToFourSignedOutShowsTheNoticeInPlaceOfPanelFour) {
    MainMenu world;
    world.Open();
    world.menu->OnClickTabButton(2);
    ASSERT_EQ(world.Shown(), 2);

    // Only the sign-in flags change here and no event is raised, so the tap itself has to notice
    // that the player is signed out. Panel 2 must close although panel 4 does not open in its
    // place.
    world.SignIn(false);
    world.menu->OnClickTabButton(4);
    EXPECT_FALSE(world.panels[4]->activeSelf());
    EXPECT_FALSE(world.panels[2]->activeSelf());
    EXPECT_TRUE(world.notice.activeSelf());
    EXPECT_EQ(world.Shown(), kNotice);
    EXPECT_EQ(world.Glowing(), 4);
    EXPECT_EQ(world.menu->currentPanel, 4);
}

TEST(MenuPanels, FollowsTheSignInWhileOpenAndOnlyThen) {
    MainMenu world;
    // Taken before the menu opens, as a baseline: the sizes must come back to these once it
    // closes, which shows that each handler is removed again.
    const std::size_t againListeners = NetworkEvents::OnUserLoggedInAgain.size();
    const std::size_t offlineListeners = NetworkEvents::OnUserGoneOffline.size();
    world.SignIn(false);
    world.Open();
    world.menu->OnClickTabButton(4);
    ASSERT_EQ(world.Shown(), kNotice);

    // SignIn only writes the two flags, and raising the event is what tells the open menu. The
    // flags are set first, so they already agree with the event when a handler runs.
    world.SignIn(true);
    NetworkEvents::RaiseOnUserLoggedInAgain();
    EXPECT_EQ(world.Shown(), 4) << "the re-login gives the panel back";

    world.SignIn(false);
    NetworkEvents::RaiseOnUserGoneOffline();
    EXPECT_EQ(world.Shown(), kNotice);

    world.Close();
    EXPECT_EQ(NetworkEvents::OnUserLoggedInAgain.size(), againListeners);
    EXPECT_EQ(NetworkEvents::OnUserGoneOffline.size(), offlineListeners);
    world.SignIn(true);
    NetworkEvents::RaiseOnUserLoggedInAgain();
    // The notice can still be read after closing because activeSelf is an object's own flag and
    // does not depend on the inactive root.
    EXPECT_EQ(world.Shown(), kNotice) << "a closed menu does not listen";
}

TEST(MenuPanels, OpeningAgainStartsAtTheFirstTab) {
    MainMenu world;
    world.Open();
    world.menu->OnClickTabButton(3);
    world.Close();
    world.Open();
    EXPECT_EQ(world.Shown(), 0);
    EXPECT_EQ(world.Glowing(), 0);
    EXPECT_EQ(world.menu->currentPanel, 0);
    EXPECT_EQ(world.menu->previousPanel, 0);
    world.menu->OnClickTabButton(3);
    EXPECT_EQ(world.Shown(), 3) << "tab 3 is not the current one after the reset";
}

TEST(MenuPanels, TheAchievementsBadgeShowsOnOpeningWhenALevelWaitsToBeClaimed) {
    struct Case {
        const char* name;
        bool controller;
        bool waiting;
        bool shown;
    };
    const Case cases[] = {
        {"a level waits", true, true, true},
        {"nothing waits", true, false, false},
        {"no achievements at all", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenu world;
        if (c.controller) {
            AchievementController& achievements = world.Registered<AchievementController>("achievements");
            NS_Core::AchievementInfo one;
            // A count of 5 out of 5 has reached its goal and waits to be claimed, while 4 out of 5
            // does not. Level 1 of 3 means there are levels left.
            one.currentCount = c.waiting ? 5 : 4;
            one.currentMaxCount = 5;
            one.currentLevel = 1;
            one.maxLevels = 3;
            achievements.achievementInfo = {one};
        }
        // Starts the badge in the wrong state, so opening the menu has to set it either way, also
        // when there is no controller.
        world.badge.gameObject().SetActive(!c.shown);
        world.Open();
        EXPECT_EQ(world.badge.gameObject().activeSelf(), c.shown);
        // Index 0 is the ship tab in this menu and achievements are tab 1, unlike in MenuButtons,
        // whose badge shows for index 0.
        world.menu->CheckAchievementNotification(0);
        EXPECT_FALSE(world.badge.gameObject().activeSelf()) << "only the achievements tab shows the badge";
    }
}

TEST(MenuPanels, TheBuyGemsPromptOpens) {
    MainMenu world;
    world.Open();
    world.menu->OpenBuyGemsPanelMainMenu();
    EXPECT_TRUE(world.buyGems.activeSelf());
}

TEST(MenuPanels, ClosingGoesHomeWithABackSoundAndAsksTheBoardsForFreshLists) {
    MainMenu world;
    GameController& game = world.Registered<GameController>("game");
    game.leaderboardRefreshConfig = {};
    CanvasController& canvases = world.Registered<CanvasController>("canvases");
    Platform::GameObject& home = world.Create("home");
    home.SetActive(false);
    canvases.canvasObjects.homeCanvas = &home;
    // The menu's root doubles as the main menu canvas, so going home through the canvas controller
    // is seen as the root turning inactive.
    canvases.canvasObjects.mainMenuCanvas = &world.root;
    world.Open();
    world.countryFrame.gameObject().SetActive(true);
    world.ForgetRecords();

    world.menu->OnClickCloseMainMenu();
    EXPECT_TRUE(home.activeSelf());
    EXPECT_FALSE(world.root.activeSelf());
    EXPECT_FALSE(world.countryFrame.gameObject().activeSelf());
    EXPECT_TRUE(game.leaderboardRefreshConfig.refreshLeagueData);
    EXPECT_TRUE(game.leaderboardRefreshConfig.refreshGlobalData);
    EXPECT_TRUE(game.leaderboardRefreshConfig.refreshCountryData);
    // Closing gives a single vibration and the back sound, where a tab switch gives two vibrations
    // and a click.
    EXPECT_EQ(world.Vibrations(), std::vector<int>{100});
    EXPECT_EQ(world.backButtons, 1);
    EXPECT_EQ(world.clicks, 0);
}

/// The character area: three tabs, each button with its picture.
struct CharacterArea : MenuTestWorld {
    Platform::Sprite selected{1, "selected", {}};
    Platform::Sprite plain{2, "plain", {}};
    Platform::GameObject& root = Create("character area");
    std::vector<Platform::GameObject*> panels;
    std::vector<Platform::Image*> buttons;
    MyCharacterPanels* tabs = nullptr;

    // Unlike MainMenu this one ends active, so a test starts with tab 0 already selected.
    CharacterArea() {
        root.SetActive(false);
        for (int i = 0; i < 3; ++i) {
            panels.push_back(&Create("panel", &root));
            buttons.push_back(&Create("button", &root).AddComponent<Platform::Image>());
        }
        tabs = &root.AddComponent<MyCharacterPanels>();
        tabs->panels = panels;
        tabs->buttonImages = buttons;
        tabs->selectedButtonSprite = &selected;
        tabs->defaultButtonSprite = &plain;
        root.SetActive(true);
    }
    /// Checks that only tab `tab` shows its panel and wears the selected picture.
    void ExpectOnly(int tab) const {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("tab " + std::to_string(i));
            EXPECT_EQ(panels[static_cast<std::size_t>(i)]->activeSelf(), i == tab);
            // Compares the sprites by address, so each button must hold the very sprite object the
            // fixture owns and not an equal one.
            EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->sprite, i == tab ? &selected : &plain);
        }
    }
};

TEST(MyCharacterPanels, OnlyTheSelectedTabShowsItsPanelAndTheSelectedPicture) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        int selected;
    };
    const Case cases[] = {
        {"just opened", {}, 0},
        {"upgrades", {1}, 1},
        {"album then crew", {2, 0}, 0},
        {"album twice", {2, 2}, 2},
        {"a tab that does not exist", {1, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterArea world;
        for (int tab : c.taps) {
            world.tabs->OnClickTabButton(tab);
        }
        world.ExpectOnly(c.selected);
        EXPECT_EQ(world.tabs->currentPanel, c.selected);
    }
}

TEST(MyCharacterPanels, EveryTapVibratesAndOnlyANewTabClicks) {
    CharacterArea world;
    world.ForgetRecords();
    world.tabs->OnClickTabButton(0);
    EXPECT_EQ(world.Vibrations(), std::vector<int>{100});
    EXPECT_EQ(world.clicks, 0);

    world.tabs->OnClickTabButton(2);
    // The records were not cleared after the first tap, so this list holds one vibration from each
    // tap. The first came from tab 0, which was already selected and so made no click.
    EXPECT_EQ(world.Vibrations(), (std::vector<int>{100, 100}));
    EXPECT_EQ(world.clicks, 1);
    EXPECT_TRUE(world.Events().empty()) << "the tabs send no analytics of their own";
}

TEST(MyCharacterPanels, EachTabHasItsAnalyticsEvent) {
    struct Case {
        int tab;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, {"Crew_Tab_Button"}}, {1, {"Upgrade_Tab_Button"}}, {2, {"Album_Tab_Button"}}, {3, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        CharacterArea world;
        // Calls the analytics method directly, since a tap on a tab does not send these events.
        // Indexes 3 and -1 have no event and record nothing.
        world.tabs->CharacterPanelsAnalytics(c.tab);
        EXPECT_EQ(world.Events(), c.events);
    }
}

TEST(StarHuntPanel, PlainTabsVibrateOnceOnASwitchAndIgnoreTheSelectedTabAndTabsThatDoNotExist) {
    MenuTestWorld world;
    Platform::GameObject& root = world.Create("star hunt");
    root.SetActive(false);
    std::vector<Platform::GameObject*> panels = {&world.Create("prizes", &root),
                                                 &world.Create("board", &root)};
    StarHuntPanel& tabs = root.AddComponent<StarHuntPanel>();
    tabs.panels = panels;
    root.SetActive(true);
    EXPECT_TRUE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());

    // The taps to be ignored come first, while tab 0 is selected: tab 0 itself, then 2 and -1,
    // which lie outside the two panels. The one vibration recorded later can then only belong to
    // the switch to tab 1.
    tabs.OnClickTabButton(0);
    tabs.OnClickTabButton(2);
    tabs.OnClickTabButton(-1);
    // Nothing was cleared beforehand, so this also shows that opening the panel does not vibrate.
    EXPECT_TRUE(world.Vibrations().empty()) << "the selected tab and tabs that do not exist";
    EXPECT_EQ(tabs.currentPanel, 0);
    tabs.OnClickTabButton(1);
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_EQ(world.Vibrations(), std::vector<int>{100});
    EXPECT_EQ(world.clicks, 0);
    EXPECT_TRUE(world.Events().empty());
}

} // namespace
