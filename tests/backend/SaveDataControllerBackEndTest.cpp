// The result and points sync against the real astronaut-server: results, points, the offline
// counters and the balances taken back cross a socket as they do when the game is played online.

#include "backend/SaveDataControllerBackEnd.h"
#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "backend/User.h"
#include "core/ContinueButton.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "core/PauseButton.h"
#include "core/TimeController.h"
#include "platform/net/WebClient.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "services/AdsController.h"
#include "support/CallOutcome.h"
#include "support/LoopbackServer.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace QuorvexAstronaut;
using NS_Core::NS_BackEnd::User;
using NS_Core::NS_Singleton::AdsController;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::InternetController;
using NS_Core::NS_Singleton::SaveDataControllerBackEnd;
using NS_Core::NS_Singleton::StoreAuthentication;
using NS_Events::NetworkEvents;

namespace {

using Outcome = TestSupport::CallOutcome;

// Loopback answers take well under a millisecond each; a send with all its retries and token
// recoveries needs far fewer frames than this.
constexpr int kFrameCap = 400'000;

// A base listed before TestWorld, so the server starts before the world is built and ends after it
// is destroyed. The folder comes before the server for the same reason: the server's arguments
// name files inside it.
struct WithServer {
    PlatformTest::TempFolder folder;
    // Port 0 lets the system choose a free port, so runs side by side do not collide; the tests
    // take the real address from server.Url().
    TestSupport::ServerProcess server{
        ASTRONAUT_SERVER_EXECUTABLE,
        {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(), "--threads", "2"},
        folder.File("server.log").string()};

    std::string ServerLog() const {
        return Platform::ReadTextFile(folder.File("server.log")).value_or("(no server log)");
    }
};

/// A signed-in game: games service, backend client, reachability, the run controller and the sync.
struct Sync : WithServer, TestSupport::TestWorld {
    // Members are built in this order, so the headless services are installed before the
    // components below are created.
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    GameController& game = Create("GameController").AddComponent<GameController>();
    SaveDataControllerBackEnd& sync = Create("Sync").AddComponent<SaveDataControllerBackEnd>();

    // Uses EXPECT because GoogleTest's ASSERT macros return from the function, which a constructor
    // does not allow.
    Sync() {
        // The base URL is static and outlives each world, so it is emptied here and again in the
        // destructor; otherwise one test would start with the address of another's server.
        BackController::BaseUrl.clear();
        EXPECT_NE(server.Port(), 0) << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        Frames(1);
        store.SocialLogin({}, {});
    }
    ~Sync() { BackController::BaseUrl.clear(); }

    // Runs frames until `done` holds and no web request is in flight, both at the same moment.
    // When that is already so, no frame runs. The condition is evaluated again after the loop, so
    // reaching the frame cap returns false instead of passing as success.
    template <class Done> bool FramesUntil(Done done) {
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        for (int frame = 0; frame < kFrameCap && !(done() && web.inFlight() == 0); ++frame) {
            Frames(1);
        }
        return done() && web.inFlight() == 0;
    }
    /// Frames until no request is in flight and no retry is pending.
    bool Settle() {
        // Between a failed try and its retry nothing is in flight, so the web client alone would
        // look idle too early; the error counters must be back at 0 as well.
        return FramesUntil(
            [this] { return sync.storeResultErrorCounter == 0 && sync.storePointsErrorCounter == 0; });
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on. The closing Settle
    // matters because a login also sends the offline counters: callers may check those counters
    // and the balances straight afterwards.
    void Login() {
        Outcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        ASSERT_TRUE(FramesUntil([&outcome] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
        ASSERT_TRUE(Settle());
    }
    // Asks the server afresh, so the figures are what it stored and not what the game believes.
    // GetUserInfo takes the error action before the success action, the reverse of the login call.
    // EXPECT is used because a function that returns a value cannot use ASSERT.
    User Profile() {
        Outcome outcome;
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(FramesUntil([&outcome] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
        return back.loginInfo.loginResponse.user;
    }
    /// The network back after a loss, which signed the player out: signed in again as the game does.
    void BackOnline() {
        // Reachability comes back first, then the store sign-in, then the backend login, which
        // also delivers whatever was counted offline.
        services.reachability->reachable = true;
        store.SocialLogin({}, {});
        Frames(1);
        Login();
    }
    // Only the address changes: the server process keeps running with its database, and
    // reachability still reports a network. Requests therefore fail by themselves, and ServerUp
    // returns to the same accounts.
    void ServerDown() {
        ASSERT_TRUE(
            BackController::SetBaseUrl("http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort())));
    }
    void ServerUp() { ASSERT_TRUE(BackController::SetBaseUrl(server.Url())); }
    // Writes the run's figures directly, without the pickup methods, so nothing is added to the
    // offline counters even when the network is reported as lost.
    void Run(int stars, int gems, float meters) {
        game.starsCollected = stars;
        game.gemsCurrent = gems;
        game.metersPassed = meters;
    }
};

} // namespace

TEST(SaveDataControllerBackEnd, TheDistanceSentIsTheRunsWhenItBeatsTheBestElseTheBest) {
    struct Case {
        const char* name;
        float run;
        float best;
        float sent;
    };
    // The larger of the two figures is expected: a run of 350 against a best of 500 sends 500,
    // while 18 against 12 sends 18.
    const Case cases[] = {
        {"a run shorter than the best", 350, 500, 500},
        {"no best yet", 350, 0, 350},
        {"a run beyond the best", 18, 12, 18},
        {"a run as long as the best", 12, 12, 12},
    };
    Sync s;
    s.Login();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Run(0, 0, c.run);
        s.game.metersPassedHighscore = c.best;
        s.sync.SendScoreWithMeters(true, {}, {}, 0, 0);
        EXPECT_EQ(s.sync.storeResultInfo.storeResultPost.numOfMetersReached, c.sent);
        // The cast matters: std::to_string of a float would give "500.000000", which the JSON need
        // not contain.
        EXPECT_NE(
            s.sync.storeResultInfo.jsonToSend.find("\"numOfMetersReached\":" + std::to_string(int(c.sent))),
            std::string::npos)
            << s.sync.storeResultInfo.jsonToSend;
        // Lets this case's send finish before the next one changes the run and the best.
        ASSERT_TRUE(s.Settle());
    }
}

TEST(SaveDataControllerBackEnd, AGameOverSendEmptiesTheRunsCountersAndTakesTheBalancesBack) {
    Sync s;
    s.Login();
    s.Run(12, 3, 20);
    Outcome outcome;
    s.sync.SendScoreWithMeters(true, outcome.Success(), outcome.Error(), 0, 0);
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(outcome.successes, 1) << s.sync.storeResultInfo.responseJson << s.ServerLog();
    EXPECT_EQ(s.game.starsCollected, 0);
    EXPECT_EQ(static_cast<int>(s.game.gemsCurrent), 0);
    EXPECT_EQ(static_cast<int>(s.game.gemsSum), 3) << "the gem balance comes from the server's answer";
    EXPECT_EQ(s.game.starsCollectedSum, 12);
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    const User profile = s.Profile();
    // The server keeps gems as honorPoints and stars as currentStarHuntScore, so the run's 3 gems
    // and 12 stars appear here under those names.
    EXPECT_EQ(profile.honorPoints, 3);
    EXPECT_EQ(profile.currentStarHuntScore, 12);
    EXPECT_EQ(profile.metersHighScore, 20);

    // The same run sent again (the quit after the game over) adds nothing.
    s.sync.SendScoreWithMeters(true, {}, {}, 0, 0);
    ASSERT_TRUE(s.Settle());
    // The first send left the run's stars and gems at 0, so the second result has none to add.
    EXPECT_EQ(s.Profile().honorPoints, 3);
    EXPECT_EQ(s.Profile().currentStarHuntScore, 12);
}

TEST(SaveDataControllerBackEnd, ALoginSendsTheOfflineCountersAsOneResultAndClearsThem) {
    Sync s;
    s.Login();
    Outcome given;
    // The first number is stars and the second honor points; the error action comes before the
    // success action, unlike in SendScoreWithMeters.
    s.sync.SendScore(0, 30, given.Error(), given.Success());
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(given.successes, 1) << s.sync.storePointsInfo.responseJson;
    ASSERT_EQ(s.Profile().honorPoints, 30);
    // A points change fills storePointsInfo and leaves storeResultInfo alone, so an empty result
    // text can serve below as proof that the login sent no result.
    EXPECT_TRUE(s.sync.storeResultInfo.jsonToSend.empty());

    // Both counters 0: a login sends nothing.
    NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(s.Settle());
    EXPECT_TRUE(s.sync.storeResultInfo.jsonToSend.empty()) << s.sync.storeResultInfo.jsonToSend;

    // Stars first, then honor points; a negative number is gems spent while offline.
    s.game.offlineModeStorage = {5, -20};
    NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.sync.storeResultInfo.storeResultPost.numOfStarsReached, 5);
    EXPECT_EQ(s.sync.storeResultInfo.storeResultPost.honorPoints, -20);
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    const User profile = s.Profile();
    // 30 given earlier minus the 20 spent offline. The local sums below must match, as they are
    // taken from the server's answer.
    EXPECT_EQ(profile.honorPoints, 10);
    EXPECT_EQ(profile.currentStarHuntScore, 5);
    EXPECT_EQ(static_cast<int>(s.game.gemsSum), 10);
    EXPECT_EQ(s.game.starsCollectedSum, 5);

    // A second login event finds the counters empty: nothing is sent twice.
    NetworkEvents::RaiseOnUserLoggedInAgain();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Profile().honorPoints, 10);
}

TEST(SaveDataControllerBackEnd, AResultTheServerNeverGotIsDeliveredAtTheNextLogin) {
    Sync s;
    s.Login();
    s.ServerDown();
    s.Run(7, 2, 15);
    Outcome outcome;
    s.sync.SendScoreWithMeters(true, outcome.Success(), outcome.Error(), 0, 0);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(outcome.errors, 1);
    // The undelivered 7 stars and 2 gems have moved from the run into the offline counters. The
    // outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{7, 2}));
    EXPECT_EQ(s.game.starsCollected, 0) << "what the counters hold is not the run's to send again";
    EXPECT_EQ(static_cast<int>(s.game.gemsCurrent), 0);

    // The offline send itself failing leaves the counters as they are.
    NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{7, 2}));

    s.ServerUp();
    // The login itself triggers the delivery, and its Settle waits for the answer, so no separate
    // send is needed here.
    s.Login();
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    const User profile = s.Profile();
    EXPECT_EQ(profile.honorPoints, 2) << s.ServerLog();
    EXPECT_EQ(profile.currentStarHuntScore, 7);
    EXPECT_EQ(static_cast<int>(s.game.gemsSum), 2);
    EXPECT_EQ(s.game.starsCollectedSum, 7);
}

TEST(SaveDataControllerBackEnd, AFailedRunResultAddsOnlyWhatTheRunHadNotCountedOffline) {
    Sync s;
    s.Login();
    // Offline for the first part of the run: those pickups are counted offline as they happen,
    // and the login back delivers them.
    s.services.reachability->reachable = false;
    // With the network gone, a pickup goes both into the run's stars and into the offline
    // counters.
    s.game.AddToStarsCollected(4);
    ASSERT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{4, 0}));
    s.BackOnline();
    ASSERT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    // The run now holds 10 stars, of which the server already has 4.
    s.game.AddToStarsCollected(6);
    s.game.gemsCurrent = 1;

    s.ServerDown();
    s.sync.SendScoreWithMeters(true, {}, {}, 0, 0);
    ASSERT_TRUE(s.Settle());
    // Of the run's 10 stars, 4 were already counted offline, which leaves 6; the single gem was
    // never counted, so it is added whole.
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{6, 1}))
        << "the 4 stars counted offline were not counted again";

    s.ServerUp();
    s.Login();
    // 4 from the first login plus 6 from this one; adding the whole failed run again would have
    // given 14.
    EXPECT_EQ(s.Profile().currentStarHuntScore, 10);
    EXPECT_EQ(s.Profile().honorPoints, 1);
}

TEST(SaveDataControllerBackEnd, AContinueBoughtOfflineCountsThePriceOnceAndStillTriesToSendIt) {
    Sync s;
    s.Login();
    Outcome given;
    s.sync.SendScore(0, 40, given.Error(), given.Success());
    ASSERT_TRUE(s.Settle());
    ASSERT_EQ(s.Profile().honorPoints, 40);
    // Set by hand to match the server's 40, so that the local and the server balance can both be
    // followed down to 25.
    s.game.gemsSum = 40;
    AdsController& ads = s.Create("Ads").AddComponent<AdsController>();
    ads.continueGemPrice = 15;
    auto& button = s.Create("Continue").AddComponent<NS_Core::NS_Buttons::ContinueButton>();
    s.Frames(1);

    s.services.reachability->reachable = false;
    button.OnClickContinueButton(true);
    // Checked before any frame runs: the price is counted at the click, without waiting for the
    // send to succeed or fail.
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{0, -15}));
    EXPECT_EQ(static_cast<int>(s.game.gemsSum), 25);
    ASSERT_TRUE(s.Settle());
    EXPECT_NE(s.sync.storePointsInfo.jsonToSend.find("-15"), std::string::npos)
        << "the spend is still sent: " << s.sync.storePointsInfo.jsonToSend;
    EXPECT_EQ(s.Profile().honorPoints, 25) << "the server was there after all";
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{})
        << "so the counted price is not sent again";

    // Logging in sends whatever the counters hold. Had the -15 stayed there, the balance would
    // drop to 10 instead of keeping 25.
    s.BackOnline();
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    EXPECT_EQ(s.Profile().honorPoints, 25);
}

TEST(SaveDataControllerBackEnd, APointsChangeTheServerNeverGotWaitsForTheNextLogin) {
    Sync s;
    s.Login();
    s.ServerDown();
    // Without a failure action, the change goes into the offline counters once the tries are used
    // up.
    s.sync.SendScore(3, 15);
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{3, 15}));

    // A caller with a failure action of its own keeps the failure to itself.
    Outcome purchase;
    // With a failure action the 100 points are left to the caller, so the counters stay at {3, 15}
    // and do not become {3, 115}.
    s.sync.SendScore(0, 100, purchase.Error(), purchase.Success());
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(purchase.errors, 1) << "the failure action runs once, after the last try";
    EXPECT_EQ(s.game.offlineModeStorage, (NS_Core::OfflineModeStorage{3, 15}));

    s.ServerUp();
    s.Login();
    EXPECT_EQ(s.Profile().honorPoints, 15);
    EXPECT_EQ(s.Profile().currentStarHuntScore, 3);
}

TEST(SaveDataControllerBackEnd, AQuitRightAfterTheSendStillDeliversTheRunOnItsRetry) {
    Sync s;
    s.Login();
    // An access token the server refuses: the first try fails and the retry follows the recovery.
    s.back.jwtAccess = "refused";
    // The login answer's token is emptied too, so neither of the two fields still holds the
    // accepted one.
    s.back.loginInfo.loginResponse.access_token.clear();
    s.Run(9, 2, 14);
    auto& pause = s.Create("Pause").AddComponent<NS_Core::NS_Buttons::PauseButton>();
    s.Frames(1);
    pause.OnClickYesButton();
    // Checked before Settle, while the send is still unfinished. The retry therefore has to carry
    // the 9 stars and 2 gems as they were at the send, because the run itself is already empty.
    EXPECT_EQ(s.game.starsCollected, 0) << "the quit reset the run";
    ASSERT_TRUE(s.Settle());
    // Empty counters show that the retry delivered the result and that it did not fall back to the
    // next login.
    EXPECT_EQ(s.game.offlineModeStorage, NS_Core::OfflineModeStorage{});
    EXPECT_EQ(s.Profile().currentStarHuntScore, 9) << s.ServerLog();
    EXPECT_EQ(s.Profile().honorPoints, 2);
}

TEST(SaveDataControllerBackEnd, TheGiveUpAndTheEndsOfTheSlowMotionsSendTheRun) {
    Sync s;
    s.Login();
    auto& time = s.Create("Time").AddComponent<NS_Core::NS_Singleton::TimeController>();
    s.Frames(1);

    // The knock-out before a continue reports the gems so far, which then leave the run.
    s.Run(5, 2, 10);
    time.AfterSlowContinueAction();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(static_cast<int>(s.game.gemsCurrent), 0);
    // Only the gems are reported at this point; the stars stay in the run, which may still
    // continue, and go out with the give-up below.
    EXPECT_EQ(s.game.starsCollected, 5);
    EXPECT_EQ(s.Profile().honorPoints, 2);

    auto& giveUp = s.Create("GiveUp").AddComponent<NS_Core::NS_Buttons::GiveUpButton>();
    s.Frames(1);
    giveUp.OnClickGiveUpButton();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.game.starsCollected, 0);
    EXPECT_EQ(s.Profile().currentStarHuntScore, 5);

    // Starts a second run on the same account, so the totals below add up: 5 + 4 stars and 2 + 1
    // gems.
    s.Run(4, 1, 12);
    time.AfterSlowGameOverAction();
    ASSERT_TRUE(s.Settle());
    EXPECT_EQ(s.Profile().currentStarHuntScore, 9);
    EXPECT_EQ(s.Profile().honorPoints, 3);
}
