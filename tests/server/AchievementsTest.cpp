/*
 * Runs the achievement handlers against a real SQLite store in a temporary folder and checks the
 * listing, the reported counts and the paid rewards. Each test logs in one new player, reports
 * counts, claims levels, and reads the outcome back through the single-achievement handler and the
 * gem balance. A count must be reported before a level can be claimed, and a claim must name the
 * level the achievement is currently at. Refused calls are followed by a look at the stored state,
 * to show that nothing changed.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Achievements.h"

namespace ServerTest {
namespace {

class Achievements : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-ach").playerId; }

    // Goes through text because the answer's body keeps its keys in the order written, while
    // nlohmann::json sorts them. A refused call fails the test and yields a null value.
    nlohmann::json One(std::int64_t id) {
        ApiRequest request;
        request.pathParameter = std::to_string(id);
        ApiResult one = Api::OneAchievement(backend.services, request, Caller{player});
        EXPECT_TRUE(one.ok());
        return one.ok() ? nlohmann::json::parse(one->body.dump()) : nlohmann::json();
    }
    // The inner braces around entry make a list of one. The level ids are sent as 0 throughout,
    // and the tests show that such a report is accepted.
    ApiResult Report(std::int64_t id, std::int64_t count) {
        nlohmann::json entry = {
            {"achievementId", id}, {"currentLevelId", 0}, {"previousLevelId", 0}, {"currentCount", count}};
        return backend.Call(Api::StoreAchievements, player, {{"achievements", {entry}}});
    }
    ApiResult Claim(std::int64_t id, std::int64_t levelId) {
        return backend.Call(Api::ClaimAchievementReward, player,
                            {{"achievementId", id}, {"currentLevelId", levelId}});
    }
    // Dereferences the lookup directly, so the player must exist; SetUp sees to that. Gems are
    // held in honorPoints.
    std::int64_t Gems() { return backend.store->FindPlayer(player)->honorPoints; }

    // Declared before backend, which opens its database in this folder; members are destroyed in
    // reverse, so the database is closed before the folder object goes.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Achievements, TheListHoldsTheSeventeenInTheGamesOrderWithEveryKey) {
    ApiResult list = backend.Call(Api::Achievements, player);
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(list->body.is_array());
    ASSERT_EQ(list->body.size(), 17u);
    // The order counts as well as the names, since the keys are compared as a list in the order
    // the body yields them.
    const std::vector<std::string> keys = {"id",
                                           "achievementCode",
                                           "title",
                                           "description",
                                           "reward",
                                           "currentLevelId",
                                           "previousLevelId",
                                           "currentLevel",
                                           "isClaimed",
                                           "maxLevels",
                                           "maxCount",
                                           "currentCount",
                                           "currentMaxCount",
                                           "isHidden",
                                           "isDone",
                                           "googlePlayString",
                                           "gameCenterString",
                                           "images"};
    for (std::size_t i = 0; i < list->body.size(); ++i) {
        const auto& a = list->body[i];
        SCOPED_TRACE(i);
        std::vector<std::string> got;
        for (const auto& item : a.items()) {
            got.push_back(item.key());
        }
        EXPECT_EQ(got, keys);
        // Codes count from 0 while the ids used in the other tests count from 1: Journeyman is at
        // index 15 here and has id 16.
        EXPECT_EQ(a["achievementCode"], static_cast<std::int64_t>(i));
        EXPECT_EQ(a["currentLevel"], 1);
        EXPECT_EQ(a["currentCount"], 0);
        EXPECT_EQ(a["maxCount"], a["currentMaxCount"]);
        EXPECT_GT(a["reward"].get<std::int64_t>(), 0);
        // One picture per level, so a client can index the images by level.
        ASSERT_EQ(a["images"].size(), a["maxLevels"].get<std::size_t>());
        // Every icon a record names is served.
        for (const auto& image : a["images"]) {
            const std::string path = image["imgPath"];
            const std::string prefix = "/api/v1/AssetBundles/AlbumImages/";
            // rfind with position 0 can match only at the very start, which makes it a test for
            // the prefix.
            ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
            EXPECT_TRUE(backend.services.catalogue.meta.pictures.count(path.substr(prefix.size()))) << path;
        }
    }
    EXPECT_EQ(list->body[15]["title"], "Journeyman");
}

TEST_F(Achievements, ACountOnlyRisesAndIsBelievedOnlyAsFarAsItsBound) {
    // Achievement 1: 5 levels of 50 each, so 250 is the most that means anything.
    ASSERT_TRUE(Report(1, 70).ok());
    // A lower count is accepted without an error but leaves the stored 70 alone.
    ASSERT_TRUE(Report(1, 20).ok());
    EXPECT_EQ(One(1)["currentCount"], 70);
    ASSERT_TRUE(Report(1, 2'000'000'000).ok());
    EXPECT_EQ(One(1)["currentCount"], 250);

    // Journeyman (16) is the best distance: never more than the player flew.
    BalanceChange best;
    best.playerId = player;
    best.cause = "test";
    best.metersHighScore = 1234.9;
    best.now = backend.clock.now;
    ASSERT_TRUE(backend.store->ApplyBalanceChange(best).ok());
    ASSERT_TRUE(Report(16, 5000).ok());
    EXPECT_EQ(One(16)["currentCount"], 1234);

    // Assemble (15) counts skins unlocked: none yet.
    ASSERT_TRUE(Report(15, 4).ok());
    EXPECT_EQ(One(15)["currentCount"], 0);
}

TEST_F(Achievements, ALevelIsPaidOnceWhenReachedAndTheAchievementMovesOn) {
    const std::int64_t levelOne = One(1)["currentLevelId"];
    // Not reached: refused, nothing paid.
    ASSERT_TRUE(Report(1, 49).ok());
    ApiResult early = Claim(1, levelOne);
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error().status, 409);
    EXPECT_EQ(early.error().code, "level_not_done");
    EXPECT_EQ(Gems(), 0);

    ASSERT_TRUE(Report(1, 120).ok());
    ApiResult claim = Claim(1, levelOne);
    ASSERT_TRUE(claim.ok());
    EXPECT_EQ(claim->body["status"], "success");
    EXPECT_EQ(claim->body["reward"], 5);
    EXPECT_EQ(Gems(), 5);
    // The next level's target is a running total and the count is not reset: level 2 needs 100 in
    // all, of which 120 are already there. The reward grows from 5 to 10.
    const nlohmann::json after = One(1);
    EXPECT_EQ(after["currentLevel"], 2);
    EXPECT_EQ(after["previousLevelId"], levelOne);
    EXPECT_EQ(after["currentMaxCount"], 100);
    EXPECT_EQ(after["reward"], 10);

    // The same level again: refused, nothing paid, one ledger line in all.
    ApiResult again = Claim(1, levelOne);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().status, 409);
    EXPECT_EQ(again.error().code, "already_claimed");
    EXPECT_EQ(Gems(), 5);
    // Neither the early claim nor the repeated one left a line in the ledger.
    EXPECT_EQ(backend.store->Ledger(player)->size(), 1u);

    // Level 2 is reached (120 >= 100), level 3 is not (150).
    ASSERT_TRUE(Claim(1, after["currentLevelId"]).ok());
    // 5 for level 1 and 10 for level 2.
    EXPECT_EQ(Gems(), 15);
    EXPECT_EQ(Claim(1, One(1)["currentLevelId"]).error().code, "level_not_done");
}

TEST_F(Achievements, TheLastLevelClaimedMakesItDone) {
    // Ana vis (13) has three levels of 3.
    ASSERT_TRUE(Report(13, 9).ok());
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // The level id is read afresh each time, because every successful claim but the last moves
        // the achievement on to a new one.
        ASSERT_TRUE(Claim(13, One(13)["currentLevelId"]).ok());
    }
    const nlohmann::json done = One(13);
    EXPECT_TRUE(done["isDone"]);
    EXPECT_TRUE(done["isClaimed"]);
    // With no level left to move to, it stays at level 3 and keeps that level's id, so a further
    // claim is answered as already claimed.
    EXPECT_EQ(done["currentLevel"], 3);
    EXPECT_EQ(Gems(), 5 + 10 + 15);
    EXPECT_EQ(Claim(13, done["currentLevelId"]).error().code, "already_claimed");
    EXPECT_EQ(Gems(), 30);
}

TEST_F(Achievements, MalformedReportsAndClaimsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        Handler handler;
        nlohmann::json body;
        int status;
    };
    const nlohmann::json good = {
        {"achievementId", 1}, {"currentLevelId", 0}, {"previousLevelId", 0}, {"currentCount", 60}};
    // Puts a good entry in front of the spoiled one, so a handler that stored entries while still
    // checking the list would be caught.
    auto with = [&](const char* key, nlohmann::json value) {
        nlohmann::json entry = good;
        entry[key] = std::move(value);
        return nlohmann::json{{"achievements", {good, entry}}};
    };
    nlohmann::json missing = good;
    missing.erase("currentCount");
    // The statuses follow a pattern: 400 for a body that is no object, 422 for a field that is
    // missing, of the wrong type or out of range, 404 for an achievement that does not exist. The
    // count beyond int64 is the largest unsigned 64-bit value, which would turn into -1 if it were
    // simply cast.
    const std::vector<Case> cases = {
        {"not an object", Api::StoreAchievements, nlohmann::json::array(), 400},
        {"no list", Api::StoreAchievements, nlohmann::json::object(), 422},
        {"list of text", Api::StoreAchievements, {{"achievements", "all"}}, 422},
        {"entry not an object", Api::StoreAchievements, {{"achievements", {good, 3}}}, 422},
        {"count missing", Api::StoreAchievements, {{"achievements", {good, missing}}}, 422},
        {"count as text", Api::StoreAchievements, with("currentCount", "60"), 422},
        {"count negative", Api::StoreAchievements, with("currentCount", -1), 422},
        {"count huge", Api::StoreAchievements, with("currentCount", 1e30), 422},
        {"count beyond int64", Api::StoreAchievements, with("currentCount", 18446744073709551615u), 422},
        {"unknown achievement", Api::StoreAchievements, with("achievementId", 18), 404},
        {"level as fraction", Api::StoreAchievements, with("currentLevelId", 1.5), 422},
        {"claim of no achievement",
         Api::ClaimAchievementReward,
         {{"achievementId", 99}, {"currentLevelId", 101}},
         404},
        {"claim without level", Api::ClaimAchievementReward, {{"achievementId", 1}}, 422},
        {"claim of a later level",
         Api::ClaimAchievementReward,
         {{"achievementId", 1}, {"currentLevelId", 103}},
         422},
        {"claim of another's level",
         Api::ClaimAchievementReward,
         {{"achievementId", 1}, {"currentLevelId", 201}},
         422},
    };
    // A known count lower than the 60 in the good entry, so storing that entry by mistake would
    // show.
    ASSERT_TRUE(Report(1, 10).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = backend.Call(c.handler, player, c.body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_FALSE(result.error().message.empty());
    }
    // The good entry beside each bad one was not stored either.
    EXPECT_EQ(One(1)["currentCount"], 10);
    EXPECT_EQ(Gems(), 0);
    ApiRequest request;
    request.pathParameter = "18";
    EXPECT_EQ(Api::OneAchievement(backend.services, request, Caller{player}).error().status, 404);
    // Twenty digits do not fit in 64 bits; the id must be answered as unknown and not as a server
    // error.
    request.pathParameter = "99999999999999999999";
    EXPECT_EQ(Api::OneAchievement(backend.services, request, Caller{player}).error().status, 404);
}

} // namespace
} // namespace ServerTest
