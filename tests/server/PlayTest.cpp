#include "server/ServerTestSupport.h"

#include "server/api/Play.h"
#include "server/api/Points.h"

namespace ServerTest {
namespace {

/// A player registered at the clock's start; results come some seconds later.
class Play : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-1").playerId; }

    ApiResult Result(nlohmann::json stars, nlohmann::json meters, nlohmann::json gems) {
        return backend.Call(Api::StoreRunResult, player,
                            {{"numOfStarsReached", stars},
                             {"numOfMetersReached", meters},
                             {"numOfSeconds", 0},
                             {"honorPoints", gems}});
    }
    ApiResult Points(nlohmann::json stars, nlohmann::json gems) {
        return backend.Call(Api::StorePoints, player, {{"stars", stars}, {"honorPoints", gems}});
    }
    Player Stored() { return *backend.store->FindPlayer(player); }
    std::size_t LedgerLines() { return backend.store->Ledger(player)->size(); }

    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Play, ARunResultCreditsStarsGemsAndTheBestDistance) {
    backend.clock.now += 600;
    ApiResult result = Result(12, 350.5, 3.0);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->body["current_league_stars_score"], 12);
    EXPECT_EQ(result->body["current_star_hunt_stars_score"], 12);
    EXPECT_DOUBLE_EQ(result->body["meters_high_score"].get<double>(), 350.5);
    EXPECT_EQ(result->body["honor_points"], 3);
    const auto ledger = *backend.store->Ledger(player);
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].cause, "store-result");
    EXPECT_EQ(Stored().starsHighScore, 12);
}

TEST_F(Play, ResultsBeyondWhatTheTimeAllowsAreRefusedAndChangeNothing) {
    // 100 s after registration: the astronaut flies under 2 m/s, stars come at most 50 a second
    // early in a run, a gem takes 15 destroyed hazards.
    struct Case {
        const char* what;
        nlohmann::json stars, meters, gems;
        int status;
    };
    const Case cases[] = {
        {"a real run", 150, 160.0, 6, 200},
        {"1000 m in 100 s", 0, 1000.0, 0, 422},
        {"100000 stars in 100 s", 100000, 0.0, 0, 422},
        {"500 gems in 100 s", 0, 0.0, 500, 422},
        {"negative stars", -1, 0.0, 0, 422},
        {"negative meters", 0, -5.0, 0, 422},
        {"half a gem", 0, 0.0, 2.5, 422},
        {"a huge number", 0, 1e300, 0, 422},
        {"stars beyond 32 bits", 5000000000LL, 0.0, 0, 422},
        {"stars as text", "5", 0.0, 0, 422},
        {"stars as a fraction", 1.5, 0.0, 0, 422},
        {"gems as null", 0, 0.0, nullptr, 422},
        {"a spend beyond the balance", 0, 0.0, -5, 409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        Backend fresh(OpenSqlite(caseDir));
        const std::int64_t id = fresh.Login("google-1").playerId;
        fresh.clock.now += 100;
        ApiResult result = fresh.Call(Api::StoreRunResult, id,
                                      {{"numOfStarsReached", c.stars},
                                       {"numOfMetersReached", c.meters},
                                       {"numOfSeconds", 0},
                                       {"honorPoints", c.gems}});
        if (c.status == 200) {
            EXPECT_TRUE(result.ok()) << result.error().message;
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        const Player after = *fresh.store->FindPlayer(id);
        EXPECT_EQ(after.honorPoints, 0);
        EXPECT_EQ(after.stars, 0);
        EXPECT_EQ(after.metersHighScore, 0);
        EXPECT_EQ(after.resultSerial, 0);
        EXPECT_TRUE(fresh.store->Ledger(id)->empty());
    }
}

TEST_F(Play, AContinueReportDoesNotShrinkTheWindowOfTheRunsStars) {
    // A long run: gems reported at the continue, then the stars of the whole run at game over.
    backend.clock.now += 300;
    ASSERT_TRUE(Result(0, 250.0, 8).ok());
    backend.clock.now += 10;
    ApiResult gameOver = Result(2000, 260.0, 1);
    EXPECT_TRUE(gameOver.ok()) << gameOver.error().message;
}

TEST_F(Play, ANewBestMustBeFlownAfterTheLastOne) {
    backend.clock.now += 100;
    ASSERT_TRUE(Result(0, 200.0, 0).ok());
    backend.clock.now += 10;
    // 100 m more in 10 s is beyond any astronaut.
    EXPECT_EQ(Result(0, 300.0, 0).error().status, 422);
    // Reporting the best it already has (the game sends its best when a run fell short) is fine.
    EXPECT_TRUE(Result(0, 200.0, 0).ok());
    backend.clock.now += 100;
    EXPECT_TRUE(Result(0, 300.0, 0).ok());
    EXPECT_DOUBLE_EQ(Stored().metersHighScore, 300.0);
}

TEST_F(Play, OfflineContinuesComeBackAsANegativeResult) {
    backend.clock.now += 600;
    ASSERT_TRUE(Result(0, 0.0, 30).ok());
    ApiResult offline = Result(5, 0.0, -20);
    ASSERT_TRUE(offline.ok());
    EXPECT_EQ(offline->body["honor_points"], 10);
}

TEST_F(Play, PointsAddAndSpendThroughTheLedger) {
    ApiResult bought = Points(0, 1000);
    ASSERT_TRUE(bought.ok());
    EXPECT_EQ(bought->body["honorPoints"], 1000);
    EXPECT_EQ(bought->body["providerId"], "google-1");
    ApiResult spent = Points(15, -10.0);
    ASSERT_TRUE(spent.ok());
    EXPECT_EQ(spent->body["honorPoints"], 990);
    EXPECT_EQ(spent->body["currentStarHuntScore"], 15);
    const auto ledger = *backend.store->Ledger(player);
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger.back().cause, "points");
    EXPECT_EQ(ledger.back().balanceAfter, 15);
}

TEST_F(Play, PointsBeyondTheirBoundsOrTheBalanceChangeNothing) {
    ASSERT_TRUE(Points(0, 20).ok());
    struct Case {
        const char* what;
        nlohmann::json stars, gems;
        int status;
    };
    const Case cases[] = {
        {"more than the biggest gem pack", 0, 1001, 422},
        {"negative stars", -1, 0, 422},
        {"a spend beyond the balance", 0, -21, 409},
        {"half a gem", 0, 0.5, 422},
        {"gems as text", 0, "10", 422},
        {"stars missing", nlohmann::json::value_t::discarded, 10, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json body = {{"honorPoints", c.gems}};
        if (!c.stars.is_discarded()) {
            body["stars"] = c.stars;
        }
        ApiResult result = backend.Call(Api::StorePoints, player, body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_EQ(Stored().honorPoints, 20);
        EXPECT_EQ(LedgerLines(), 1u);
    }
}

} // namespace
} // namespace ServerTest
