// The leaderboard screen as the menu builds it, against the real astronaut-server: its tabs, the
// rows each board shows, the reasons shown instead of a list, and the way to the country settings.

#include "scene/LeaderboardScreen.h"
#include "BoardsWorld.h"
#include "backend/BackController.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "meta/CountryBackLeaderboard.h"
#include "meta/CountryScrollItem.h"
#include "meta/CountrySettingsPanel.h"
#include "meta/GlobalBackLeaderboard.h"
#include "meta/LeaderboardPanelsController.h"
#include "meta/LeaderboardsController.h"
#include "meta/LeagueBackLeaderboard.h"
#include "meta/LeagueScrollItem.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CountryScreen.h"
#include "scene/InterfaceAssets.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::BackLeaderboard;
using NS_Core::LeaderboardPanelsController;
using NS_Core::LeagueBackLeaderboard;
using NS_Core::LeagueScrollItem;
using NS_Core::UiGraphicAssets;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::LeaderboardsController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

using BoardsTest::League;
using BoardsTest::ServerSetup;
// The values double as indexes into the controller's panels and buttons, so their order must match
// the order in which the screen builds its tabs. The enum is unscoped so that a tab compares
// directly with currentPanel and fits into the int lists of ShownPanels.
enum Tab { kLeagueTab = 0, kGlobalTab = 1, kCountryTab = 2 };

/// The game's controllers, the country settings and the leaderboard screen in a menu panel of a
/// canvas, the panel switched off until the test opens it.
struct Game : BoardsTest::BoardsGame {
    Platform::UiBuilder ui;
    // Both screens are optional because they can only be built in the constructor body, once the
    // base has set up the scene. The leaderboard screen is given a pointer to the country canvas,
    // so it is declared after it and destroyed before it.
    std::optional<Scene::CountryScreen> country;
    std::optional<Scene::LeaderboardScreen> screen;
    Platform::GameObject* panel = nullptr;

    // The country screen is built even when withCountryScreen is false. In that case only the
    // pointer to its canvas is withheld, so the boards run with the same controllers and just have
    // no settings to lead to.
    explicit Game(const ServerSetup& setup = {}, bool withCountryScreen = true) : BoardsGame(setup) {
        // The country settings bring the country list's and the boards' controllers.
        country.emplace(Scene::BuildCountryScreen(scene, ui, 30, Scene::CountriesTuning{}));
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "LeaderboardsPanel");
        area.Stretch();
        area.SetSizeDelta({-80, -210});
        area.SetAnchoredPosition({0, -80});
        panel = &area.gameObject();
        // Switched off before the boards are built under it, so that they first become active in
        // Open, after the test has signed in and sent its results.
        panel->SetActive(false);
        screen.emplace(
            Scene::BuildLeaderboardPanel(scene, ui, area, withCountryScreen ? &country->canvas : nullptr));
        Frames(1);
        // The condition holds from the start, so nothing is asked here of the state of the screen,
        // only that FramesUntil itself succeeds.
        EXPECT_TRUE(FramesUntil([] { return true; })) << "the league's flags arrived";
    }

    LeaderboardPanelsController& tabs() { return screen->tabs; }
    LeaderboardsController& boards() { return *LeaderboardsController::controller; }
    // The caller must name a type that sits on that tab's panel, because the result of
    // GetComponent is dereferenced without a check. A base class works too: the signed-out test
    // looks its boards up as BackLeaderboard.
    template <class Board> Board& BoardOf(Tab tab) {
        return *tabs().panels[static_cast<std::size_t>(tab)]->GetComponent<Board>();
    }

    /// Opens the menu's leaderboards panel and waits for the league to settle.
    void Open() {
        // Also used to reopen the panel after a test has switched it off. A failed wait is an
        // EXPECT, so the test carries on and its own checks fail as well, with the server's log
        // already printed.
        panel->SetActive(true);
        EXPECT_TRUE(FramesUntil([&] { return tabs().TabButtonsInteractable(); })) << ServerLog();
    }
    /// Presses a tab as a player would (nothing while it is locked) and waits for its board.
    void Press(Tab tab) {
        // Because this returns only after the wait, a test that needs to see the locked state
        // presses the button itself instead.
        tabs().buttons[static_cast<std::size_t>(tab)]->Press();
        EXPECT_TRUE(FramesUntil([&] { return tabs().TabButtonsInteractable(); })) << ServerLog();
    }
    // Read from the latest login response, so after several sign-ins it is the name of the player
    // who signed in last.
    const std::string& OwnName() const { return back.loginInfo.loginResponse.user.username; }
};

/// Which panels show, as a list of their tab numbers.
std::vector<int> ShownPanels(const LeaderboardPanelsController& tabs) {
    std::vector<int> shown;
    for (std::size_t i = 0; i < tabs.panels.size(); ++i) {
        // Asks for activity in the hierarchy, so a panel that is switched on under a hidden parent
        // does not count. One open board gives a list of one number, and boards covered by the
        // settings give an empty list.
        if (tabs.panels[i]->activeInHierarchy()) {
            shown.push_back(static_cast<int>(i));
        }
    }
    return shown;
}

// Counts row objects and not players: the separator is one of the scroll items too, so 200 ranks,
// a separator and the player's own row make 202.
int VisibleRows(const BackLeaderboard& board) {
    int visible = 0;
    for (const LeagueScrollItem* row : board.scrollItems) {
        visible += row->gameObject().activeInHierarchy() ? 1 : 0;
    }
    return visible;
}

// Takes null as not shown, because some rows lack a widget altogether, as the separator lacks its
// rank text. A false result therefore does not tell a hidden widget from a missing one.
bool Shown(const Platform::Component* widget) {
    return widget != nullptr && widget->gameObject().activeInHierarchy();
}

// Searches depth first, starting with the root itself, and returns the first match or null.
// Activity is not looked at, so a null result means that the object does not exist, not that it is
// hidden.
Platform::GameObject* FindByName(Platform::GameObject& root, const std::string& name) {
    if (root.name() == name) {
        return &root;
    }
    Platform::Transform& transform = root.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        if (Platform::GameObject* found = FindByName(transform.GetChild(i)->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TEST(LeaderboardScreen, OpensOnTheLeagueAndShowsOneBoardPerTabLockingTheTabsWhileOneLoads) {
    Game game;
    game.SignIn();
    // The first number is the stars of the league, the second those of the global board: the
    // global row below reads "20.0", and the test of the finished league finds its first numbers
    // in the league's rows.
    game.SendResult(5, 20);
    game.Open();
    LeaderboardPanelsController& tabs = game.tabs();
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kLeagueTab});
    ASSERT_EQ(tabs.buttonImages.size(), 3u);
    EXPECT_EQ(tabs.buttonImages[0]->sprite, game.assets.LeaderBoardsButtonClickedSprite());
    EXPECT_EQ(tabs.buttonImages[1]->sprite, game.assets.LeaderBoardsButtonDefaultSprite());
    EXPECT_EQ(game.BoardOf<LeagueBackLeaderboard>(kLeagueTab).scrollItems[0]->playerNameText->text(),
              game.OwnName());

    // The open tab again: nothing happens, not even a buzz.
    game.services.vibration->vibrations.clear();
    tabs.buttons[kLeagueTab]->Press();
    EXPECT_TRUE(game.services.vibration->vibrations.empty());
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kLeagueTab});

    // Pressed directly and not through Game::Press, which would wait until the lock is gone before
    // anything could be checked.
    tabs.buttons[kGlobalTab]->Press();
    // The list was emptied before the press on the open tab, so a single entry means that this
    // press buzzed once and the earlier one not at all.
    EXPECT_EQ(game.services.vibration->vibrations, std::vector<int>{100});
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kGlobalTab});
    EXPECT_FALSE(tabs.TabButtonsInteractable()) << "locked while the global board loads";
    // No frame runs between the two presses, so the global board is still loading when this one
    // arrives.
    tabs.buttons[kCountryTab]->Press();
    EXPECT_EQ(tabs.currentPanel, kGlobalTab) << "a second press while loading is ignored";
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kGlobalTab});
    ASSERT_TRUE(game.FramesUntil([&] { return tabs.TabButtonsInteractable(); })) << game.ServerLog();
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kGlobalTab});
    EXPECT_EQ(tabs.buttonImages[0]->sprite, game.assets.LeaderBoardsButtonDefaultSprite());
    EXPECT_EQ(tabs.buttonImages[1]->sprite, game.assets.LeaderBoardsButtonClickedSprite());
    const LeagueScrollItem& row = *game.BoardOf<NS_Core::GlobalBackLeaderboard>(kGlobalTab).scrollItems[0];
    EXPECT_EQ(row.playerNameText->text(), game.OwnName());
    // The global board writes stars with one decimal, while the league's rows show whole numbers.
    EXPECT_EQ(row.starPointsText->text(), "20.0");

    game.Press(kCountryTab);
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kCountryTab});
    EXPECT_EQ(tabs.buttonImages[2]->sprite, game.assets.LeaderBoardsButtonClickedSprite());
    EXPECT_EQ(tabs.buttonImages[1]->sprite, game.assets.LeaderBoardsButtonDefaultSprite());

    // Closing and opening the menu again starts over on the league.
    game.panel->SetActive(false);
    // The country tab was open when the panel went off, so landing on the league shows that
    // reopening resets the choice and does not restore it.
    game.Open();
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kLeagueTab});
    EXPECT_EQ(tabs.currentPanel, kLeagueTab);
    EXPECT_EQ(tabs.buttonImages[0]->sprite, game.assets.LeaderBoardsButtonClickedSprite());
    EXPECT_EQ(tabs.buttonImages[2]->sprite, game.assets.LeaderBoardsButtonDefaultSprite());
}

TEST(LeaderboardScreen, APlayerRanked250thSees200RowsASeparatorAndTheirOwnRowInTheMiddleOfTheView) {
    // The setup puts 249 other players on the server, and a single star leaves the one who signs
    // in behind them at rank 250.
    Game game({League::Running, 249});
    game.SignIn();
    game.SendResult(5, 1);
    game.Open();
    game.Press(kGlobalTab);

    auto& board = game.BoardOf<NS_Core::GlobalBackLeaderboard>(kGlobalTab);
    // Checked before the rows, because the expected layout depends on it: a player within the
    // first 200 would need neither a separator nor an extra row.
    ASSERT_EQ(game.back.loginInfo.loginResponse.user.globalRank, 250) << game.ServerLog();
    ASSERT_EQ(board.scrollItems.size(), 202u);
    EXPECT_EQ(VisibleRows(board), 202);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("rank " + std::to_string(i + 1));
        Platform::GameObject& row = board.scrollItems[static_cast<std::size_t>(i)]->gameObject();
        Platform::GameObject* medal = FindByName(row, "Medal");
        ASSERT_NE(medal, nullptr);
        EXPECT_TRUE(medal->activeInHierarchy());
        EXPECT_FALSE(Shown(board.scrollItems[static_cast<std::size_t>(i)]->rankText)) << "the medal instead";
    }
    EXPECT_TRUE(Shown(board.scrollItems[3]->rankText));
    EXPECT_EQ(board.scrollItems[3]->rankText->text(), "4");
    // From the fourth row on the medal is absent and not just hidden, since FindByName would also
    // find an inactive one.
    EXPECT_EQ(FindByName(board.scrollItems[3]->gameObject(), "Medal"), nullptr);
    EXPECT_EQ(board.scrollItems[199]->rankText->text(), "200");

    const LeagueScrollItem& separator = *board.scrollItems[200];
    EXPECT_TRUE(separator.gameObject().activeInHierarchy());
    // Code that walks the scroll items has to check for null before it touches a row's texts,
    // because this row has no rank text.
    EXPECT_EQ(separator.rankText, nullptr) << "the separator carries no data";
    const LeagueScrollItem& own = *board.scrollItems[201];
    EXPECT_TRUE(Shown(own.rankText));
    EXPECT_EQ(own.rankText->text(), "250");
    EXPECT_EQ(own.playerNameText->text(), game.OwnName());
    EXPECT_EQ(own.starPointsText->text(), "1.0");
    EXPECT_EQ(own.bgImage->color, game.assets.HighLightedWhite());
    EXPECT_EQ(board.scrollItems[0]->bgImage->color, game.assets.NoOpacityWhite());
    // This comparison is made before the long rank is set, as the starting point for the shrink
    // check that follows.
    EXPECT_EQ(own.rankText->fontSize, board.scrollItems[3]->rankText->fontSize)
        << "a short rank at full size";
    // A rank of a full server's last players still fits its column.
    own.rankText->SetText("1234567");
    // The new text needs a frame before its font size is fitted to the column.
    game.Frames(1);
    EXPECT_LT(own.rankText->fontSize, board.scrollItems[3]->rankText->fontSize);
    // A smaller font alone would not prove a fit, so the width the text asks for is also compared
    // with the width of its own rectangle.
    EXPECT_LE(own.rankText->PreferredSize().x, own.rankText->rect()->size().x);

    // The view was scrolled to the player's row: its centre is inside the mask.
    ASSERT_NE(board.maskTransform, nullptr);
    Platform::RectTransform& ownRect = *own.gameObject().GetComponent<Platform::RectTransform>();
    EXPECT_TRUE(board.maskTransform->ContainsCanvasPoint(BackLeaderboard::GetWidgetWorldPoint(ownRect)));
    Platform::RectTransform& firstRect =
        *board.scrollItems[0]->gameObject().GetComponent<Platform::RectTransform>();
    // The counterpart of the check above: with the first row outside the mask, the view must
    // really have moved, and the mask is not simply large enough to hold both rows.
    EXPECT_FALSE(board.maskTransform->ContainsCanvasPoint(BackLeaderboard::GetWidgetWorldPoint(firstRect)));
}

// With 20 players the mark starts at place 15, which is 20 * 3/4. Places 15 to 20 are relegated
// except 18, whose gems turn its mark into the winner's. The cases sit on both sides of these
// borders: 3 and 4, 14 and 15, 17 and 18.
TEST(LeaderboardScreen, AFinishedLeagueOf20MarksTheBottomQuarterRelegatedUnlessTheyWonAPrize) {
    // Gems for places 1 to 3 and for place 18, inside the bottom quarter.
    Game game({League::Ended, 0, "[50, 30, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5]"});
    // Twenty players, the one signed in last with the fewest stars.
    for (int i = 0; i < 20; ++i) {
        // Each sign-in changes the current player, so the result that follows counts for the new
        // one. The stars fall from 100 for the first to 100 - 19 * 3 = 43 for the last, with no
        // ties, which fixes the order of the places.
        game.SignIn("league-player-" + std::to_string(i));
        game.SendResult(100 - i * 3, 10);
    }
    ASSERT_TRUE(game.boards().isLeagueFinished);
    ASSERT_TRUE(game.boards().isLeagueActive) << "the final hours belong to the running week";
    game.Open();
    auto& league = game.BoardOf<LeagueBackLeaderboard>(kLeagueTab);
    // The week's final standings, fetched as the tab opens.
    ASSERT_TRUE(game.FramesUntil([&] {
        // Twenty entries show that the whole list has arrived, and the unlocked tabs show that
        // loading has ended. The rows are read right after this, so both must hold at the same
        // moment.
        return league.currentLeagueUserItemsResponse.size() == 20 && game.tabs().TabButtonsInteractable();
    })) << game.ServerLog();
    EXPECT_FALSE(league.errorBg->activeSelf());
    ASSERT_NE(league.prizeColumnText, nullptr);
    EXPECT_TRUE(league.prizeColumnText->activeSelf()) << "the prize heading of an ended league";
    // Positions count from 1, as the places on the board do. A null prize stands for a row without
    // gems, whether the prize list holds a 0 for that place or, as for place 20, has no entry that
    // far down.
    struct Case {
        int position;
        const char* prize;
        bool relegated;
    };
    const Case cases[] = {{1, "50", false},    {3, "20", false},    {4, nullptr, false}, {14, nullptr, false},
                          {15, nullptr, true}, {17, nullptr, true}, {18, "5", false},    {20, nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        const LeagueScrollItem& row = *league.scrollItems[static_cast<std::size_t>(c.position - 1)];
        // Ties the row to its player: place 18 must show 100 - 17 * 3 = 49 stars. A list in the
        // wrong order fails here before the marks are judged.
        EXPECT_EQ(row.starPointsText->text(), std::to_string(100 - (c.position - 1) * 3));
        EXPECT_EQ(row.gemIcon->gameObject().activeSelf(), c.prize != nullptr);
        EXPECT_EQ(row.prizeText->gameObject().activeSelf(), c.prize != nullptr);
        if (c.prize != nullptr) {
            EXPECT_EQ(row.prizeText->text(), c.prize);
        }
        const bool marked = row.leaguePassedStatusIndicator->gameObject().activeSelf();
        // Winners and relegated players share one indicator, told apart by its sprite. Places 4 to
        // 14 are neither, so theirs must be off and its sprite is not checked.
        EXPECT_EQ(marked, c.prize != nullptr || c.relegated);
        if (marked) {
            EXPECT_EQ(row.leaguePassedStatusIndicator->sprite, c.relegated
                                                                   ? game.assets.LeagueFailedIndicator()
                                                                   : game.assets.LeaguePassedIndicator());
        }
    }
    const LeagueScrollItem& last = *league.scrollItems[19];
    EXPECT_EQ(last.playerNameText->text(), game.OwnName());
    EXPECT_EQ(last.bgImage->color, game.assets.HighLightedWhite());
    // The board holds more row objects than there are players, so index 20 exists even with a list
    // of 20.
    EXPECT_FALSE(league.scrollItems[20]->gameObject().activeSelf()) << "rows beyond the list stay hidden";
}

TEST(LeaderboardScreen, SignedOutEachBoardSaysWhyInsteadOfItsList) {
    Game game;
    ASSERT_TRUE(game.boards().isLeagueActive);
    // Nobody has signed in, yet Open still expects the tabs to unlock: a board that shows a reason
    // instead of a list must end its loading too, or the other tabs could not be reached.
    game.Open();
    auto& league = game.BoardOf<LeagueBackLeaderboard>(kLeagueTab);
    EXPECT_TRUE(league.errorBg->activeInHierarchy());
    EXPECT_EQ(league.comingSoonText->text(), LeagueBackLeaderboard::kSignInText);
    EXPECT_TRUE(Shown(league.comingSoonIcon));
    EXPECT_EQ(league.comingSoonIcon->sprite, league.warningSprite);
    EXPECT_FALSE(league.scrollRect->gameObject().activeInHierarchy());

    for (Tab tab : {kGlobalTab, kCountryTab}) {
        SCOPED_TRACE(tab);
        game.Press(tab);
        // Fetched as the base class so that the same checks serve both the global and the country
        // board.
        BackLeaderboard& board =
            *game.tabs().panels[static_cast<std::size_t>(tab)]->GetComponent<BackLeaderboard>();
        EXPECT_EQ(ShownPanels(game.tabs()), std::vector<int>{tab});
        EXPECT_TRUE(board.errorBg->activeInHierarchy());
        EXPECT_FALSE(board.scrollRect->gameObject().activeInHierarchy());
        EXPECT_TRUE(board.currentLeagueUserItemsResponse.empty());
    }
}

TEST(LeaderboardScreen, TheChangeCountryButtonShowsOnlyOffTheLeagueAndWhileAllowedAndLeadsToTheSettings) {
    Game game;
    game.SignIn();
    ASSERT_TRUE(game.boards().canChangeCountry);
    game.Open();
    LeaderboardPanelsController& tabs = game.tabs();
    ASSERT_NE(tabs.changeCountryButton, nullptr);
    Platform::GameObject& button = tabs.changeCountryButton->gameObject();
    EXPECT_FALSE(button.activeInHierarchy()) << "never on the league";
    game.Press(kGlobalTab);
    EXPECT_TRUE(button.activeInHierarchy());
    // The flag is changed directly on the controller, and the button is checked after the next tab
    // has opened. The global tab, where it was just visible, is left for the country tab, which
    // would otherwise show it as well.
    game.boards().canChangeCountry = false;
    game.Press(kCountryTab);
    EXPECT_FALSE(button.activeInHierarchy()) << "not while a change is not allowed";
    game.boards().canChangeCountry = true;
    game.Press(kGlobalTab);
    ASSERT_TRUE(button.activeInHierarchy());

    // The settings replace the boards and the tabs, and closing them brings both back.
    tabs.changeCountryButton->Press();
    game.Frames(2);
    EXPECT_TRUE(game.country->canvas.activeSelf());
    EXPECT_TRUE(ShownPanels(tabs).empty());
    // Looks at the button's own switch, so this holds only if the tab itself was turned off, not
    // merely something above it.
    EXPECT_FALSE(tabs.buttons[0]->gameObject().activeSelf());
    EXPECT_FALSE(button.activeSelf());
    // Closes the settings without choosing a country. Switching the canvas off is enough to bring
    // the boards back.
    game.country->canvas.SetActive(false);
    ASSERT_TRUE(game.FramesUntil([&] { return tabs.TabButtonsInteractable(); }));
    // Coming back from the settings keeps the tab that was open before, unlike reopening the whole
    // panel, which starts on the league.
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kGlobalTab});
    EXPECT_TRUE(tabs.buttons[0]->gameObject().activeSelf());
    EXPECT_TRUE(button.activeSelf()) << "no change was made: still allowed";
    EXPECT_TRUE(tabs.changeCountryButton->IsInteractable());
}

TEST(LeaderboardScreen, WithoutACountryScreenThereIsNoChangeCountryButton) {
    Game game({}, false);
    game.SignIn();
    ASSERT_TRUE(game.boards().canChangeCountry);
    game.Open();
    // A change is allowed and the global tab is open, the very conditions under which the button
    // shows in the test above. Its absence can then only come from the missing canvas.
    game.Press(kGlobalTab);
    EXPECT_EQ(game.tabs().changeCountryButton, nullptr);
    // Searches the whole screen by name, hidden objects included, so the button must not have been
    // built at all.
    EXPECT_EQ(FindByName(game.screen->root, "ChangeCountryButton"), nullptr);
}

TEST(LeaderboardScreen, OpeningTheGlobalTabTwiceWithoutAChangeFetchesOnce) {
    Game game;
    game.SignIn();
    game.SendResult(5, 20);
    game.Open();
    game.Press(kGlobalTab);
    // The reference is kept across the tab changes below, so the later checks read the same row
    // object after it has been filled again.
    const LeagueScrollItem& row = *game.BoardOf<NS_Core::GlobalBackLeaderboard>(kGlobalTab).scrollItems[0];
    ASSERT_EQ(row.starPointsText->text(), "20.0");

    // The server now has the new result while the board still holds the old one, which makes the
    // two tell apart a fetch from a mere reopening.
    game.SendResult(5, 40);
    game.Press(kLeagueTab);
    game.Press(kGlobalTab);
    EXPECT_EQ(row.starPointsText->text(), "20.0") << "opened again without a change: not fetched";
    EXPECT_EQ(ShownPanels(game.tabs()), std::vector<int>{kGlobalTab});

    // Marks the boards as out of date by hand. The league is then opened in between, because
    // pressing the tab that is already open does nothing.
    game.game.leaderboardRefreshConfig.SetAll();
    game.Press(kLeagueTab);
    game.Press(kGlobalTab);
    // The second result replaces the first and is not added to it: 40.0 and not 60.0.
    EXPECT_EQ(row.starPointsText->text(), "40.0") << "after a knock-out it is fetched again";
}

TEST(LeaderboardScreen, AChangeOfCountryInTheSettingsEndsInBoardsFetchedAgainAndNoSecondChange) {
    Game game;
    game.SignIn();
    game.SendResult(5, 20);
    game.Open();
    game.Press(kGlobalTab);
    LeaderboardPanelsController& tabs = game.tabs();
    ASSERT_TRUE(tabs.changeCountryButton->gameObject().activeInHierarchy());
    tabs.changeCountryButton->Press();
    // The settings fill their rows from the country list before their first frame.
    ASSERT_TRUE(game.FramesUntil([] { return true; }));

    NS_Core::CountrySettingsPanel& settings = game.country->panel;
    // A copy, because the login response it comes from is updated by the change and the waiting
    // below compares against the old value.
    const int before = game.back.loginInfo.loginResponse.user.countryId;
    const NS_Core::CountryScrollItem* other = nullptr;
    for (const NS_Core::CountryScrollItem* row : settings.countryScrollItems) {
        if (row->countryId != before) {
            other = row;
            break;
        }
    }
    ASSERT_NE(other, nullptr) << "the server lists more than one country";
    // A row carries two numbers: countryId is the one compared with the user's country, and id is
    // the one the country board later reports for its flag. Both are handed over, and the change
    // goes through only after applying and then confirming.
    settings.ChangeCountry(other->id, other->countryId);
    settings.OnClickApplyButton();
    settings.OnClickYesButton();
    // The user's country in the login response is the sign that the change went through. The
    // response text and the server's log are printed if it does not come.
    ASSERT_TRUE(game.FramesUntil([&] { return game.back.loginInfo.loginResponse.user.countryId != before; }))
        << game.boards().changeCountryInfo.responseJson << game.ServerLog();
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{}) << "the boards wait behind the settings";

    game.country->canvas.SetActive(false);
    ASSERT_TRUE(game.FramesUntil([&] { return tabs.TabButtonsInteractable(); })) << game.ServerLog();
    EXPECT_EQ(ShownPanels(tabs), std::vector<int>{kGlobalTab});
    EXPECT_FALSE(game.boards().canChangeCountry);
    EXPECT_FALSE(tabs.changeCountryButton->gameObject().activeInHierarchy()) << "one change for now";
    // A flag that is still set means a fetch is due, and fetching clears it. After the change the
    // global board, open again behind the settings, has used up its own, while the other two keep
    // theirs until their tabs are opened.
    EXPECT_FALSE(game.game.leaderboardRefreshConfig.refreshGlobalData) << "the open board fetched again";
    EXPECT_TRUE(game.game.leaderboardRefreshConfig.refreshCountryData) << "the others when they open";
    EXPECT_TRUE(game.game.leaderboardRefreshConfig.refreshLeagueData);

    game.Press(kCountryTab);
    auto& country = game.BoardOf<NS_Core::CountryBackLeaderboard>(kCountryTab);
    // Checked against id and not countryId, since the board keeps the number that belongs to the
    // flag.
    EXPECT_EQ(country.fetchedCountryFlagArrayId, other->id) << "the new country's board and flag";
    EXPECT_EQ(country.scrollItems[0]->playerNameText->text(), game.OwnName());
}
