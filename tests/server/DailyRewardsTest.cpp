/*
 * Drives the daily streak, daily reward and previous-login handlers through an in-process backend
 * with a SQLite store and a clock that moves only when a test moves it. Every test starts with a
 * new database and one logged-in player, at a time when no star hunt runs. Posting a streak day
 * decides which rewards can be claimed, and a claim then credits gems, plus stars during a hunt.
 * The tests therefore post before they claim, and read the outcome back through the handlers or
 * straight from the store.
 */
#include "server/ServerTestSupport.h"

#include "server/api/DailyRewards.h"
#include "server/api/Fields.h"

namespace ServerTest {
namespace {

constexpr UnixSeconds kHour = 3600;
constexpr UnixSeconds kDay = 24 * kHour;

// The helpers all act on the one player that SetUp logs in. Post and Claim return the raw
// ApiResult so that tests can look at refusals too.
class DailyRewards : public ::testing::Test {
protected:
    void SetUp() override {
        player = backend.Login("google-daily").playerId;
        // Between two star hunts, unless a test moves into one.
        const StarHuntRules& hunt = backend.services.catalogue.boards.starHunt;
        // One hour past the end of the first hunt, so day rewards carry no stars by default.
        backend.clock.now = hunt.firstStart + hunt.runSeconds + kHour;
    }

    ApiResult Post(std::int64_t day) {
        return backend.Call(Api::StoreDailyStreak, player, {{"dayStreak", day}});
    }
    std::int64_t Day() { return backend.Call(Api::GetDailyStreak, player)->body["dayStreak"]; }
    ApiResult Claim(std::int64_t day) {
        return backend.Call(Api::ClaimDailyReward, player, {{"index", day}});
    }
    nlohmann::json Days() {
        // Going through text hands the tests a plain nlohmann::json copy of the answer.
        return nlohmann::json::parse(backend.Call(Api::DailyRewardDays, player)->body.dump());
    }
    Player Me() { return backend.store->FindPlayer(player).value(); }
    void Wait(UnixSeconds seconds) { backend.clock.now += seconds; }

    // Declared before backend, which opens its database in this folder: members are built in this
    // order and destroyed in reverse, so the store is gone before the folder object.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(DailyRewards, TheStreakMovesOneDayAtATimeAsTheServersClockAllows) {
    // A player who has never posted already reads as day 1.
    EXPECT_EQ(Day(), 1);
    // A new player's streak has never moved: it cannot skip ahead.
    EXPECT_EQ(Post(2).error().code, "streak_not_due");
    ASSERT_TRUE(Post(1).ok());
    struct Case {
        const char* name;
        UnixSeconds wait;
        std::int64_t post;
        bool accepted;
        std::int64_t dayAfter;
    };
    // The cases build on each other, so their order matters: waits add up and each starts from the
    // day the last one left. Day 2 is refused 20 hours after day 1 and accepted 4 hours later, at
    // 24, so posting day 1 again in between did not restart the wait. Likewise the refused jump to
    // day 4 does not use up the day waited: day 3 is accepted straight after it.
    const std::vector<Case> cases = {
        {"the next day too soon", 20 * kHour, 2, false, 1},
        {"the same day again", 0, 1, true, 1},
        {"the next day once it is due", 4 * kHour, 2, true, 2},
        {"the next day at once again", 0, 3, false, 2},
        {"the same day is no move", 0, 2, true, 2},
        {"two days ahead", kDay, 4, false, 2},
        {"the next day", 0, 3, true, 3},
        {"back to day 1 at any time", kHour, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wait(c.wait);
        ApiResult result = Post(c.post);
        EXPECT_EQ(result.ok(), c.accepted);
        if (!result.ok()) {
            EXPECT_EQ(result.error().status, 409);
        }
        EXPECT_EQ(Day(), c.dayAfter);
    }
}

TEST_F(DailyRewards, EachReachedDayPaysOnceACycle) {
    ASSERT_TRUE(Post(1).ok());
    // The streak stands at day 1, so day 2 cannot be claimed yet.
    EXPECT_EQ(Claim(2).error().code, "day_not_reached");
    ASSERT_TRUE(Claim(1).ok());
    EXPECT_EQ(Me().honorPoints, 5);
    EXPECT_EQ(Me().stars, 0); // no star hunt now
    ApiResult again = Claim(1);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().status, 409);
    EXPECT_EQ(again.error().code, "already_claimed");
    EXPECT_EQ(Me().honorPoints, 5);

    nlohmann::json days = Days();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_TRUE(days[0]["isClaimed"]);
    // The clock has not moved since the claim, so its current time is also the time of the claim.
    EXPECT_EQ(days[0]["claimedAt"], FormatTime(backend.clock.now));
    EXPECT_FALSE(days[1]["isClaimed"]);
    EXPECT_EQ(days[1]["claimedAt"], "");
    // The array counts from 0 and the days from 1, so days[6] is day 7 and days[3] below carries
    // index 4.
    EXPECT_EQ(days[6]["gemReward"], 40);
    EXPECT_EQ(days[6]["starReward"], 0);
    EXPECT_EQ(days[3]["index"], 4);
    EXPECT_EQ(days[3]["dayId"], 4);
    EXPECT_EQ(days[3]["userId"], player);

    // A restart on the same day is no new cycle: day 1 stays paid.
    ASSERT_TRUE(backend.Call(Api::ResetDailyRewards, player, nlohmann::json::object()).ok());
    EXPECT_EQ(Claim(1).error().code, "already_claimed");
    // A day later it is: day 1 pays again.
    Wait(kDay);
    ASSERT_TRUE(backend.Call(Api::ResetDailyRewards, player, nlohmann::json::object()).ok());
    EXPECT_FALSE(Days()[0]["isClaimed"]);
    ASSERT_TRUE(Claim(1).ok());
    // Two paid claims of day 1 at 5 gems each, one per cycle.
    EXPECT_EQ(Me().honorPoints, 10);
    // The reset of the same day after it, and a post of day 1, keep the claim.
    ASSERT_TRUE(backend.Call(Api::ResetDailyRewards, player, nlohmann::json::object()).ok());
    ASSERT_TRUE(Post(1).ok());
    EXPECT_EQ(Claim(1).error().code, "already_claimed");
    EXPECT_EQ(Me().honorPoints, 10);
}

TEST_F(DailyRewards, WhileTheStarHuntRunsADayPaysItsStarsToo) {
    // Set before the first post, so the streak starts inside the hunt.
    backend.clock.now = backend.services.catalogue.boards.starHunt.firstStart + kHour;
    ASSERT_TRUE(Post(1).ok());
    EXPECT_EQ(Days()[0]["starReward"], 20);
    ASSERT_TRUE(Claim(1).ok());
    EXPECT_EQ(Me().honorPoints, 5);
    EXPECT_EQ(Me().stars, 20);
    const std::vector<LedgerLine> ledger = backend.store->Ledger(player).value();
    // One claim writes two ledger lines, since the 5 gems and the 20 stars are separate balances.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].cause, "daily-reward");
}

TEST_F(DailyRewards, ThePreviousLoginIsTheServersClock) {
    EXPECT_EQ(backend.Call(Api::GetPreviousLogin, player)->body["previousLogin"], "");
    // The game sends the server's time as it knows it; what is kept is the server's own.
    ASSERT_TRUE(
        backend.Call(Api::StorePreviousLogin, player, {{"previousLogin", "2001-01-01T00:00:00.000Z"}}).ok());
    EXPECT_EQ(backend.Call(Api::GetPreviousLogin, player)->body["previousLogin"],
              FormatTime(backend.clock.now));
    // Times are accepted with or without milliseconds, as long as they name their zone; the
    // malformed cases below include one without.
    ASSERT_TRUE(
        backend.Call(Api::StorePreviousLogin, player, {{"previousLogin", "2024-03-05T17:04:09Z"}}).ok());
}

TEST_F(DailyRewards, MalformedRequestsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(Post(1).ok());
    struct Case {
        const char* name;
        Handler handler;
        nlohmann::json body;
    };
    // Valid days run from 1 to 7, so 0 and 8 test both edges. Numbers must be whole and fit the
    // integer type: 1.5, 1e300 and the text "2" are refused, not converted. The body {1} becomes a
    // JSON array, which is not an object either.
    const std::vector<Case> cases = {
        {"streak missing", Api::StoreDailyStreak, nlohmann::json::object()},
        {"streak 0", Api::StoreDailyStreak, {{"dayStreak", 0}}},
        {"streak 8", Api::StoreDailyStreak, {{"dayStreak", 8}}},
        {"streak as text", Api::StoreDailyStreak, {{"dayStreak", "2"}}},
        {"streak huge", Api::StoreDailyStreak, {{"dayStreak", 1e300}}},
        {"claim of day 0", Api::ClaimDailyReward, {{"index", 0}}},
        {"claim of day 8", Api::ClaimDailyReward, {{"index", 8}}},
        {"claim as fraction", Api::ClaimDailyReward, {{"index", 1.5}}},
        {"claim not an object", Api::ClaimDailyReward, {1}},
        {"reset not an object", Api::ResetDailyRewards, "reset"},
        {"previous login missing", Api::StorePreviousLogin, nlohmann::json::object()},
        {"previous login a number", Api::StorePreviousLogin, {{"previousLogin", 5}}},
        {"previous login not a time", Api::StorePreviousLogin, {{"previousLogin", "yesterday"}}},
        {"previous login without zone", Api::StorePreviousLogin, {{"previousLogin", "2024-03-05T17:04:09"}}},
        {"previous login too long", Api::StorePreviousLogin, {{"previousLogin", std::string(100, '1')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = backend.Call(c.handler, player, c.body);
        ASSERT_FALSE(result.ok());
        // A malformed body must be answered as the client's error, in the 4xx range, and not as a
        // server failure.
        EXPECT_GE(result.error().status, 400);
        EXPECT_LT(result.error().status, 500);
    }
    // Checked once after all the cases: the streak is still the day 1 posted at the start, nothing
    // was paid and no login time was kept.
    EXPECT_EQ(Day(), 1);
    EXPECT_EQ(Me().honorPoints, 0);
    EXPECT_EQ(backend.Call(Api::GetPreviousLogin, player)->body["previousLogin"], "");
}

} // namespace
} // namespace ServerTest
