// The game's own backend client against the real astronaut-server: the records, headers, tokens
// and error bodies of both sides meet over a socket, as they do when the game is played online.

#include "backend/BackController.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/JsonHelper.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "backend/User.h"
#include "meta/LeaderboardsController.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_BackEnd::BackStoreResultInfo;
using NS_Core::NS_BackEnd::JsonHelper;
using NS_Core::NS_BackEnd::User;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::LeaderboardsController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

using Outcome = TestSupport::CallOutcome;

/// A server of this test on a SQLite file of its own folder, started before the engine and
/// stopped after it, so the engine's kept-alive connections close against a running server.
struct WithServer {
    // The order of these two members matters. The folder exists before the server is given paths
    // inside it, and destruction runs in reverse, so the server is gone before its folder.
    PlatformTest::TempFolder folder;
    TestSupport::ServerProcess server;

    // Port 0 lets the system choose a free port, so tests running side by side do not collide; the
    // chosen one is read back through server.Port(). The token lifetime is a parameter because the
    // expiry test needs one it can wait out.
    explicit WithServer(int accessTokenSeconds)
        : server(ASTRONAUT_SERVER_EXECUTABLE,
                 {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(), "--threads",
                  "2", "--access-token-seconds", std::to_string(accessTokenSeconds)},
                 folder.File("server.log").string()) {}

    // Reads the file anew on each call, so a failure message shows the log as it stands at that
    // moment. A missing log gives a placeholder text.
    std::string ServerLog() const {
        return Platform::ReadTextFile(folder.File("server.log")).value_or("(no server log)");
    }
};

/// The game's side as the loading screen sets it up: the headless games service signed in, the
/// sign-in state, and the backend client pointed at the test's server.
struct Game : WithServer, TestSupport::TestWorld {
    // The bases are built before the members, and WithServer is the first base. So the server is
    // started by now, and the world that Create below needs exists.
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    // A member and not a local of SendResult, because the request routine gets a pointer to its
    // post and runs over several frames.
    BackStoreResultInfo storeResultInfo;

    explicit Game(int accessTokenSeconds = 900) : WithServer(accessTokenSeconds) {
        // BaseUrl is static and therefore shared by the tests of this process. It is cleared first
        // so that the address checked below is the one set here.
        BackController::BaseUrl.clear();
        // EXPECT and not ASSERT, since a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_NE(server.Port(), 0) << "the server did not start: " << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        Frames(1);
        store.SocialLogin({}, {});
    }
    // Keeps the address of the stopped server from reaching the next test.
    ~Game() { BackController::BaseUrl.clear(); }

    /// Runs frames until `done()` holds and no request is left in flight (a login starts a
    /// profile fetch of its own), for at most `seconds` of real time.
    template <class Done> bool FramesUntil(Done done, double seconds = 20) {
        // The steady clock keeps the limit right even if the system time is adjusted during the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        while (!(done() && web.inFlight() == 0) && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        // Evaluated once more, so a condition met in the very last frame still counts as success.
        // done() runs many times and must therefore have no side effects.
        return done() && web.inFlight() == 0;
    }
    // Waits for a routine to report through its callbacks. The outcome is held by reference and
    // has to stay alive until this returns.
    bool Settle(const Outcome& outcome) {
        return FramesUntil([&outcome] { return outcome.done(); });
    }

    Outcome Login() {
        Outcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        EXPECT_TRUE(Settle(outcome));
        // A failed login is recorded but does not end the test; the answer's body and the server's
        // log go into the message.
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
        return outcome;
    }
    /// The profile, fetched as the features do; the default record when the fetch fails.
    User Profile() {
        Outcome outcome;
        // The error callback comes before the success callback here and in MakeRequest, while
        // LoginOrRegisterToBack, RefreshJwt and GetRequest take success first.
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(Settle(outcome));
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
        return outcome.successes == 1 ? back.loginInfo.loginResponse.user : User{};
    }
    /// A run's result, sent as the result sync sends it.
    Outcome SendResult(int stars, float meters, float gems) {
        // The arguments are changes, not totals: a negative gems value spends from the balance.
        storeResultInfo.storeResultPost.numOfStarsReached = stars;
        storeResultInfo.storeResultPost.numOfMetersReached = meters;
        storeResultInfo.storeResultPost.numOfSeconds = 0;
        storeResultInfo.storeResultPost.honorPoints = gems;
        Outcome outcome;
        back.StartRoutine(back.MakeRequest(
            BackController::Url(NS_Core::NS_Singleton::SaveDataControllerBackEnd::StoreResultUrl),
            &storeResultInfo.storeResultPost, "POST", storeResultInfo, true, outcome.Error(),
            outcome.Success()));
        EXPECT_TRUE(Settle(outcome));
        // Parsed after a success alone, so after a refusal storeResultResultResponse still holds
        // the previous answer and must not be read as the current one. An answer that does not
        // parse gives a default record.
        if (outcome.successes == 1) {
            storeResultInfo.storeResultResultResponse =
                Platform::FromJsonText<NS_Core::NS_BackEnd::BackStoreResultResponseInfo>(
                    storeResultInfo.responseJson)
                    .value_or(NS_Core::NS_BackEnd::BackStoreResultResponseInfo{});
        }
        return outcome;
    }
};

// Whole seconds, rounded down, to match the granularity of the token's expiry.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST(BackendServer, ALoginRegistersTheGamesIdentityAndTheProfileComesBack) {
    Game game;
    game.Login();
    // A copy, because the later logins overwrite loginInfo and the comparisons need the first
    // answer.
    const NS_Core::NS_BackEnd::LoginResponseInfo first = game.back.loginInfo.loginResponse;
    EXPECT_TRUE(first.firstTimeLogin);
    EXPECT_FALSE(first.access_token.empty());
    EXPECT_FALSE(first.refresh_token.empty());
    EXPECT_EQ(game.back.jwtAccess, first.access_token);
    EXPECT_EQ(game.back.backTokenInfo.tokenPost.refreshToken, first.refresh_token)
        << "the next refresh spends the login's token";
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    EXPECT_GT(first.user.id, 0);
    // rfind with position 0 looks at the start alone, so this asks whether the name begins with
    // "Astronaut".
    EXPECT_EQ(first.user.username.rfind("Astronaut", 0), 0u) << first.user.username;

    const User profile = game.Profile();
    EXPECT_EQ(profile.id, first.user.id);
    EXPECT_EQ(profile.username, first.user.username);
    EXPECT_EQ(profile.providerId, game.services.games->playerId) << "the owner sees its own provider id";
    EXPECT_FALSE(profile.lastLogin.empty()) << "a loaded profile has its login time";
    EXPECT_EQ(profile.honorPoints, 0);
    EXPECT_EQ(profile.currentStarHuntScore, 0);

    // The next start of the game logs the same identity in again: the same player, new tokens.
    game.Login();
    const NS_Core::NS_BackEnd::LoginResponseInfo again = game.back.loginInfo.loginResponse;
    EXPECT_FALSE(again.firstTimeLogin);
    EXPECT_EQ(again.user.id, first.user.id);
    EXPECT_NE(again.refresh_token, first.refresh_token);

    // Another games identity is another player.
    game.services.games->playerId = "headless-player-second-0c1d";
    game.Login();
    EXPECT_TRUE(game.back.loginInfo.loginResponse.firstTimeLogin);
    EXPECT_NE(game.back.loginInfo.loginResponse.user.id, first.user.id);
    EXPECT_EQ(game.Profile().providerId, "headless-player-second-0c1d");
}

// The rows build on each other and cannot be reordered. Stars add up, 40 + 10 = 50; gems go 5,
// then 5 - 3 = 2, then 2 + 1 = 3; the best distance stays at 20.5 after a run of 12 and moves to
// 30. A refused row repeats the standing before it.
TEST(BackendServer, ResultsMoveTheBalancesAndTheBestAndARefusedOneChangesNothing) {
    struct Case {
        const char* name;
        int sentStars;
        float sentMeters;
        float sentGems;
        bool accepted;
        // Left empty for accepted rows, where it is not looked at.
        const char* errorSays;
        // The player's standing afterwards.
        int stars;
        float bestMeters;
        int gems;
    };
    const Case cases[] = {
        {"a first run", 40, 20.5f, 5, true, "", 40, 20.5f, 5},
        {"a shorter run, gems spent on a continue", 10, 12, -3, true, "", 50, 20.5f, 2},
        {"more gems spent than held", 0, 0, -100, false, "insufficient_balance", 50, 20.5f, 2},
        {"more stars than a run can give", 5'000'000, 0, 0, false, "result_out_of_bounds", 50, 20.5f, 2},
        {"a distance no run reaches", 0, 1e9f, 0, false, "result_out_of_bounds", 50, 20.5f, 2},
        {"a longer run", 0, 30, 1, true, "", 50, 30, 3},
    };
    // One game and one login serve all rows, since the standing has to carry over from row to row.
    Game game;
    game.Login();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = game.SendResult(c.sentStars, c.sentMeters, c.sentGems);
        EXPECT_EQ(outcome.successes, c.accepted ? 1 : 0) << game.storeResultInfo.responseJson;
        EXPECT_EQ(outcome.errors, c.accepted ? 0 : 1);
        // A reference into storeResultInfo. It stays valid for the checks below because no further
        // result is sent in this round.
        const std::string& answer = game.storeResultInfo.responseJson;
        if (c.accepted) {
            EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.current_star_hunt_stars_score, c.stars);
            EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.current_league_stars_score, c.stars);
            EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.meters_high_score, c.bestMeters);
            EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.honor_points, c.gems);
        } else {
            // Requires the prefix at the very start of the text, while the server's own error name
            // may stand anywhere after it.
            EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
            EXPECT_NE(answer.find(c.errorSays), std::string::npos) << answer;
            EXPECT_FALSE(BackController::CheckIfAuthenticated(answer))
                << "an error body never reads as a good one";
        }
        // Fetched separately, so the standing is also checked after a refusal, when there is no
        // result record to look at. Exact comparison works because 20.5, 30 and the whole numbers
        // have exact float forms.
        const User profile = game.Profile();
        EXPECT_EQ(profile.currentStarHuntScore, c.stars);
        EXPECT_EQ(profile.currentLeagueStarsScore, c.stars);
        EXPECT_EQ(profile.metersHighScore, c.bestMeters);
        EXPECT_EQ(profile.honorPoints, c.gems);
    }
}

TEST(BackendServer, AnExpiredAccessTokenIsRefreshedAndTheFailedCallSentAgainCountsOnce) {
    constexpr int kLifetime = 2;
    Game game(kLifetime);
    game.Login();
    // Taken after the login, so it is not earlier than the second in which the token was issued.
    // With an issue at second 100 and this reading at 101, the token ends at 102 and the wait
    // lasts until 103. The wait is capped at 7 seconds of real time.
    const std::int64_t loggedInBy = UnixNow();
    // Both tokens are copied because the recovery replaces them; the last part of the test puts
    // these old ones back.
    const std::string loginAccess = game.back.jwtAccess;
    const std::string loginRefresh = game.back.jwtRefresh;
    ASSERT_FALSE(loginAccess.empty());

    // The token carries its expiry in whole seconds: it is past once the clock passes the second
    // of the login plus its lifetime.
    ASSERT_TRUE(
        game.FramesUntil([loggedInBy] { return UnixNow() >= loggedInBy + kLifetime; }, kLifetime + 5));
    const Outcome refused = game.SendResult(12, 8, 2);
    ASSERT_EQ(refused.errors, 1) << "the expired token was taken: " << game.storeResultInfo.responseJson;
    EXPECT_NE(game.storeResultInfo.responseJson.find("401"), std::string::npos);
    EXPECT_FALSE(BackController::CheckIfAuthenticated(game.storeResultInfo.responseJson));

    // The retry convention: the token recovery, then the same call again.
    Outcome recovery;
    game.back.StartRoutine(game.back.RefreshJwt(false, recovery.Success(), recovery.Error()));
    ASSERT_TRUE(game.Settle(recovery));
    ASSERT_EQ(recovery.successes, 1) << game.back.backTokenInfo.responseJson << game.ServerLog();
    // A reference to the live record, which is reset further down, so it has to be used before
    // that point.
    const NS_Core::NS_BackEnd::RefreshTokenResponse& refreshed = game.back.backTokenInfo.refreshTokenResponse;
    EXPECT_FALSE(refreshed.access_token.empty());
    EXPECT_NE(refreshed.access_token, loginAccess);
    EXPECT_NE(refreshed.refresh_token, loginRefresh) << "the server rotates refresh tokens";
    EXPECT_EQ(game.back.backTokenInfo.tokenPost.refreshToken, refreshed.refresh_token)
        << "the next refresh spends the rotated token";
    EXPECT_EQ(game.back.GetValidJwtAccess(), refreshed.access_token);

    // The same values as in the refused call. Had that one been counted too, the stars would be 24
    // and the gems 4.
    const Outcome sentAgain = game.SendResult(12, 8, 2);
    ASSERT_EQ(sentAgain.successes, 1) << game.storeResultInfo.responseJson << game.ServerLog();
    EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.current_star_hunt_stars_score, 12)
        << "the refused call was not counted";
    EXPECT_EQ(game.storeResultInfo.storeResultResultResponse.honor_points, 2);

    // The login's refresh token was spent by the rotation; spending it again is refused, and the
    // recovery falls back to a full login, which still gets the player in.
    game.back.backTokenInfo.refreshTokenResponse = {};
    game.back.backTokenInfo.tokenPost.refreshToken = loginRefresh;
    game.back.loginInfo.loginResponse.access_token.clear();
    game.back.jwtAccess = loginAccess;
    Outcome fallBack;
    game.back.StartRoutine(game.back.RefreshJwt(false, fallBack.Success(), fallBack.Error()));
    ASSERT_TRUE(game.Settle(fallBack));
    // The recovery reports success although the refresh itself was refused; the refusal shows in
    // backTokenInfo alone.
    EXPECT_EQ(fallBack.successes, 1) << game.ServerLog();
    EXPECT_NE(game.back.backTokenInfo.responseJson.find("e100"), std::string::npos)
        << "a spent refresh token is refused: " << game.back.backTokenInfo.responseJson;
    EXPECT_FALSE(game.back.loginInfo.loginResponse.access_token.empty()) << "logged in again";
    // The fallback login leads to the same player, whose stars are still the 12 counted once.
    EXPECT_EQ(game.Profile().currentStarHuntScore, 12);
}

TEST(BackendServer, TheGlobalBoardHoldsEveryPlayerWithTheirBestAndTheProfileTheirRank) {
    Game game;
    game.services.games->playerId = "headless-player-board-first";
    game.Login();
    ASSERT_EQ(game.SendResult(0, 24, 0).successes, 1);
    // Copied before the second login replaces loginInfo. ASSERT is used on the results because the
    // ranks below mean nothing unless both were stored.
    const std::string first = game.back.loginInfo.loginResponse.user.username;
    game.services.games->playerId = "headless-player-board-second";
    game.Login();
    ASSERT_EQ(game.SendResult(0, 20.5f, 0).successes, 1);
    // Fetched after both results are in, so the rank already reflects the two distances.
    const User me = game.Profile();

    // Shared with the routine, so the answer can still be read here after the routine has
    // finished.
    auto request = std::make_shared<Platform::WebRequest>(
        BackController::Url(LeaderboardsController::GlobalLeaderboardUrl));
    Outcome outcome;
    game.back.StartRoutine(game.back.GetRequest(request, true, outcome.Success(), outcome.Error()));
    ASSERT_TRUE(game.Settle(outcome));
    ASSERT_EQ(outcome.successes, 1) << request->error() << request->text();
    const std::vector<User> rows = JsonHelper::FromJson<User>(JsonHelper::FixJson(request->text()));
    // The database belongs to this test alone, so the two players above are the only rows. The
    // check has to stop the test, since the rows are indexed next.
    ASSERT_EQ(rows.size(), 2u) << request->text();
    // The longer distance comes first: 24 before 20.5, which makes the second player rank 2 in the
    // list as well as in the profile.
    EXPECT_EQ(rows[0].username, first);
    EXPECT_EQ(rows[0].metersHighScore, 24);
    EXPECT_EQ(rows[0].providerId, "") << "another player's provider id is never shown";
    EXPECT_EQ(rows[1].username, me.username);
    EXPECT_EQ(rows[1].metersHighScore, 20.5f);
    EXPECT_EQ(rows[1].globalRank, 2);
    EXPECT_EQ(me.globalRank, 2) << "the profile carries the player's own rank";
}
