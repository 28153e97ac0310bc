/*
 * Exercises login, token refresh, the provider check and two small information calls against a
 * real SQLite store with a clock the tests set by hand. A login yields an access token, which is
 * verified directly, and a refresh token, which is exchanged for a new pair. Later steps replay
 * used tokens, move the clock to the expiry or search the database files for a provider id. Each
 * test starts with an empty store, so the first player to register has id 1.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Auth.h"
#include "server/api/Profile.h"

#include <set>

namespace ServerTest {
namespace {

class Auth : public ::testing::Test {
protected:
    TempDir dir;
    Backend backend{OpenSqlite(dir)};

    // Sent with an empty Caller, since a refresh has to work without a valid access token.
    ApiResult Refresh(const std::string& token) {
        ApiRequest request;
        request.body = {{"refreshToken", token}};
        return Api::RefreshToken(backend.services, request, Caller{});
    }
};

TEST_F(Auth, FirstLoginRegistersAndTheNextOneDoesNot) {
    const Backend::LoggedIn first = backend.Login("google-1");
    EXPECT_TRUE(first.answer["firstTimeLogin"].get<bool>());
    const std::string name = first.answer["user"]["username"].get<std::string>();
    EXPECT_EQ(name.rfind("Astronaut", 0), 0u) << name;
    // A generated name has to pass the same check as one chosen by a player.
    EXPECT_FALSE(Api::UsernameProblem(name).has_value()) << name;
    EXPECT_EQ(first.answer["user"]["providerId"], "google-1");
    EXPECT_FALSE(first.accessToken.empty());
    EXPECT_FALSE(first.refreshToken.empty());
    EXPECT_EQ(backend.tokens.Verify(first.accessToken, backend.clock.now), first.playerId);

    // Time moves on between the logins, so the second one is clearly later than the first.
    backend.clock.now += 60;
    const Backend::LoggedIn second = backend.Login("google-1");
    EXPECT_FALSE(second.answer["firstTimeLogin"].get<bool>());
    EXPECT_EQ(second.playerId, first.playerId);
    EXPECT_EQ(second.answer["user"]["username"], name);
    // Every login gets a refresh token of its own, even for the same player.
    EXPECT_NE(second.refreshToken, first.refreshToken);
    EXPECT_NE(second.answer["user"]["previousLogin"], "");

    EXPECT_NE(backend.Login("google-2").playerId, first.playerId);
}

TEST_F(Auth, GeneratedNamesAreUnique) {
    std::set<std::string> names;
    // 40 names with four digits might collide by chance, so this also relies on login trying again
    // when a name is taken.
    for (int i = 0; i < 40; ++i) {
        names.insert(
            backend.Login("player-" + std::to_string(i)).answer["user"]["username"].get<std::string>());
    }
    EXPECT_EQ(names.size(), 40u);
    // After many taken names the number grows, so the space never runs out.
    EXPECT_EQ(Api::GeneratedUsername(0).size(), std::string("Astronaut1234").size());
    // The argument is the number of failed tries: after 10 the name has five digits in place of
    // four.
    EXPECT_EQ(Api::GeneratedUsername(10).size(), std::string("Astronaut12345").size());
}

TEST_F(Auth, LoginRefusesMalformedRecords) {
    struct Case {
        const char* what;
        nlohmann::json body;
        int status;
    };
    const nlohmann::json good = {
        {"providerId", "g"}, {"email", ""}, {"providerType", "GOOGLE"}, {"fcm_token", ""}};
    // A discarded value means "leave this key out"; any other value replaces the good one, so each
    // case differs from a valid record in one field.
    auto with = [&good](const char* key, nlohmann::json value) {
        nlohmann::json body = good;
        if (value.is_discarded()) {
            body.erase(key);
        } else {
            body[key] = std::move(value);
        }
        return body;
    };
    const Case cases[] = {
        {"not an object", nlohmann::json::array({1, 2}), 400},
        {"no body", nullptr, 400},
        {"provider id missing", with("providerId", nlohmann::json::value_t::discarded), 422},
        {"provider id a number", with("providerId", 12), 422},
        {"provider id empty", with("providerId", ""), 422},
        {"provider id huge", with("providerId", std::string(300, 'x')), 422},
        {"email missing", with("email", nlohmann::json::value_t::discarded), 422},
        {"push token an object", with("fcm_token", nlohmann::json::object()), 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApiRequest request;
        request.body = c.body;
        ApiResult result = Api::Login(backend.services, request, Caller{});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
    }
    // The first player would have had id 1, so no refused login registered anyone.
    EXPECT_EQ(backend.store->FindPlayer(1).error(), StoreError::NotFound);
}

TEST_F(Auth, ARefreshTokenGivesANewPairOnceAndAReuseRevokesTheLogin) {
    const Backend::LoggedIn login = backend.Login("google-1");
    // Uses up the login's token; next takes its place in the chain.
    ApiResult first = Refresh(login.refreshToken);
    ASSERT_TRUE(first.ok());
    const std::string access = first->body["access_token"].get<std::string>();
    const std::string next = first->body["refresh_token"].get<std::string>();
    EXPECT_EQ(backend.tokens.Verify(access, backend.clock.now), login.playerId);
    EXPECT_NE(next, login.refreshToken);

    ApiResult reused = Refresh(login.refreshToken);
    ASSERT_FALSE(reused.ok());
    EXPECT_EQ(reused.error().status, 401);
    EXPECT_EQ(reused.error().code, "e100");
    // The thief's replay also ends the token the player got from the first refresh.
    EXPECT_FALSE(Refresh(next).ok());

    // A fresh login starts a new chain, which the earlier revocation does not touch.
    const Backend::LoggedIn again = backend.Login("google-1");
    EXPECT_TRUE(Refresh(again.refreshToken).ok());
    // An unknown token gets the same code as a used one, while a token of the wrong type is a
    // malformed request and gets 422.
    EXPECT_EQ(Refresh("never-issued").error().code, "e100");
    ApiRequest wrongType;
    wrongType.body = {{"refreshToken", 5}};
    EXPECT_EQ(Api::RefreshToken(backend.services, wrongType, Caller{}).error().status, 422);
}

TEST_F(Auth, AnExpiredRefreshTokenIsRefused) {
    const Backend::LoggedIn login = backend.Login("google-1");
    // Moves the clock by exactly the lifetime: a token is already refused at the very second it
    // expires.
    backend.clock.now += backend.services.refreshTokenLifetimeSeconds;
    EXPECT_EQ(Refresh(login.refreshToken).error().code, "e100");
}

TEST_F(Auth, TheProviderCheckAnswersForTheCallersOwnIdOnly) {
    const Backend::LoggedIn mine = backend.Login("google-1");
    const Backend::LoggedIn other = backend.Login("google-2");
    struct Case {
        const char* providerId;
        int status;
    };
    // Another player's id and an unknown one get the same answer, so the caller cannot learn which
    // ids are registered.
    const Case cases[] = {{"google-1", 200}, {"google-2", 404}, {"unknown", 404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.providerId);
        ApiResult result = backend.Call(Api::CheckProviderId, mine.playerId, {{"providerId", c.providerId}});
        if (c.status == 200) {
            ASSERT_TRUE(result.ok());
            EXPECT_EQ(result->body["status"], "success");
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().status, 404);
            EXPECT_EQ(result.error().code, "e118");
        }
    }
    // google-2 is refused above only because of who asks; its owner gets a yes.
    EXPECT_TRUE(backend.Call(Api::CheckProviderId, other.playerId, {{"providerId", "google-2"}}).ok());
    EXPECT_EQ(backend.Call(Api::CheckProviderId, mine.playerId, {{"providerId", 1}}).error().status, 422);
}

TEST_F(Auth, TheServerTimeIsUtcInWholeSeconds) {
    backend.clock.now = 1709622489; // 2024-03-05 07:08:09 UTC
    ApiResult result = backend.Call(Api::CurrentTime, 0);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->body["currentDateTime"], "2024-03-05T07:08:09Z");
}

TEST_F(Auth, TheUpdateCheckAdvertisesTheConfiguredVersionOrNone) {
    ApiResult none = backend.Call(Api::LatestAppVersion, 0);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->body["version"], "");
    // Changed on the running services, which shows that the handler reads the setting at each
    // call.
    backend.services.latestAppVersion = "1.4.0";
    ApiResult newer = backend.Call(Api::LatestAppVersion, 0);
    ASSERT_TRUE(newer.ok());
    EXPECT_EQ(newer->body["version"], "1.4.0");
}

TEST_F(Auth, ProviderIdsAreNeverStoredInTheClear) {
    // A distinctive text, so finding it anywhere in the files could only mean that the id was
    // written as it is.
    backend.Login("google-secret-player-id");
    ASSERT_TRUE(backend.store->FindPlayer(1).ok());
    const Player player = *backend.store->FindPlayer(1);
    // Looks for just the beginning, so a partly readable id would be noticed as well.
    EXPECT_EQ(player.providerHash.find("google-secret"), std::string::npos);
    EXPECT_EQ(player.providerSealed.find("google-secret"), std::string::npos);
    // While open (the write-ahead log holds the new rows) and after closing (folded into the file).
    const std::string walWhileOpen = ReadAll(dir.File("server.sqlite-wal"));
    // Guards the next check: a search in an empty or absent file would succeed without proving
    // anything.
    EXPECT_FALSE(walWhileOpen.empty());
    EXPECT_EQ(walWhileOpen.find("google-secret-player-id"), std::string::npos);
    // Closes the database before its main file is read. Nothing may use the store after this.
    backend.store.reset();
    EXPECT_EQ(ReadAll(dir.File("server.sqlite")).find("google-secret-player-id"), std::string::npos);
}

} // namespace
} // namespace ServerTest
