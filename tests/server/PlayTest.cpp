/*
 * Checks how run results and point changes sent by the game reach a player's balance, scores and
 * ledger. The tests call the API handlers directly on a backend with its own SQLite database and a
 * clock they move by hand, then compare the answer with what the store holds. Run results are
 * judged against the time that has passed, so a test has to advance the clock before it sends a
 * run with gains; point changes need no such step. Both handlers take an optional request key,
 * which makes a repeated send count once.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Play.h"
#include "server/api/Points.h"

#include <optional>

namespace ServerTest {
namespace {

/// A player registered at the clock's start; results come some seconds later.
class Play : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-1").playerId; }

    // The values are JSON rather than numbers so that a test can also send text, null or
    // fractions. The seconds are sent as 0 throughout, so the limits tested here cannot come from
    // the run's own claim of its length.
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
    /// A call with the Idempotency-Key header `key` (none: without the header).
    static ApiResult Keyed(Backend& to, std::int64_t id, Handler handler, nlohmann::json body,
                           std::optional<std::string> key) {
        // Builds the request by hand, since the request key travels beside the body and not in it.
        // Taking the backend and player as arguments lets a test use a fresh backend instead of
        // the fixture's.
        ApiRequest request;
        request.body = std::move(body);
        request.idempotencyKey = std::move(key);
        return handler(to.services, request, Caller{id});
    }
    ApiResult Keyed(Handler handler, nlohmann::json body, std::optional<std::string> key) {
        return Keyed(backend, player, handler, std::move(body), std::move(key));
    }
    static nlohmann::json RunBody(nlohmann::json stars, nlohmann::json meters, nlohmann::json gems) {
        return {{"numOfStarsReached", stars},
                {"numOfMetersReached", meters},
                {"numOfSeconds", 0},
                {"honorPoints", gems}};
    }
    Player Stored() { return *backend.store->FindPlayer(player); }
    std::size_t LedgerLines() { return backend.store->Ledger(player)->size(); }

    // The directory must stand before the backend: members are built in this order and destroyed
    // in reverse, so it exists when the database is opened and outlives it.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Play, ARunResultCreditsStarsGemsAndTheBestDistance) {
    backend.clock.now += 600;
    // The gems are sent as 3.0, a whole number in floating-point form, which is accepted. A real
    // fraction such as 2.5 is refused in the next test.
    ApiResult result = Result(12, 350.5, 3.0);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->body["current_league_stars_score"], 12);
    EXPECT_EQ(result->body["current_star_hunt_stars_score"], 12);
    EXPECT_DOUBLE_EQ(result->body["meters_high_score"].get<double>(), 350.5);
    EXPECT_EQ(result->body["honor_points"], 3);
    const auto ledger = *backend.store->Ledger(player);
    // One result writes two lines, one for the 3 gems and one for the 12 stars.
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
    // The accepted run makes 160 m in 100 s, or 1.6 m/s, with 1.5 stars a second and 6 gems, which
    // stand for 90 hazards. The 1000 m case would need 10 m/s, and 500 gems would need 7500
    // hazards. The spend of 5 gems is well formed and gets past these limits; it fails later, at
    // the balance of 0, hence 409 instead of 422.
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
        // Each case gets its own database and clock, so the accepted run cannot shorten the time
        // or add to the balance that the later cases are judged by.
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
        // A refused result is not counted either, so the serial stays where registration left it.
        EXPECT_EQ(after.resultSerial, 0);
        EXPECT_TRUE(fresh.store->Ledger(id)->empty());
    }
}

TEST_F(Play, AContinueReportDoesNotShrinkTheWindowOfTheRunsStars) {
    // A long run: gems reported at the continue, then the stars of the whole run at game over.
    backend.clock.now += 300;
    // This report carries gems and distance but no stars, so the time allowed for stars keeps
    // running from registration.
    ASSERT_TRUE(Result(0, 250.0, 8).ok());
    backend.clock.now += 10;
    // 2000 stars in the last 10 s would be 200 a second, far beyond the limit. Over the 310 s
    // since registration they are about 6.5 a second, which passes. The 10 m more and the single
    // gem do fit into the last 10 s.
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
    // Now the extra 100 m has had at least 100 s, about 1 m/s, and the same distance that was
    // refused above is accepted.
    EXPECT_TRUE(Result(0, 300.0, 0).ok());
    EXPECT_DOUBLE_EQ(Stored().metersHighScore, 300.0);
}

TEST_F(Play, OfflineContinuesComeBackAsANegativeResult) {
    backend.clock.now += 600;
    ASSERT_TRUE(Result(0, 0.0, 30).ok());
    // The clock has not moved since the last result. A negative gem count is a spend, so it needs
    // a balance that covers it and no flying time: 30 - 20 = 10.
    ApiResult offline = Result(5, 0.0, -20);
    ASSERT_TRUE(offline.ok());
    EXPECT_EQ(offline->body["honor_points"], 10);
}

TEST_F(Play, PointsAddAndSpendThroughTheLedger) {
    // No time has passed since registration, yet 1000 gems are accepted. This handler limits the
    // size of a single change, not the rate, and 1000 is the largest one it takes.
    ApiResult bought = Points(0, 1000);
    ASSERT_TRUE(bought.ok());
    EXPECT_EQ(bought->body["honorPoints"], 1000);
    EXPECT_EQ(bought->body["providerId"], "google-1");
    ApiResult spent = Points(15, -10.0);
    ASSERT_TRUE(spent.ok());
    EXPECT_EQ(spent->body["honorPoints"], 990);
    EXPECT_EQ(spent->body["currentStarHuntScore"], 15);
    const auto ledger = *backend.store->Ledger(player);
    // The first call changes gems alone and writes one line; the second changes gems and stars and
    // writes two.
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger.back().cause, "points");
    // The stars line comes last, and its balance is that of the stars: 15, not the 990 gems.
    EXPECT_EQ(ledger.back().balanceAfter, 15);
}

TEST_F(Play, PointsBeyondTheirBoundsOrTheBalanceChangeNothing) {
    // Leaves a balance of 20 and one ledger line, so the spend of 21 below is too large by exactly
    // one gem. All the cases share this player, which works because a refusal must change nothing.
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
        // A discarded value marks a field to be left out of the body; it is not something to send.
        // This keeps a missing field in the same table as the wrong ones.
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

TEST_F(Play, ASendRetriedWithItsKeyIsAppliedOnce) {
    struct Case {
        const char* what;
        Handler handler;
        nlohmann::json body;
        std::int64_t gems, stars;
    };
    // The last two numbers are what a single applied send adds in gems and stars. The checks below
    // multiply them by the number of sends that count.
    const Case cases[] = {
        {"points", Api::StorePoints, {{"stars", 4}, {"honorPoints", 30}}, 30, 4},
        {"a run result", Api::StoreRunResult, RunBody(12, 350.5, 3), 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        Backend fresh(OpenSqlite(caseDir));
        const std::int64_t id = fresh.Login("google-1").playerId;
        // Gives enough time for four run results in a row. Together they bring 48 stars and 12
        // gems, and the distance of 350.5 m is a new best just once.
        fresh.clock.now += 600;
        const auto send = [&](std::optional<std::string> key) {
            return Keyed(fresh, id, c.handler, c.body, std::move(key));
        };
        const auto stored = [&] { return *fresh.store->FindPlayer(id); };
        const auto lines = [&] { return fresh.store->Ledger(id)->size(); };
        const std::string key = "0123456789abcdef0123456789abcdef";
        ApiResult first = send(key);
        ASSERT_TRUE(first.ok()) << first.error().message;
        ApiResult retry = send(key);
        ASSERT_TRUE(retry.ok()) << retry.error().message;
        EXPECT_EQ(retry->status, 200);
        EXPECT_EQ(retry->body, first->body);
        EXPECT_EQ(stored().honorPoints, c.gems);
        EXPECT_EQ(stored().stars, c.stars);
        // Both cases change gems and stars, so one applied send is two lines. A retry that was
        // applied again would make it four.
        EXPECT_EQ(lines(), 2u);

        // Another send with its own key, and sends without one, are changes of their own.
        ASSERT_TRUE(send("another-send").ok());
        ASSERT_TRUE(send(std::nullopt).ok());
        ASSERT_TRUE(send(std::nullopt).ok());
        // The sends that count are the first, the one with another key and the two without a key:
        // four in all, with two ledger lines each. The retry is the fifth send and adds nothing.
        EXPECT_EQ(stored().honorPoints, 4 * c.gems);
        EXPECT_EQ(stored().stars, 4 * c.stars);
        EXPECT_EQ(lines(), 8u);
    }
}

TEST_F(Play, AResultsRetryIsAnsweredAfterItsFirstTryMovedTheWindows) {
    backend.clock.now += 100;
    const nlohmann::json run = RunBody(150, 160.0, 6);
    // Uses nearly all that 100 s allow, and no more time passes in this test. Whatever is accepted
    // after this has to be recognised by its key.
    ApiResult first = Keyed(Api::StoreRunResult, run, "run-1");
    ASSERT_TRUE(first.ok()) << first.error().message;
    // The first try started the windows again: the same run once more is beyond them, unless it
    // is the retry of that first try.
    ApiResult retry = Keyed(Api::StoreRunResult, run, "run-1");
    ASSERT_TRUE(retry.ok()) << retry.error().message;
    EXPECT_EQ(retry->body, first->body);
    // With a new key, or with none, the same run asks for 150 stars and 6 gems in no time at all,
    // and is refused.
    EXPECT_EQ(Keyed(Api::StoreRunResult, run, "run-2").error().status, 422);
    EXPECT_EQ(Keyed(Api::StoreRunResult, run, std::nullopt).error().status, 422);
    EXPECT_EQ(Stored().stars, 150);
    // Of the four sends so far, one was counted as a result.
    EXPECT_EQ(Stored().resultSerial, 1);
    EXPECT_EQ(LedgerLines(), 2u);

    // A result refused at its first try is refused at its retry too.
    const nlohmann::json tooFar = RunBody(0, 1000.0, 0);
    EXPECT_EQ(Keyed(Api::StoreRunResult, tooFar, "run-3").error().status, 422);
    EXPECT_EQ(Keyed(Api::StoreRunResult, tooFar, "run-3").error().status, 422);
    EXPECT_EQ(Stored().resultSerial, 1);
}

TEST_F(Play, ARequestKeyMustBeShortAndPlain) {
    backend.clock.now += 600;
    struct Case {
        const char* what;
        std::string key;
        int status;
    };
    // A key has 1 to 64 characters out of letters, digits, '-' and '_'. The lengths 64 and 65 test
    // the upper limit from both sides.
    const Case cases[] = {
        {"one character", "a", 200},
        {"64 characters", std::string(64, 'F'), 200},
        {"letters, digits, '-' and '_'", "Az09-_", 200},
        {"empty", "", 400},
        {"65 characters", std::string(65, 'f'), 400},
        {"a space", "abc def", 400},
        {"a dot", "abc.def", 400},
        {"a semicolon", "abc;def", 400},
        {"not ASCII", "cl\xc3\xa9", 400},
        {"a line break", "abc\ndef", 400},
    };
    std::int64_t gems = 0;
    for (const Case& c : cases) {
        for (Handler handler : {Api::StorePoints, Api::StoreRunResult}) {
            SCOPED_TRACE(std::string(c.what) + (handler == Api::StorePoints ? " (points)" : " (result)"));
            const nlohmann::json body = handler == Api::StorePoints
                                            ? nlohmann::json{{"stars", 0}, {"honorPoints", 1}}
                                            : RunBody(0, 0.0, 1);
            // Keys are the player's, whatever the endpoint: the result's send needs its own.
            std::string key = c.key;
            // With the same key the result would be taken for a retry of the points call and bring
            // no gem. Changing the first character keeps the length and the allowed characters:
            // "a" becomes "b", and "Az09-_" becomes "az09-_". Refused keys stay as they are, since
            // changing one might make it valid.
            if (handler == Api::StoreRunResult && c.status == 200) {
                key[0] = key[0] == 'a' ? 'b' : 'a';
            }
            ApiResult result = Keyed(handler, body, key);
            if (c.status == 200) {
                EXPECT_TRUE(result.ok()) << result.error().message;
                ++gems;
            } else {
                ASSERT_FALSE(result.ok());
                EXPECT_EQ(result.error().status, 400);
                EXPECT_EQ(result.error().code, "invalid_field");
                // A search that may start at position 0 alone finds the text there or not at all,
                // so this checks that the message begins with the header's name.
                EXPECT_EQ(result.error().message.rfind("Idempotency-Key: ", 0), 0u) << result.error().message;
            }
            // Each accepted send brings one gem and no stars, so it writes one line, and balance
            // and line count both equal the number of accepted sends. By the end that is three
            // keys times two handlers, 6.
            EXPECT_EQ(Stored().honorPoints, gems);
            EXPECT_EQ(LedgerLines(), static_cast<std::size_t>(gems));
        }
    }
}

} // namespace
} // namespace ServerTest
