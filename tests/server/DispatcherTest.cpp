/*
 * Feeds wire requests straight into the dispatcher, without a socket, and checks the status, JSON
 * body and side effects that come back. A test usually logs in first, passes the access token on
 * through Send, then reads the store to see what was really applied. Each test gets its own
 * database, so the first login creates player 1, which the later lookups by number rely on. Two
 * separate clocks are moved by hand: backend.clock ages the tokens, and seconds refills the rate
 * limits. Neither runs by itself, so the limits and expiries are met exactly.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Routes.h"
#include "server/http/Dispatcher.h"

#include <jwt.h>

namespace ServerTest {
namespace {

/// The dispatcher over the real route table, with a clock for the rate limits moved by hand.
class DispatcherTest : public ::testing::Test {
protected:
    // The lambda reads seconds through this at each call, so a test that adds to seconds moves the
    // limits at once. Default limits serve the tests that are not about limits.
    explicit DispatcherTest(RateLimits limits = RateLimits{})
        : dispatcher(backend.services, ApiRoutes(), limits, [this] { return seconds; }) {}

    WireAnswer Send(std::string_view method, std::string_view target, std::string_view body = "",
                    const std::string& token = "", const std::string& address = "10.0.0.1") {
        // No token gives an empty authorization value, not a bare "Bearer ", which is a case of
        // its own in the token test.
        const std::string authorization = token.empty() ? "" : "Bearer " + token;
        return dispatcher.Handle(WireRequest{method, target, authorization, body, address});
    }
    // With exceptions off, a body that is not JSON gives a discarded value for which is_object()
    // is false, so a test fails with its own message and not with a parse exception.
    static nlohmann::json Json(const WireAnswer& answer) {
        return nlohmann::json::parse(answer.Body(), nullptr, false);
    }
    // Each provider id is a player of its own: the first one used in a test becomes player 1. The
    // status is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::string LoginToken(const std::string& provider = "google-1") {
        WireAnswer answer =
            Send("POST", "/api/v1/auth/login",
                 R"({"providerId":")" + provider + R"(","email":"","providerType":"GOOGLE","fcm_token":""})");
        EXPECT_EQ(answer.status, 200) << answer.body;
        return Json(answer).value("access_token", "");
    }

    // The order of these members matters: the database lives in dir, and dispatcher is built from
    // backend.services, so dispatcher must come last to be built last and destroyed first. The 60
    // is the life of an access token in seconds.
    TempDir dir;
    Backend backend{OpenSqlite(dir), 60};
    double seconds = 0;
    Dispatcher dispatcher;
};

TEST_F(DispatcherTest, EveryEndpointOfTheGameIsRouted) {
    // Each verb and path the game calls; the ones not written yet answer 501 with a JSON code.
    struct Case {
        const char* method;
        const char* target;
        bool written;
    };
    const Case cases[] = {
        {"POST", "/api/v1/auth/check-provider-id", true},
        {"GET", "/api/v1/profile/me", true},
        {"POST", "/api/v1/profile/check-username-availability", true},
        {"POST", "/api/v1/profile/change-username", true},
        {"POST", "/api/v1/play/store-result", true},
        {"POST", "/api/v1/points/store", true},
        {"POST", "/api/v1/profile/change-country", true},
        {"GET", "/api/v1/profile/get-daily-streak", true},
        {"POST", "/api/v1/profile/store-daily-streak", true},
        {"GET", "/api/v1/profile/previous-login", true},
        {"POST", "/api/v1/profile/previous-login", true},
        {"GET", "/api/v1/rewards/", true},
        {"POST", "/api/v1/rewards/claim", true},
        {"POST", "/api/v1/rewards/reset", true},
        {"GET", "/api/v1/achievements", true},
        {"GET", "/api/v1/achievements/17", true},
        {"POST", "/api/v1/achievements/store-achievement", true},
        {"POST", "/api/v1/achievements/claim-reward", true},
        {"GET", "/api/v1/skins", true},
        {"POST", "/api/v1/skins/unlock", true},
        {"GET", "/api/v1/items", true},
        {"POST", "/api/v1/items/upgrade-item", true},
        {"GET", "/api/v1/wallpapers/user", true},
        {"POST", "/api/v1/wallpapers/unlock", true},
        {"GET", "/api/v1/country/get-all-countries", true},
        {"GET", "/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200", true},
        {"GET", "/api/v1/leaderboard?rankingBy=meters&leaderboardType=country&limit=200", true},
        {"GET", "/api/v1/leaderboard?rankingBy=stars&leaderboardType=league&limit=100", true},
        {"GET", "/api/v1/leaderboard?rankingBy=stars&leaderboardType=star_hunt&limit=100", true},
        {"GET", "/api/v1/league/are-leagues-active", true},
        {"GET", "/api/v1/league/are-leagues-ended", true},
        {"GET", "/api/v1/star-hunt/are-leagues-active", true},
        {"GET", "/api/v1/star-hunt/are-leagues-ended", true},
        {"POST", "/api/v1/star-hunt/claim-reward", true},
        {"GET", "/api/v1/AssetBundles/AlbumImages/wallpapers-Android", true},
    };
    // One token serves all the cases, so that a protected route gets past the token check and
    // shows whether it is there.
    const std::string token = LoginToken();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        // Every call carries "{}", which is valid JSON but lacks the fields many POST routes want.
        // A refusal such as 422 is therefore fine here; only 404 and 501 would show that a written
        // route is absent.
        const WireAnswer answer = Send(c.method, c.target, "{}", token);
        const nlohmann::json body = Json(answer);
        // A list endpoint answers an array.
        ASSERT_TRUE(body.is_object() || (c.written && body.is_array())) << answer.Body();
        if (c.written) {
            EXPECT_NE(answer.status, 404);
            EXPECT_NE(answer.status, 501);
        } else {
            EXPECT_EQ(answer.status, 501);
            EXPECT_EQ(body["code"], "not_implemented");
        }
    }
}

TEST_F(DispatcherTest, RoutesThatNeedNoToken) {
    struct Case {
        const char* method;
        const char* target;
        const char* body;
        int status;
    };
    // The 401 for the refresh is about the refresh token "x", which no login gave out; the other
    // four answer 200 with no Authorization at all.
    const Case cases[] = {
        {"GET", "/api/v1/auth/current-time", "", 200},
        {"POST", "/api/v1/auth/refresh-token", R"({"refreshToken":"x"})", 401},
        {"POST", "/api/v1/auth/login",
         R"({"providerId":"g","email":"","providerType":"GOOGLE","fcm_token":""})", 200},
        {"GET", "/api/v1/country/get-all-countries", "", 200},
        {"GET", "/api/v1/league/are-leagues-active", "", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Send(c.method, c.target, c.body).status, c.status);
    }
}

TEST_F(DispatcherTest, MissingBadOrExpiredTokensAreE100) {
    const std::string token = LoginToken();
    // Shows first that the route answers 200 to a good token, so the 401s below can only come from
    // what was changed in the header.
    ASSERT_EQ(Send("GET", "/api/v1/profile/me", "", token).status, 200);

    // A token signed with another key, and one that names no algorithm at all.
    AccessTokens otherKey(
        ServerKeys::FromSecret("another installation's secret, also long enough")->TokenKey(), 60);
    // Subject, type and an expiry 600 seconds ahead are all as in a good token for player 1. The
    // missing signature is then the one thing left to refuse it for. A fresh libjwt token has the
    // algorithm "none" until one is set.
    jwt_t* none = nullptr;
    jwt_new(&none);
    jwt_add_grant(none, "sub", "1");
    jwt_add_grant(none, "typ", "access");
    jwt_add_grant_int(none, "exp", static_cast<long>(backend.clock.now + 600));
    char* encoded = jwt_encode_str(none);
    // The encoded string belongs to the caller, so it is copied before it is freed; the token
    // object is freed apart from it.
    const std::string unsigned_ = encoded;
    std::free(encoded);
    jwt_free(none);

    struct Case {
        const char* what;
        std::string authorization;
    };
    // The tampered case swaps the last two characters and always changes the last one: a token
    // ending in "xA" then ends in "BB", one ending in "xQ" in "AA". Putting "AA" in every time
    // could leave a token that ends in "AA" as it was.
    const Case cases[] = {
        {"none", ""},
        {"no scheme", token},
        {"empty bearer", "Bearer "},
        {"garbage", "Bearer abc.def.ghi"},
        {"another key", "Bearer " + otherKey.Issue(1, backend.clock.now)},
        {"alg none", "Bearer " + unsigned_},
        {"tampered", "Bearer " + token.substr(0, token.size() - 2) + (token.back() == 'A' ? "BB" : "AA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes round Send, which would put "Bearer " before the value and so could not send the
        // cases with no scheme or an empty token.
        const WireAnswer answer =
            dispatcher.Handle(WireRequest{"GET", "/api/v1/profile/me", c.authorization, "", "a"});
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(Json(answer), nlohmann::json::parse(R"({"code":"e100","message":"Unauthenticated."})"));
    }

    // The token was issued at the starting time with a life of 60 seconds: at 59 it still works,
    // at 60 it is refused, so the expiry second itself is already too late.
    backend.clock.now += 59;
    EXPECT_EQ(Send("GET", "/api/v1/profile/me", "", token).status, 200);
    backend.clock.now += 1;
    EXPECT_EQ(Send("GET", "/api/v1/profile/me", "", token).status, 401);
}

TEST_F(DispatcherTest, MalformedRequestsGetAJsonErrorAndChangeNothing) {
    // All cases carry a good token, so that none of them stops at 401 before the fault it is
    // about.
    const std::string token = LoginToken();
    struct Case {
        const char* what;
        const char* method;
        const char* target;
        std::string body;
        int status;
    };
    // The two huge values part ways in the JSON parser. 1e999 does not fit a double, so parsing
    // fails and the answer is 400. The 23-digit integer fits no 64-bit integer but is read as a
    // double, so the JSON is valid and the field has the wrong type: 422. A known path with the
    // wrong verb is 405, not 404.
    const Case cases[] = {
        {"unknown path", "GET", "/api/v1/nowhere", "", 404},
        {"unknown path under a route", "GET", "/api/v1/profile/me/more", "", 404},
        {"achievement id not a number", "GET", "/api/v1/achievements/abc", "", 404},
        {"wrong verb", "GET", "/api/v1/points/store", "", 405},
        {"not JSON", "POST", "/api/v1/points/store", "{stars: 1", 400},
        {"JSON but not an object", "POST", "/api/v1/points/store", "[1,2]", 400},
        {"invalid UTF-8", "POST", "/api/v1/profile/change-username", "{\"username\":\"\xff\xfe\"}", 400},
        {"deeply nested", "POST", "/api/v1/points/store", std::string(20000, '[') + std::string(20000, ']'),
         400},
        {"wrong type", "POST", "/api/v1/points/store", R"({"stars":"1","honorPoints":1})", 422},
        {"huge number", "POST", "/api/v1/points/store", R"({"stars":1e999,"honorPoints":1})", 400},
        {"huge integer", "POST", "/api/v1/points/store",
         R"({"stars":99999999999999999999999,"honorPoints":1})", 422},
        {"missing field", "POST", "/api/v1/points/store", R"({"stars":1})", 422},
        {"bad query escape", "GET", "/api/v1/leaderboard?limit=%zz", "", 400},
        {"not a path", "GET", "http//x", "", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WireAnswer answer = Send(c.method, c.target, c.body, token);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        const nlohmann::json body = Json(answer);
        ASSERT_TRUE(body.is_object()) << answer.body;
        EXPECT_TRUE(body["code"].is_string());
        EXPECT_TRUE(body["message"].is_string());
    }
    // A 405 must also name the verb that would work.
    EXPECT_EQ(Send("GET", "/api/v1/points/store", "", token).allow, "POST");
    // Several cases aim at points/store with a value in stars or honorPoints; both totals still
    // being 0 shows that no part of a refused body was applied.
    const Player player = *backend.store->FindPlayer(1);
    EXPECT_EQ(player.honorPoints, 0);
    EXPECT_EQ(player.stars, 0);
}

TEST_F(DispatcherTest, TheIdempotencyKeyHeaderReachesTheHandlers) {
    const std::string authorization = "Bearer " + LoginToken();
    // The key is an optional so that a header that is absent (nullopt) and one that is empty ("")
    // stay apart all the way to the handler.
    const auto send = [&](std::optional<std::string_view> key) {
        WireRequest wire{"POST", "/api/v1/points/store", authorization, R"({"stars":1,"honorPoints":2})",
                         "10.0.0.1"};
        wire.idempotencyKey = key;
        return dispatcher.Handle(wire);
    };
    const WireAnswer first = send("abc");
    EXPECT_EQ(first.status, 200) << first.body;
    const WireAnswer retry = send("abc");
    EXPECT_EQ(retry.status, 200) << retry.body;
    EXPECT_EQ(retry.body, first.body);
    // A header that is there but empty is a bad key, not a missing one.
    EXPECT_EQ(send("").status, 400);
    EXPECT_EQ(send(std::nullopt).status, 200);
    // Two of the four sends count: 2 points from the first "abc" and 2 from the one with no key.
    // The retry only repeats the stored answer and the empty key is refused, so the total is 4.
    EXPECT_EQ(backend.store->FindPlayer(1)->honorPoints, 4);
}

class DispatcherLimits : public DispatcherTest {
protected:
    // The first limit is for logins by address: 3 at once, then 6 a minute. The second is for
    // calls by player: 5 at once, then 60 a minute.
    DispatcherLimits() : DispatcherTest(RateLimits{RateLimit{3, 6}, RateLimit{5, 60}}) {}
};

TEST_F(DispatcherLimits, LoginsAreLimitedPerAddress) {
    const std::string body = R"({"providerId":"g","email":"","providerType":"GOOGLE","fcm_token":""})";
    // Spends the whole allowance of 3 while seconds stands at 0, so nothing comes back between the
    // calls.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send("POST", "/api/v1/auth/login", body, "", "10.0.0.1").status, 200);
    }
    const WireAnswer refused = Send("POST", "/api/v1/auth/login", body, "", "10.0.0.1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfterSeconds, 10); // 6 a minute: one every 10 s
    EXPECT_EQ(Json(refused)["code"], "too_many_requests");
    // Refreshes count as logins; another address has its own allowance.
    EXPECT_EQ(Send("POST", "/api/v1/auth/refresh-token", R"({"refreshToken":"x"})", "", "10.0.0.1").status,
              429);
    EXPECT_EQ(Send("POST", "/api/v1/auth/login", body, "", "10.0.0.2").status, 200);
    // Exactly the wait that the refusal named: ten seconds give back one login, and the next one
    // passes.
    seconds += 10;
    EXPECT_EQ(Send("POST", "/api/v1/auth/login", body, "", "10.0.0.1").status, 200);
}

TEST_F(DispatcherLimits, EveryCallIsLimitedPerPlayer) {
    // Both logins come from one address and fit in its allowance of 3. google-1 goes first and is
    // therefore player 1, whose points are read below.
    const std::string mine = LoginToken("google-1");
    const std::string other = LoginToken("google-2");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Send("GET", "/api/v1/profile/me", "", mine).status, 200);
    }
    // The sixth call goes to another path than the first five, which shows that one allowance
    // covers all of a player's calls. At 60 a minute the next one is due after 1 second.
    const WireAnswer refused = Send("GET", "/api/v1/leaderboard", "", mine);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfterSeconds, 1);
    // A refused call does nothing, and the limit is the player's, not the address's.
    EXPECT_EQ(Send("POST", "/api/v1/points/store", R"({"stars":1,"honorPoints":1})", mine).status, 429);
    EXPECT_EQ(backend.store->FindPlayer(1)->honorPoints, 0);
    EXPECT_EQ(Send("GET", "/api/v1/profile/me", "", other).status, 200);
    seconds += 1;
    EXPECT_EQ(Send("GET", "/api/v1/profile/me", "", mine).status, 200);
}

} // namespace
} // namespace ServerTest
