// The leaderboards against the real astronaut-server: the boards' rows, the player's own row and
// the extra row below the list, the league's states and its prize and relegation marks, and
// fetching again only after something changed.

#include "BoardsWorld.h"
#include "backend/BackController.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/CountryController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UiGraphicAssets.h"
#include "meta/CountryBackLeaderboard.h"
#include "meta/GlobalBackLeaderboard.h"
#include "meta/LeaderboardPanelsController.h"
#include "meta/LeaderboardsController.h"
#include "meta/LeagueBackLeaderboard.h"
#include "meta/LeagueScrollItem.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/InterfaceAssets.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::BackLeaderboard;
using NS_Core::GlobalBackLeaderboard;
using NS_Core::LeaderboardPanelsController;
using NS_Core::LeagueBackLeaderboard;
using NS_Core::LeagueScrollItem;
using NS_Core::UiGraphicAssets;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::LeaderboardsController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

/// How the league weeks of the test's server run.
using BoardsTest::League;
using BoardsTest::ServerSetup;

/// One prepared row with every widget of its own.
LeagueScrollItem& MakeRow(TestSupport::TestWorld& world, Platform::GameObject& content, int index) {
    // The row's object and its RectTransform come first, because a board's playerPos is compared
    // with the RectTransform found on this very object.
    Platform::GameObject& object = world.Create("Row" + std::to_string(index), &content);
    object.AddComponent<Platform::RectTransform>();
    LeagueScrollItem& row = object.AddComponent<LeagueScrollItem>();
    // Each widget gets a child object of its own. A test can then read whether the prize or the
    // indicator is switched on through that child's activeSelf, separately from the row's own
    // switch.
    auto text = [&](const char* name) { return &world.Create(name, &object).AddComponent<Platform::Text>(); };
    auto image = [&](const char* name) {
        return &world.Create(name, &object).AddComponent<Platform::Image>();
    };
    row.rankText = text("Rank");
    row.playerNameText = text("Name");
    row.starPointsText = text("Value");
    row.prizeText = text("Prize");
    row.flagImage = image("Flag");
    row.bgImage = image("Background");
    row.leaguePassedStatusIndicator = image("Indicator");
    row.gemIcon = image("Gem");
    return row;
}

/// The game with its backend client, run controller, board state and interface assets; boards
/// are added by the tests, switched off until they are opened.
struct Game : BoardsTest::BoardsGame {
    // Both components are member initialisers, so they are created after BoardsGame is set up and
    // before the constructor's body runs the first frame. Moving the creation into the body after
    // Frames(1) would change what that frame finds.
    LeaderboardsController& boards = Create("LeaderboardsController").AddComponent<LeaderboardsController>();
    LeaderboardPanelsController& tabs = Create("Tabs").AddComponent<LeaderboardPanelsController>();

    explicit Game(League league = League::Running, int seedPlayers = 0)
        : BoardsGame(ServerSetup{league, seedPlayers}) {
        // The predicate below is true from the outset, so whatever waiting happens is
        // FramesUntil's own. Tests depend on it: they read isLeagueActive and isLeagueFinished
        // right after construction without waiting again.
        Frames(1);
        EXPECT_TRUE(FramesUntil([] { return true; })) << "the league's flags arrived";
    }

    /// A board of `T` with `rows` prepared rows and its error background, switched off.
    template <class T> T& MakeBoard(int rows) {
        // The type's name serves only as a label here; its spelling differs between compilers, so
        // nothing should look the object up by it.
        Platform::GameObject& object = Create(typeid(T).name());
        // Switched off before the board component is added, so that the error background, the rows
        // and the tabs are all in place before Open activates the board for the first time.
        object.SetActive(false);
        T& board = object.template AddComponent<T>();
        board.errorBg = &Create("ErrorBg", &object);
        Platform::GameObject& content = Create("Content", &object);
        // Position in scrollItems is what ties a row to a rank: index i shows rank i + 1 in the
        // list, and the last two rows are extras. With 202 rows and 200 listed players, index 200
        // is the separator and index 201 the player's own row.
        for (int i = 0; i < rows; ++i) {
            board.scrollItems.push_back(&MakeRow(*this, content, i));
        }
        board.leaderboardPanelsController = &tabs;
        return board;
    }
    /// Opens `board` (switched on), waits for its answer and switches it off again.
    void Open(BackLeaderboard& board) {
        // Lowered first so that the wait below ends on this opening and not on the state left by
        // the previous one. A board that shows a reason instead of a list has to raise it again
        // too, or the wait would fail.
        tabs.MakeTabButtonsInteractable(false);
        board.gameObject().SetActive(true);
        EXPECT_TRUE(FramesUntil([&] { return tabs.TabButtonsInteractable(); })) << ServerLog();
        // Switching off makes the next Open a real activation again. The rows can still be read
        // afterwards because the tests look at activeSelf, a row's own switch, which does not
        // depend on the board above it being on.
        board.gameObject().SetActive(false);
    }
};

// Counts the rows by their own switch, the two extra rows included. A full global list with the
// player below it therefore gives 200 + 2 = 202, while a lone listed player gives 1.
int VisibleRows(const BackLeaderboard& board) {
    int visible = 0;
    for (const LeagueScrollItem* row : board.scrollItems) {
        visible += row->gameObject().activeSelf() ? 1 : 0;
    }
    return visible;
}

} // namespace

TEST(LeaderboardServer, TheGlobalBoardShowsThePlayersRowHighlightedAndFetchesAgainOnlyAfterAChange) {
    Game game;
    game.SignIn();
    // The first number is what the league board lists and the second what the global and country
    // boards list. So (5, 20) reads "20.0" here, while (7, 20) reads "7" in the league. It has to
    // reach the server before the board opens, as the first opening is the one that fetches.
    game.SendResult(5, 20);
    GlobalBackLeaderboard& board = game.MakeBoard<GlobalBackLeaderboard>(202);
    game.Open(board);

    const std::string& name = game.back.loginInfo.loginResponse.user.username;
    // An assertion that stops the test, since the checks below would say nothing useful about an
    // unfilled row.
    ASSERT_EQ(board.currentLeagueUserItemsResponse.size(), 1u) << game.boards.globalResponseJson;
    EXPECT_EQ(VisibleRows(board), 1) << "one player, one row; the rest and the extra rows hidden";
    const LeagueScrollItem& row = *board.scrollItems[0];
    EXPECT_EQ(row.rankText->text(), "1");
    EXPECT_EQ(row.playerNameText->text(), name);
    EXPECT_EQ(row.starPointsText->text(), "20.0");
    EXPECT_EQ(row.bgImage->color, game.assets.HighLightedWhite());
    // The board remembers the player's row by its RectTransform, here the listed row itself
    // because the player is in the list.
    EXPECT_EQ(board.playerPos, row.gameObject().GetComponent<Platform::RectTransform>());
    EXPECT_FALSE(row.prizeText->gameObject().activeSelf()) << "no prize marks off the league";
    EXPECT_FALSE(row.leaguePassedStatusIndicator->gameObject().activeSelf());
    EXPECT_FALSE(board.errorBg->activeSelf());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check: the kept text is an object with an Items member, not a bare array.
    EXPECT_EQ(game.boards.globalResponseJson.rfind("{\"Items\":", 0), 0u) << game.boards.globalResponseJson;
    // This lowered flag is what makes the second opening below skip the fetch.
    EXPECT_FALSE(game.game.leaderboardRefreshConfig.refreshGlobalData);
    EXPECT_TRUE(game.game.leaderboardRefreshConfig.refreshCountryData) << "each board clears its own flag";

    // A better run on the server: the board keeps its rows until something asks for a refresh.
    game.SendResult(5, 40);
    game.Open(board);
    EXPECT_EQ(row.starPointsText->text(), "20.0") << "opened again without a change: not fetched";
    // SendResult has left the refresh flags alone, as the unchanged "20.0" shows, so the test
    // raises them itself. The row reference stays good throughout because the board refills its
    // prepared rows rather than making new ones.
    game.game.leaderboardRefreshConfig.SetAll();
    game.Open(board);
    EXPECT_EQ(row.starPointsText->text(), "40.0") << "after a knock-out the board is fetched again";
}

TEST(LeaderboardServer, APlayerBelowTheListGetsASeparatorAndTheirOwnRow) {
    // The board lists 200 players, so 260 seeded ones are enough to push a short run out of the
    // list and bring the extra rows into use.
    Game game(League::Running, 260);
    game.SignIn();
    game.SendResult(5, 20);
    GlobalBackLeaderboard& board = game.MakeBoard<GlobalBackLeaderboard>(202);
    game.Open(board);

    // Held by reference, so the rank read below is the one in the profile as it stands after the
    // board was opened.
    const auto& own = game.back.loginInfo.loginResponse.user;
    // A rank of 200 or better would put the player inside the list, and the checks on the extra
    // rows would then test nothing.
    ASSERT_GT(own.globalRank, 200) << "a 20 m run ranks below the seeded players";
    EXPECT_EQ(board.currentLeagueUserItemsResponse.size(), 200u);
    EXPECT_EQ(VisibleRows(board), 202);
    // The listed rows run from rank 1 at index 0 to rank 200 at index 199. None may carry the
    // player's name or the highlight, which would mean the player is shown twice.
    for (int i = 0; i < 200; ++i) {
        const LeagueScrollItem& row = *board.scrollItems[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.rankText->text(), std::to_string(i + 1));
        EXPECT_NE(row.playerNameText->text(), own.username);
        EXPECT_EQ(row.bgImage->color, game.assets.NoOpacityWhite());
    }
    // Index 200 is the separator: it is included in the 202 visible rows but its texts are not
    // read. The rank shown here comes from the profile, since the player is not among the 200
    // fetched entries.
    const LeagueScrollItem& ownRow = *board.scrollItems[201];
    EXPECT_EQ(ownRow.rankText->text(), std::to_string(own.globalRank));
    EXPECT_EQ(ownRow.playerNameText->text(), own.username);
    EXPECT_EQ(ownRow.starPointsText->text(), "20.0");
    EXPECT_EQ(ownRow.bgImage->color, game.assets.HighLightedWhite());
    EXPECT_EQ(board.playerPos, ownRow.gameObject().GetComponent<Platform::RectTransform>())
        << "the view goes to the player's own row";
}

TEST(LeaderboardServer, WithoutSignInTheBoardsShowWhyInsteadOfTheList) {
    Game game;
    // Four rows are enough because neither board gets as far as filling a list.
    GlobalBackLeaderboard& global = game.MakeBoard<GlobalBackLeaderboard>(4);
    LeagueBackLeaderboard& league = game.MakeBoard<LeagueBackLeaderboard>(4);
    // The league board explains itself with a text and an icon on the error background. They are
    // set up by the tests that need them, since MakeBoard prepares only what the boards have in
    // common.
    league.comingSoonText = &game.Create("Reason", league.errorBg).AddComponent<Platform::Text>();
    league.comingSoonIcon = &game.Create("Icon", league.errorBg).AddComponent<Platform::Image>();
    // The sprite is only a recognisable value: the check below compares pointers to see that the
    // warning was chosen, so a real indicator asset does the job.
    league.warningSprite = game.assets.LeagueFailedIndicator();
    // With the league running, the missing sign-in is the one reason left for the message below.
    // Were the league inactive, the "starting soon" text could appear instead.
    ASSERT_TRUE(game.boards.isLeagueActive) << "the league's flag came from the server";
    ASSERT_FALSE(StoreAuthentication::IsSignedIn());

    game.Open(global);
    EXPECT_TRUE(global.errorBg->activeSelf());
    EXPECT_TRUE(global.currentLeagueUserItemsResponse.empty());
    game.Open(league);
    EXPECT_TRUE(league.errorBg->activeSelf());
    EXPECT_EQ(league.comingSoonText->text(), "PLEASE SIGN IN");
    EXPECT_EQ(league.comingSoonIcon->sprite, league.warningSprite);
    EXPECT_TRUE(league.currentLeagueUserItemsResponse.empty());
}

TEST(LeaderboardServer, ALeagueNotYetStartedSaysItIsStartingSoonAndFetchesNothing) {
    Game game(League::NotStarted);
    // Signed in on purpose, so that the reason shown can only come from the league's state and not
    // from a missing account.
    game.SignIn();
    ASSERT_FALSE(game.boards.isLeagueActive);
    LeagueBackLeaderboard& league = game.MakeBoard<LeagueBackLeaderboard>(102);
    league.comingSoonText = &game.Create("Reason", league.errorBg).AddComponent<Platform::Text>();
    league.comingSoonIcon = &game.Create("Icon", league.errorBg).AddComponent<Platform::Image>();
    // Only the lock sprite is set, as this state uses it where the missing sign-in uses the
    // warning sprite.
    league.lockSprite = game.assets.LeaguePassedIndicator();
    game.Open(league);
    EXPECT_TRUE(league.errorBg->activeSelf());
    EXPECT_EQ(league.comingSoonText->text(), "GALAXY COMPETITION STARTING SOON.");
    EXPECT_EQ(league.comingSoonIcon->sprite, league.lockSprite);
    EXPECT_TRUE(league.currentLeagueUserItemsResponse.empty()) << "nothing fetched between leagues";
}

TEST(LeaderboardServer, AnEndedLeagueShowsItsFinalStandingsWithPrizes) {
    Game game(League::Ended);
    game.SignIn();
    game.SendResult(12, 20);
    // Finished and active are separate flags, and an ended league has both. Active alone means the
    // league is still running, and neither is how a league that has not started appears to the
    // board.
    ASSERT_TRUE(game.boards.isLeagueFinished);
    ASSERT_TRUE(game.boards.isLeagueActive) << "the final hours belong to the running week";
    LeagueBackLeaderboard& league = game.MakeBoard<LeagueBackLeaderboard>(102);
    game.Open(league);
    // Open waits for the tab buttons only, so the entries themselves are waited for before they
    // are read.
    ASSERT_TRUE(game.FramesUntil([&] { return !league.currentLeagueUserItemsResponse.empty(); }))
        << game.boards.leagueResponseJson;
    EXPECT_FALSE(league.errorBg->activeSelf());
    ASSERT_EQ(league.currentLeagueUserItemsResponse.size(), 1u) << game.boards.leagueResponseJson;
    const LeagueScrollItem& row = *league.scrollItems[0];
    EXPECT_EQ(row.starPointsText->text(), "12");
    // The single player is first and last at once. The prize of 50 decides the outcome, so the row
    // carries the passed mark and not the relegation one.
    EXPECT_EQ(row.prizeText->text(), "50");
    EXPECT_TRUE(row.prizeText->gameObject().activeSelf());
    EXPECT_TRUE(row.leaguePassedStatusIndicator->gameObject().activeSelf());
    EXPECT_EQ(row.leaguePassedStatusIndicator->sprite, game.assets.LeaguePassedIndicator());
}

// The rows are marked directly through ConfigurePrizeInfo, with neither board opened and no
// standings fetched, so exact positions and prizes can be chosen.
TEST(LeaderboardServer, AFinishedLeagueMarksPrizesAndTheBottomQuarter) {
    Game game;
    LeagueBackLeaderboard& league = game.MakeBoard<LeagueBackLeaderboard>(102);
    GlobalBackLeaderboard& global = game.MakeBoard<GlobalBackLeaderboard>(102);
    // Users not given a gemPrize here count as having none. The prize for position 18 lies
    // deliberately inside the relegation zone, to show that a prize outweighs it.
    std::vector<NS_Core::NS_BackEnd::User> users(20);
    users[0].gemPrize = 50;
    users[1].gemPrize = 30;
    users[17].gemPrize = 5;
    // Both boards get the same users, prizes included, so a difference in marks can only come from
    // the kind of board.
    league.currentLeagueUserItemsResponse = users;
    global.currentLeagueUserItemsResponse = users;
    struct Case {
        int position;
        bool passed;
        bool failed;
        const char* prize;
    };
    // With 20 players the relegation mark begins at position 15, three quarters of 20, and
    // position 14 is the last one left unmarked. Position 18 is in the zone but has a prize of 5,
    // so it passes. Position 102 is the last prepared row, beyond the 20 entries, where a player
    // below the list is shown: it counts as relegated, and index 101 must not be read from the
    // users.
    const Case cases[] = {
        {1, true, false, "50"}, {2, true, false, "30"}, {3, false, false, ""}, {14, false, false, ""},
        {15, false, true, ""},  {18, true, false, "5"}, {20, false, true, ""}, {102, false, true, ""},
    };
    // Finished goes first on purpose. It leaves marks and prizes switched on, so the running pass
    // shows that the call also takes them away, and not merely that it leaves a fresh row alone.
    for (bool finished : {true, false}) {
        game.boards.isLeagueFinished = finished;
        for (const Case& c : cases) {
            SCOPED_TRACE("position " + std::to_string(c.position) + (finished ? " finished" : " running"));
            const int index = c.position - 1;
            LeagueScrollItem& row = *league.scrollItems[static_cast<std::size_t>(index)];
            // Cleared so that the text compared below can only have been written by this call.
            row.prizeText->SetText("");
            league.ConfigurePrizeInfo(index);
            const bool marked = row.leaguePassedStatusIndicator->gameObject().activeSelf();
            // While the league runs, only visibility matters; the prize text may hold anything as
            // long as it is hidden.
            if (!finished) {
                EXPECT_FALSE(marked);
                EXPECT_FALSE(row.prizeText->gameObject().activeSelf());
                continue;
            }
            // Passing and failing share one indicator, so its being on says only that there is a
            // result, and the sprite tells which. The prize text, by contrast, appears for a pass
            // alone.
            EXPECT_EQ(marked, c.passed || c.failed);
            EXPECT_EQ(row.prizeText->gameObject().activeSelf(), c.passed);
            EXPECT_EQ(row.prizeText->text(), c.prize);
            if (marked) {
                EXPECT_EQ(row.leaguePassedStatusIndicator->sprite, c.passed
                                                                       ? game.assets.LeaguePassedIndicator()
                                                                       : game.assets.LeagueFailedIndicator());
            }
            LeagueScrollItem& globalRow = *global.scrollItems[static_cast<std::size_t>(index)];
            global.ConfigurePrizeInfo(index);
            EXPECT_FALSE(globalRow.leaguePassedStatusIndicator->gameObject().activeSelf()) << "league only";
            EXPECT_FALSE(globalRow.prizeText->gameObject().activeSelf());
        }
    }
}

TEST(LeaderboardServer, TheCountryMayChangeAgain180WholeDaysAfterTheLastChangeByTheServersClock) {
    Game game;
    NS_Core::NS_Singleton::TimeController& time =
        game.Create("TimeController").AddComponent<NS_Core::NS_Singleton::TimeController>();
    game.SignIn();
    // Read before any server time is available, so the permission here does not rest on the
    // 180-day sum.
    EXPECT_TRUE(game.boards.canChangeCountry) << "a player who never changed country may, from the login";
    // The request is answered later. The date must have arrived before the calculations below,
    // which take their present moment from it.
    time.GetServerTime();
    ASSERT_TRUE(game.FramesUntil([&] { return time.hasCurrentDateTime; })) << game.ServerLog();

    // A change on the server stamps the profile with its own time: no second change now.
    TestSupport::CallOutcome change;
    // Picks a country other than the current one, so that the request is a real change: a player
    // in 5 goes to 6, and one in 3 goes to 5.
    game.boards.ChangeCountry(game.back.loginInfo.loginResponse.user.countryId == 5 ? 6 : 5, change.Success(),
                              change.Error());
    ASSERT_TRUE(game.FramesUntil([&] { return change.done(); }));
    ASSERT_EQ(change.successes, 1) << game.boards.changeCountryInfo.responseJson;
    auto& user = game.back.loginInfo.loginResponse.user;
    ASSERT_FALSE(user.countryChangedAt.empty()) << "the profile was fetched again";
    // The check can raise this flag but does not lower it, so a refusal is visible only when
    // starting from false.
    game.boards.canChangeCountry = false;
    EXPECT_FALSE(game.boards.GetCanChangeCountryInfo());

    using Days = std::chrono::days;
    // One reading of the clock serves for building the whole table, so the cases keep their exact
    // distances from each other.
    const NS_Core::NS_Singleton::TimeController::DateTime now = time.GetCurrentDateTime();
    struct Case {
        const char* name;
        std::string changedAt;
        bool allowed;
    };
    // Only whole days count: 180 days less a minute is still 179 and refused, while exactly 180 is
    // allowed. That minute also leaves room for time passing while the loop runs. A missing stamp
    // and an unreadable one go opposite ways: no change on record permits one, a stamp that cannot
    // be parsed does not.
    const Case cases[] = {
        {"179 days ago", time.FormatDateTime(now - Days{179}), false},
        {"180 days less a minute ago", time.FormatDateTime(now - Days{180} + std::chrono::minutes{1}), false},
        {"180 days ago", time.FormatDateTime(now - Days{180}), true},
        {"a year ago", time.FormatDateTime(now - Days{365}), true},
        {"never", "", true},
        {"unreadable", "yesterday", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the profile the check reads, so no further request is needed
        // between cases.
        user.countryChangedAt = c.changedAt;
        game.boards.canChangeCountry = false;
        EXPECT_EQ(game.boards.GetCanChangeCountryInfo(), c.allowed);
        EXPECT_EQ(game.boards.canChangeCountry, c.allowed) << "a refusal leaves the flag down";
        // The second half starts with the flag up, including for the refused stamps, to show that
        // a refusal does not withdraw a permission already given.
        game.boards.canChangeCountry = true;
        game.boards.GetCanChangeCountryInfo();
        EXPECT_TRUE(game.boards.canChangeCountry) << "and never takes it away";
    }
}

TEST(LeaderboardServer, TheCountryBoardShowsThePlayersFlagAndAFailedFetchKeepsTheRows) {
    Game game;
    NS_Core::NS_Singleton::CountryController& countries =
        game.Create("CountryController").AddComponent<NS_Core::NS_Singleton::CountryController>();
    game.SignIn();
    // The profile gives the flag as an index into this list, so the list has to be loaded before
    // the board looks the player's flag up.
    ASSERT_TRUE(game.FramesUntil([&] { return countries.countryFlags.size() > 6; })) << game.ServerLog();
    game.SendResult(5, 20);
    NS_Core::CountryBackLeaderboard& board = game.MakeBoard<NS_Core::CountryBackLeaderboard>(202);
    game.Open(board);

    const auto& own = game.back.loginInfo.loginResponse.user;
    ASSERT_EQ(board.currentLeagueUserItemsResponse.size(), 1u) << game.boards.countryResponseJson;
    const LeagueScrollItem& row = *board.scrollItems[0];
    EXPECT_EQ(row.playerNameText->text(), own.username);
    EXPECT_EQ(row.starPointsText->text(), "20.0");
    EXPECT_EQ(board.fetchedCountryFlagArrayId, own.countryFlagArrayId);
    ASSERT_NE(row.flagImage->sprite, nullptr) << "the flag arrived";
    // The image is looked up in memory by its full address, built with the same
    // BackController::Url, so this shows that the player's own flag was downloaded and not just
    // some sprite set.
    EXPECT_TRUE(Platform::ImageDownloader::Of(game.engine)
                    .IsInMemory(BackController::Url(
                        countries.countryFlags[static_cast<std::size_t>(own.countryFlagArrayId)].imgPath)));
    EXPECT_FALSE(game.game.leaderboardRefreshConfig.refreshCountryData);
    EXPECT_TRUE(game.game.leaderboardRefreshConfig.refreshGlobalData);

    // The server goes away: asked again, the board retries, gives up and keeps what it showed.
    game.server.Signal(SIGTERM);
    // Waiting for the process to end matters: a server still shutting down could answer the next
    // fetch, and the failure would not happen.
    game.server.Wait();
    // Without the raised flags the board would not ask at all, and keeping its rows would prove
    // nothing.
    game.game.leaderboardRefreshConfig.SetAll();
    game.Open(board);
    EXPECT_TRUE(game.tabs.TabButtonsInteractable());
    EXPECT_EQ(board.backErrorCounter, 0) << "the counter is reset once it gives up";
    ASSERT_EQ(board.currentLeagueUserItemsResponse.size(), 1u);
    EXPECT_TRUE(row.gameObject().activeSelf());
    EXPECT_EQ(row.playerNameText->text(), own.username);
    // The flag is lowered by a successful fetch only, so the next opening after this failure tries
    // again.
    EXPECT_TRUE(game.game.leaderboardRefreshConfig.refreshCountryData) << "still to be fetched";
}

TEST(LeaderboardServer, ARunningLeagueListsStarsWithoutMarks) {
    Game game;
    game.SignIn();
    game.SendResult(7, 20);
    // Active and not finished is the running state, in which rows are filled but neither prizes
    // nor relegation are shown.
    ASSERT_TRUE(game.boards.isLeagueActive);
    ASSERT_FALSE(game.boards.isLeagueFinished);
    LeagueBackLeaderboard& league = game.MakeBoard<LeagueBackLeaderboard>(102);
    // Only this test gives the board a prize heading, to see that the whole column is hidden and
    // not just the prize in each row.
    league.prizeColumnText = &game.Create("PrizeHeading", &league.gameObject());
    game.Open(league);

    ASSERT_EQ(league.currentLeagueUserItemsResponse.size(), 1u) << game.boards.leagueResponseJson;
    EXPECT_EQ(VisibleRows(league), 1);
    const LeagueScrollItem& row = *league.scrollItems[0];
    EXPECT_EQ(row.rankText->text(), "1");
    EXPECT_EQ(row.playerNameText->text(), game.back.loginInfo.loginResponse.user.username);
    // The league ranks by the run's first number, the 7, where the global board would show "20.0"
    // for the same run.
    EXPECT_EQ(row.starPointsText->text(), "7");
    EXPECT_EQ(row.bgImage->color, game.assets.HighLightedWhite());
    EXPECT_FALSE(row.leaguePassedStatusIndicator->gameObject().activeSelf()) << "no marks while it runs";
    EXPECT_FALSE(row.prizeText->gameObject().activeSelf());
    EXPECT_FALSE(league.prizeColumnText->activeSelf());
    EXPECT_FALSE(league.errorBg->activeSelf());
    EXPECT_FALSE(game.game.leaderboardRefreshConfig.refreshLeagueData);
}
