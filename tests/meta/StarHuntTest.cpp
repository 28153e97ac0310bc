// The star hunt against the real astronaut-server, its schedule moved by the test's own
// catalogue copy: the event's flags and countdown before, during and after a hunt, the home
// button's state, the stars runs earn for the hunt's board, and the prize paid once.

#include "BoardsWorld.h"
#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "meta/ClaimPrizeStarHunt.h"
#include "meta/LeagueScrollItem.h"
#include "meta/StarHuntBackLeaderboard.h"
#include "meta/StarHuntButton.h"
#include "meta/StarHuntCanvas.h"
#include "meta/StarHuntController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/StarHuntScreen.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace QuorvexAstronaut;
using NS_Core::LeagueScrollItem;
using NS_Core::StarHuntBackLeaderboard;
using NS_Core::StarHuntButton;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::StarHuntController;

namespace {

enum class Hunt { NotStarted, Running, Ended };

// Seconds in a day, the unit of the time arithmetic below.
constexpr long long kDay = 24 * 3600;

std::string UtcText(std::time_t at) {
    // gmtime_r gives the time in UTC, which the literal Z in the format promises; local time here
    // would shift the hunt by the machine's offset. The text takes 20 characters, so the buffer
    // has room to spare.
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

/// Hunt 1 of a one-day hunt with a week's break: starting in two hours, running since two hours,
/// or ended two days ago (its break still on).
void WriteHunt(const std::filesystem::path& catalogue, Hunt hunt) {
    const std::time_t now = std::time(nullptr);
    // The hunt lasts one day, so a start three days ago puts its end two days ago, and the
    // seven-day break then has five days left. A start two hours ago leaves twenty-two hours to
    // run.
    const std::time_t start = hunt == Hunt::NotStarted ? now + 2 * 3600
                              : hunt == Hunt::Running  ? now - 2 * 3600
                                                       : now - 3 * kDay;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a server is started on it. The first place wins 500 gems and places 2 to 100 win 50.
    std::ofstream(catalogue / "starhunt.jsonc", std::ios::trunc)
        << R"({"firstStart": ")" << UtcText(start) << R"(", "runDays": 1, "breakDays": 7, "prizes": [)"
        << R"({"fromRank": 1, "toRank": 1, "gems": 500}, {"fromRank": 2, "toRank": 100, "gems": 50}]})";
}

/// The game signed in to a server whose hunt is in the phase the test asks for, with the hunt's
/// controller, its board (three rows and the separator and own row) and the home button.
struct HuntGame : BoardsTest::BoardsGame {
    NS_Core::NS_Singleton::InternetController& internet =
        Create("InternetController").AddComponent<NS_Core::NS_Singleton::InternetController>();
    StarHuntController& hunt = Create("StarHuntController").AddComponent<StarHuntController>();
    Platform::Text& timer = Create("Timer").AddComponent<Platform::Text>();
    StarHuntBackLeaderboard* board = nullptr;
    StarHuntButton* button = nullptr;
    // The server started by Restart, which takes the place of the one the base class started.
    // Empty until the constructor's Restart has made it.
    std::unique_ptr<TestSupport::ServerProcess> later;

    explicit HuntGame(Hunt phase) : BoardsGame(BoardsTest::ServerSetup{}) {
        // The server read its catalogue at start: it is started again on the same database.
        Restart(phase);
        hunt.timersToUpdate.push_back(&timer);
    }

    /// Stops the server and starts it again on the same database with the hunt in `phase`.
    void Restart(Hunt phase, bool ageLedger = false) {
        // The running server is stopped before the ledger and the catalogue are touched: the
        // catalogue is read at start, and the database should not change under a live server. The
        // new server is made last, when both are ready.
        later.reset();
        server.Signal(SIGKILL);
        server.Wait();
        if (ageLedger) {
            AgeTheLedger();
        }
        WriteHunt(catalogue, phase);
        later = std::make_unique<TestSupport::ServerProcess>(
            ASTRONAUT_SERVER_EXECUTABLE,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                     data.folder.File("server.sqlite").string(), "--catalogue",
                                     catalogue.string(), "--threads", "2", "--logins-per-minute", "100",
                                     "--result-time-scale", "100"},
            data.folder.File("server.log").string());
        // The server is asked to listen on port 0, which lets the system choose a free port. It
        // therefore has to be read back, and a zero here means that the server did not come up.
        ASSERT_NE(later->Port(), 0) << later->FirstLine() << ServerLog();
        // The new server has another port than the old one, so the address the client uses has to
        // follow it before the next request.
        BackController::BaseUrl.clear();
        ASSERT_TRUE(BackController::SetBaseUrl(later->Url()));
    }
    /// Moves every stars credit two and a half days back, as if the runs were played while the
    /// hunt that has since ended was on.
    void AgeTheLedger() {
        const std::string command = "sqlite3 " + data.folder.File("server.sqlite").string() +
                                    " \"UPDATE ledger SET created_at = created_at - " +
                                    std::to_string(5 * kDay / 2) + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void FetchInfo() {
        int answers = 0;
        hunt.GetStarHuntInfo([&answers] { ++answers; });
        // One call reports two answers through the same completion. Waiting for both keeps the
        // checks from running with half of the hunt's state still old.
        ASSERT_TRUE(FramesUntil([&] { return answers == 2; })) << ServerLog();
    }
    void RefreshProfile() {
        TestSupport::CallOutcome outcome;
        // The client's user record changes when the server is asked again, so tests call this
        // after a restart or a claim and then read Profile().
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
    }
    const NS_Core::NS_BackEnd::User& Profile() const { return back.loginInfo.loginResponse.user; }

    LeagueScrollItem& MakeRow(Platform::GameObject& content, int index) {
        Platform::GameObject& object = Create("Row" + std::to_string(index), &content);
        object.AddComponent<Platform::RectTransform>();
        LeagueScrollItem& row = object.AddComponent<LeagueScrollItem>();
        row.rankText = &Create("Rank", &object).AddComponent<Platform::Text>();
        row.playerNameText = &Create("Name", &object).AddComponent<Platform::Text>();
        row.starPointsText = &Create("Value", &object).AddComponent<Platform::Text>();
        row.prizeText = &Create("Prize", &object).AddComponent<Platform::Text>();
        row.gemIcon = &Create("Gem", &object).AddComponent<Platform::Image>();
        row.leaguePassedStatusIndicator = &Create("Passed", &object).AddComponent<Platform::Image>();
        return row;
    }
    /// The board (switched off) and the button (switched off) that refreshes it.
    void MakeButton() {
        Platform::GameObject& boardObject = Create("HuntBoard");
        // Both objects are switched off before their components are added, so that nothing starts
        // working while its pointers are still unset. A test switches the button on when it wants
        // the refresh to run.
        boardObject.SetActive(false);
        board = &boardObject.AddComponent<StarHuntBackLeaderboard>();
        board->errorBg = &Create("ErrorBg", &boardObject);
        board->comingSoonText = &Create("Reason", board->errorBg).AddComponent<Platform::Text>();
        Platform::GameObject& content = Create("Content", &boardObject);
        for (int i = 0; i < 102; ++i) {
            board->scrollItems.push_back(&MakeRow(content, i));
        }
        Platform::GameObject& buttonObject = Create("HuntButton");
        buttonObject.SetActive(false);
        button = &buttonObject.AddComponent<StarHuntButton>();
        button->starHuntBackLeaderboard = board;
        button->noInternetPanel = &Create("NoInternet", &buttonObject);
        button->starHuntStartingSoon = &Create("StartingSoon", &buttonObject);
        button->starHuntFinished = &Create("Finished", &buttonObject);
        button->starHuntFinished->SetActive(false);
        button->username = &Create("Name", &buttonObject).AddComponent<Platform::Text>();
        button->userStarHuntPosition = &Create("Pos", &buttonObject).AddComponent<Platform::Text>();
        button->starHuntCurrentHighScore = &Create("Score", &buttonObject).AddComponent<Platform::Text>();
        button->notificationImage = &Create("Mark", &buttonObject).AddComponent<Platform::Image>();
        button->starHuntCanvasGroups.push_back(
            &Create("Content", &buttonObject).AddComponent<Platform::CanvasGroup>());
    }
};

} // namespace

TEST(StarHunt, TheFlagsAndTheCountdownFollowTheServersSchedule) {
    struct Case {
        Hunt phase;
        bool active;
        bool finished;
        bool timerStarted;
        /// The home button says the hunt is starting soon (no hunt, or no prize for this player).
        bool startingSoon;
    };
    const Case cases[] = {
        {Hunt::NotStarted, false, false, true, true},
        {Hunt::Running, true, false, true, false},
        {Hunt::Ended, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        HuntGame game(c.phase);
        game.MakeButton();
        game.SignIn();
        // Switching the button on is what makes it refresh, so this comes after the sign-in the
        // refresh depends on.
        game.button->gameObject().SetActive(true);
        ASSERT_TRUE(game.FramesUntil([] { return true; }));
        EXPECT_FALSE(game.button->noInternetPanel->activeSelf());
        EXPECT_EQ(game.button->starHuntStartingSoon->activeSelf(), c.startingSoon);
        EXPECT_EQ(game.button->starHuntCanvasGroups[0]->alpha, c.startingSoon ? 0.0f : 1.0f);
        if (c.phase == Hunt::Ended) {
            // A prize of -1 means that the player took no part, which differs from 0, the value
            // after a prize has been claimed.
            EXPECT_EQ(game.Profile().gemPrize, -1) << "no star in the hunt, no prize";
            EXPECT_TRUE(game.hunt.StarHuntFinishedNoReward());
        }
        game.FetchInfo();
        EXPECT_EQ(game.hunt.isStarHuntActive, c.active);
        EXPECT_EQ(game.hunt.isStarHuntFinished, c.finished);
        EXPECT_EQ(game.hunt.IsRunning(), c.active && !c.finished);
        EXPECT_EQ(game.hunt.TimerStarted(), c.timerStarted);
        if (c.timerStarted) {
            // Two hours to the start, or twenty-two to the end, give or take the test's seconds.
            const long long left = game.hunt.remainingStarHuntTime.count();
            // A running hunt began two hours ago and has just under 22 hours left; one not started
            // has just under two hours to go. Each lower bound allows an hour for a slow test.
            EXPECT_GT(left, c.active ? 21 * 3600 : 3600);
            EXPECT_LE(left, c.active ? 22 * 3600 : 2 * 3600);
            // rfind from position 0 checks the beginning of the text. Both countdowns are shorter
            // than a day, so the days must read 0.
            EXPECT_EQ(game.timer.text().rfind("0D / ", 0), 0u) << game.timer.text();
        }
    }
}

TEST(StarHunt, TheCountdownTakesAMinuteOffEachRealMinuteAndAsksAgainAtZero) {
    HuntGame game(Hunt::Running);
    game.SignIn();
    // A controller of its own, switched on after the sign-in, so no countdown has started yet.
    StarHuntController& hunt = game.Create("FreshHunt").AddComponent<StarHuntController>();
    Platform::Text& timer = game.Create("FreshTimer").AddComponent<Platform::Text>();
    hunt.timersToUpdate.push_back(&timer);
    // The server's current date and an end 2 days, 3 hours and 4 minutes after it.
    hunt.OnEndedInfo(R"({"status":"false","daysLeft":3,"endDate":"2026-01-03 03:04:00",)"
                     R"("currentDate":"2026-01-01T00:00:00Z"})");
    ASSERT_FALSE(hunt.isStarHuntFinished);
    hunt.StartStarHuntTimer();
    EXPECT_EQ(timer.text(), "2D / 3H / 4MIN");
    // Passes 30 seconds in one frame, too little for a step. The 31 seconds after it make 61 in
    // all, so one minute comes off and 4MIN becomes 3MIN.
    game.Frames(1, 30);
    EXPECT_EQ(timer.text(), "2D / 3H / 4MIN");
    game.Frames(1, 31);
    EXPECT_EQ(timer.text(), "2D / 3H / 3MIN");

    // A minute before the end: at zero the state is asked for again, and no second countdown.
    hunt.currentDate = hunt.starHuntEndingDate - std::chrono::minutes{1};
    // Makes sure the flag is still off, so that finding it on further down proves that the state
    // was fetched from the server at zero.
    ASSERT_FALSE(hunt.isStarHuntActive);
    game.Frames(1, 61);
    EXPECT_EQ(timer.text(), "0D / 0H / 0MIN");
    EXPECT_FALSE(hunt.starHuntEndingTimer);
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    EXPECT_TRUE(hunt.isStarHuntActive) << "the state came again from the server";
    EXPECT_FALSE(hunt.starHuntEndingTimer) << "the countdown runs once in a lifetime";
    EXPECT_EQ(timer.text(), "0D / 0H / 0MIN");
}

// The whole answer is searched for "true" in any letter case. "TRUE" in the status counts, and so
// does "True" in a note beside another status, while an answer without the word leaves the hunt
// unfinished.
TEST(StarHunt, AnEndedAnswerWithTrueAnywhereMarksTheHuntFinished) {
    struct Case {
        const char* text;
        bool finished;
    };
    const Case cases[] = {
        {R"({"status":"TRUE","daysLeft":0,"endDate":"","currentDate":""})", true},
        {R"({"status":"over","daysLeft":0,"endDate":"","currentDate":"","note":"True"})", true},
        {R"({"status":"false","daysLeft":2,"endDate":"","currentDate":""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A bare world without a server is enough, since OnEndedInfo is handed the answer's text
        // directly.
        TestSupport::TestWorld world;
        StarHuntController& hunt = world.Create("Hunt").AddComponent<StarHuntController>();
        hunt.OnEndedInfo(c.text);
        EXPECT_EQ(hunt.isStarHuntFinished, c.finished);
    }
}

TEST(StarHunt, RunsEarnHuntStarsOnTheBoardAndTheEndedHuntsPrizeIsPaidOnce) {
    HuntGame game(Hunt::Running);
    game.MakeButton();
    game.SignIn();
    game.FetchInfo();
    ASSERT_TRUE(game.hunt.IsRunning());

    // The first numbers, 12 and 9, are the stars that count: their sum, 21, is the score expected
    // in the profile, on the button and on the board.
    game.SendResult(12, 20);
    game.SendResult(9, 15);
    game.button->gameObject().SetActive(true);
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    EXPECT_EQ(game.Profile().currentStarHuntScore, 21) << game.ServerLog();
    EXPECT_EQ(game.Profile().starHuntRank, 1);
    EXPECT_FALSE(game.button->starHuntStartingSoon->activeSelf());
    EXPECT_FALSE(game.button->starHuntFinished->activeSelf());
    EXPECT_EQ(game.button->starHuntCanvasGroups[0]->alpha, 1.0f);
    EXPECT_EQ(game.button->userStarHuntPosition->text(), "POS. 1");
    EXPECT_EQ(game.button->starHuntCurrentHighScore->text(), "21");
    ASSERT_TRUE(game.board->scrollItems[0]->gameObject().activeSelf());
    // One player has taken part, so the rows after the first stay switched off.
    EXPECT_FALSE(game.board->scrollItems[1]->gameObject().activeSelf());
    EXPECT_EQ(game.board->scrollItems[0]->rankText->text(), "1");
    EXPECT_EQ(game.board->scrollItems[0]->starPointsText->text(), "21");
    EXPECT_EQ(game.board->scrollItems[0]->playerNameText->text(), game.Profile().username);
    EXPECT_FALSE(game.board->errorBg->activeSelf());
    // Switched off so that switching it on again after the hunt has ended triggers a new refresh.
    game.button->gameObject().SetActive(false);

    // The hunt ends: the runs were played in it, and the first place wins 500 gems.
    game.Restart(Hunt::Ended, true);
    game.RefreshProfile();
    // Read after the restart and before the claim, so that the 500 gems are the one difference
    // expected later.
    const int gemsBefore = game.Profile().honorPoints;
    game.FetchInfo();
    ASSERT_TRUE(game.hunt.isStarHuntFinished);
    ASSERT_EQ(game.Profile().gemPrize, 500) << game.ServerLog();
    EXPECT_TRUE(game.hunt.StarHuntHasReward());
    game.button->gameObject().SetActive(true);
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    EXPECT_TRUE(game.button->starHuntFinished->activeSelf());
    EXPECT_TRUE(game.button->notificationImage->gameObject().activeSelf());
    // The content is faded out while a prize waits, but stays interactable, so the button can
    // still be pressed to open the event screen.
    EXPECT_EQ(game.button->starHuntCanvasGroups[0]->alpha, 0.0f);
    EXPECT_TRUE(game.button->starHuntCanvasGroups[0]->interactable);
    EXPECT_TRUE(game.board->errorBg->activeSelf()) << "no board outside a running hunt";
    EXPECT_EQ(game.board->comingSoonText->text(), "STAR HUNT STARTING SOON.");
    game.button->gameObject().SetActive(false);

    // Opening the event screen claims the prize and shows it.
    const Platform::UiBuilder ui;
    Scene::StarHuntScreen screen = Scene::BuildStarHuntScreen(game.scene, ui, 20);
    screen.canvas.gameObject().SetActive(true);
    EXPECT_TRUE(screen.screen.starHuntRewardPanel->activeSelf());
    EXPECT_FALSE(screen.screen.timeLapseInfoPanel->activeSelf()) << "no countdown while a prize waits";
    EXPECT_EQ(screen.prize.gemText->text(), "500");
    EXPECT_EQ(screen.screen.positionText->text(), "POS. 1#");
    EXPECT_EQ(screen.screen.currentScoreText->text(), "21");
    // The prize in the profile falls to 0 when the server has accepted the claim, so this is the
    // sign that the gems have been paid.
    ASSERT_TRUE(game.FramesUntil([&] { return game.Profile().gemPrize == 0; })) << game.ServerLog();
    EXPECT_EQ(game.Profile().honorPoints, gemsBefore + 500);
    EXPECT_TRUE(game.hunt.StarHuntRewardClaimed());
    screen.prize.OnClickCloseButton();
    EXPECT_FALSE(screen.screen.starHuntRewardPanel->activeSelf());
    EXPECT_TRUE(screen.screen.comingSoonPanel->activeSelf());
    EXPECT_EQ(screen.prize.sideGemText->text(), std::to_string(gemsBefore + 500));
    screen.canvas.gameObject().SetActive(false);

    // A second claim is refused: tried again after token recoveries, then dropped; nothing paid.
    game.hunt.StarHuntClaimRewardBack();
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    EXPECT_EQ(game.hunt.backErrorCounter, 0);
    game.RefreshProfile();
    EXPECT_EQ(game.Profile().honorPoints, gemsBefore + 500);
    EXPECT_EQ(game.Profile().gemPrize, 0);
    game.button->gameObject().SetActive(true);
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    EXPECT_TRUE(game.button->starHuntStartingSoon->activeSelf()) << "the prize is claimed";
    EXPECT_FALSE(game.button->starHuntFinished->activeSelf());
}

TEST(StarHunt, TheButtonsMarkShowsWhenTheRankImprovedOrAPrizeWaits) {
    struct Case {
        const char* name;
        int before;
        int after;
        bool finished;
        int gemPrize;
        bool marked;
    };
    const Case cases[] = {
        {"rank 7 to 5", 7, 5, false, 0, true},
        {"rank 5 to 7", 5, 7, false, 0, false},
        {"rank kept", 5, 5, false, 0, false},
        {"rank 5 to 7 with a prize waiting", 5, 7, true, 200, true},
        {"rank 5 to 7 with the prize claimed", 5, 7, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld world;
        BackController& back = world.Create("BackController").AddComponent<BackController>();
        StarHuntController& hunt = world.Create("Hunt").AddComponent<StarHuntController>();
        hunt.isStarHuntFinished = c.finished;
        Platform::GameObject& object = world.Create("Button");
        object.SetActive(false);
        StarHuntButton& button = object.AddComponent<StarHuntButton>();
        button.notificationImage = &world.Create("Mark", &object).AddComponent<Platform::Image>();
        button.userStarHuntPosition = &world.Create("Pos", &object).AddComponent<Platform::Text>();
        NS_Core::NS_BackEnd::User& user = back.loginInfo.loginResponse.user;
        user.gemPrize = c.gemPrize;
        user.starHuntRank = c.before;
        // The first call makes the old rank the current one, and the second moves it to the last
        // position and takes the new rank. Both are needed, because the mark depends on comparing
        // the two.
        button.PopulateInfo();
        user.starHuntRank = c.after;
        button.PopulateInfo();
        EXPECT_EQ(button.notificationImage->gameObject().activeSelf(), c.marked);
        EXPECT_EQ(button.userStarHuntPosition->text(), "POS. " + std::to_string(c.after));
        EXPECT_EQ(button.lastStarhuntPosition, c.before);
        EXPECT_EQ(button.currentStarhuntPosition, c.after);
    }
}

TEST(StarHunt, WithTheServerGoneTheStateStaysAndNoCompletionRuns) {
    HuntGame game(Hunt::Running);
    game.SignIn();
    game.FetchInfo();
    ASSERT_TRUE(game.hunt.IsRunning());
    // The flags were fetched while the server was up, so they are known to be right before it is
    // taken away.
    game.later.reset();
    int answers = 0;
    game.hunt.GetStarHuntInfo([&answers] { ++answers; });
    ASSERT_TRUE(game.FramesUntil([] { return true; }));
    // The completion belongs to an answer, not to the end of a try, so code that waits for it must
    // not count on being called when the server cannot be reached. The flags keep their last known
    // values.
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(game.hunt.isStarHuntActive);
    EXPECT_FALSE(game.hunt.isStarHuntFinished);
}
