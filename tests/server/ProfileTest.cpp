/*
 * Checks what the server tells players about themselves and others, and the rules for choosing a
 * username. The tests sign players in on a backend with a new SQLite database, call the profile
 * handlers as one of them and compare the answers with the stored player. Name rules are tested on
 * their own first and then through the two handlers that use them, one that asks whether a name is
 * free and one that takes it. The two treat a bad name differently: the first answers that it is
 * not available, the second fails.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Fields.h"
#include "server/api/Profile.h"

namespace ServerTest {
namespace {

// No player is registered up front, so each test signs in the ones it needs. The directory is
// declared first because the backend opens its database in it.
class Profile : public ::testing::Test {
protected:
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
};

TEST_F(Profile, MeIsTheCallersOwnProfileWithItsProviderId) {
    const Backend::LoggedIn login = backend.Login("google-1");
    ApiResult me = backend.Call(Api::Me, login.playerId);
    ASSERT_TRUE(me.ok());
    EXPECT_EQ(me->body["id"], login.playerId);
    EXPECT_EQ(me->body["providerId"], "google-1");
    // The username is not known beforehand, so it is compared with the one the login answered.
    EXPECT_EQ(me->body["username"], login.answer["user"]["username"]);
    EXPECT_NE(me->body["lastLogin"], "");
    EXPECT_EQ(me->body["countryChangedAt"], "");
    // The keys of the game's User record, every one of them, in its order.
    const std::vector<std::string> keys = {"id",
                                           "providerId",
                                           "globalRank",
                                           "countryRank",
                                           "leagueRank",
                                           "starHuntRank",
                                           "skinId",
                                           "username",
                                           "leagueId",
                                           "leagueName",
                                           "divisionId",
                                           "divisionName",
                                           "countryId",
                                           "countryName",
                                           "countryIsoCode",
                                           "countryFlagArrayId",
                                           "metersHighScore",
                                           "starsHighScore",
                                           "honorPoints",
                                           "currentLeagueStarsScore",
                                           "currentStarHuntScore",
                                           "lastLogin",
                                           "previousLogin",
                                           "timeSpentInSeconds",
                                           "countryChangedAt",
                                           "gemPrize"};
    // Comparing whole lists checks the order as well as the set of keys. The expected order is not
    // alphabetical, while a plain nlohmann::json object sorts its keys, so the answer has to keep
    // the order in which they were added.
    std::vector<std::string> got;
    for (const auto& item : me->body.items()) {
        got.push_back(item.key());
    }
    EXPECT_EQ(got, keys);
    // A caller id with no player behind it gets an error with its own code, not an empty profile.
    EXPECT_EQ(backend.Call(Api::Me, login.playerId + 100).error().code, "e100");
}

TEST_F(Profile, AnotherPlayersRecordNeverCarriesTheProviderId) {
    backend.Login("google-1");
    // Relies on the first player of a new database having id 1.
    const Player player = *backend.store->FindPlayer(1);
    EXPECT_EQ(UserJson(player, false, TestKeys())["providerId"], "");
    // The same player gives both answers, so the flag alone decides whether the provider id is
    // shown. The field itself is there in both, which keeps the record's shape the same.
    EXPECT_EQ(UserJson(player, true, TestKeys())["providerId"], "google-1");
}

TEST_F(Profile, UsernameRules) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A name has 3 to 16 characters out of ASCII letters, digits and '_'. "Sixteen_Letters_" has
    // exactly 16 and passes, "Astronaut12345678" has 17 and fails, and "ab" is one short. A space
    // is refused at the end too, so names are not trimmed first.
    const Case cases[] = {
        {"Nova", true},
        {"abc", true},
        {"A_b_9", true},
        {"Astronaut12345678", false},
        {"Sixteen_Letters_", true},
        {"ab", false},
        {"", false},
        {"two words", false},
        {"trailing ", false},
        {"na\xc3\xafve", false},
        {"semi;colon", false},
        {"dash-name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns a description of what is wrong, so a valid name is one with no
        // value returned.
        EXPECT_EQ(!Api::UsernameProblem(c.name).has_value(), c.valid);
    }
}

TEST_F(Profile, AvailabilityIgnoresLetterCaseAndTheCallersOwnNameIsAvailable) {
    const Backend::LoggedIn nova = backend.Login("google-1");
    const Backend::LoggedIn other = backend.Login("google-2");
    // The name has to be taken first, or the lookups below would find it free.
    ASSERT_TRUE(backend.Call(Api::ChangeUsername, nova.playerId, {{"username", "Nova"}}).ok());
    struct Case {
        std::int64_t caller;
        const char* name;
        bool available;
    };
    // "nova" is available to the player called Nova, who may change the case of their own name,
    // while "NOVA" is taken for the other one. Names that break the rules are answered with false
    // and not with an error, so the caller sees one kind of answer for both.
    const Case cases[] = {
        {other.playerId, "Nova", false}, {other.playerId, "NOVA", false}, {other.playerId, "Comet", true},
        {nova.playerId, "nova", true},   {other.playerId, "x", false},    {other.playerId, "bad name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = backend.Call(Api::CheckUsernameAvailability, c.caller, {{"username", c.name}});
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->body["available"].get<bool>(), c.available);
    }
    // A body without the username field is an error, unlike a name that is merely not available.
    EXPECT_EQ(backend.Call(Api::CheckUsernameAvailability, other.playerId, {{"name", "Nova"}}).error().status,
              422);
}

TEST_F(Profile, ChangeUsernameAnswersTheUserAndRefusesTakenOrInvalidNames) {
    const Backend::LoggedIn nova = backend.Login("google-1");
    const Backend::LoggedIn other = backend.Login("google-2");
    ApiResult changed = backend.Call(Api::ChangeUsername, nova.playerId, {{"username", "Nova"}});
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(changed->body["username"], "Nova");
    EXPECT_EQ(changed->body["providerId"], "google-1");

    struct Case {
        nlohmann::json body;
        int status;
        const char* code;
    };
    // Each kind of failure has its own status: 409 for a name held by someone else in any letter
    // case, 422 for a name or field that breaks the rules, and 400 for a body that is not a JSON
    // object, such as the bare text in the last row.
    const Case cases[] = {
        {{{"username", "nOVA"}}, 409, "username_taken"},
        {{{"username", "no"}}, 422, "invalid_username"},
        {{{"username", "has space"}}, 422, "invalid_username"},
        {{{"username", 7}}, 422, "invalid_field"},
        {{{"other", "Comet"}}, 422, "invalid_field"},
        {"Comet", 400, "bad_json"},
    };
    // Kept from before the loop so that the last check can show that none of the refused changes
    // touched the name given at registration.
    const std::string before = backend.store->FindPlayer(other.playerId)->username;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        ApiResult result = backend.Call(Api::ChangeUsername, other.playerId, c.body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_EQ(result.error().code, c.code);
    }
    EXPECT_EQ(backend.store->FindPlayer(other.playerId)->username, before);
}

} // namespace
} // namespace ServerTest
