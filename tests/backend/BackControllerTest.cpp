#include "backend/BackController.h"
#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "support/CallOutcome.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::SocialLoginState;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::StoreAuthentication;
using TestSupport::LoopbackServer;
using TestSupport::ServedReply;
using TestSupport::ServedRequest;

namespace {

constexpr const char* kUser = R"({"id":7,"providerId":"headless-player","username":"ada","honorPoints":12})";

using Outcome = TestSupport::CallOutcome;

/// Holds the server so that it outlives the engine, whose connections it would otherwise wait for.
struct WithServer {
    LoopbackServer server;
};

/// The backend client, the sign-in state and a scripted games service, against a real loopback
/// server whose routes each test sets.
struct BackWorld : WithServer, TestSupport::TestWorld {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    int loggedInBack = 0;

    BackWorld() {
        BackController::BaseUrl.clear();
        EXPECT_TRUE(BackController::SetBaseUrl(server.url()));
        Platform::WebSettings settings;
        settings.connectTimeoutSeconds = 2;
        settings.totalTimeoutSeconds = 3;
        Platform::WebClient::Of(engine).SetSettings(settings);
        NS_Events::NetworkEvents::OnUserLoggedInBack.Add<&BackWorld::OnLoggedInBack>(this);
        Frames(1);
    }
    ~BackWorld() {
        NS_Events::NetworkEvents::OnUserLoggedInBack.Remove<&BackWorld::OnLoggedInBack>(this);
        BackController::BaseUrl.clear();
    }
    void OnLoggedInBack() { ++loggedInBack; }

    /// Signed in with the games service, as the loading screen does first.
    void SignedIn() { store.SocialLogin({}, {}); }

    /// Runs frames until `done()` holds, for at most `seconds` of real time.
    template <class Done> bool FramesUntil(Done done, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        return done();
    }
    bool Settle(const Outcome& outcome) {
        return FramesUntil([&outcome] { return outcome.done(); });
    }
};

/// A route that accepts only the bearer `token` and answers `body`, else 401 with the code.
void Guarded(LoopbackServer& server, const std::string& method, const std::string& path, std::string token,
             std::string body) {
    server.Route(method, path, [token, body](const ServedRequest& request, ServedReply& reply) {
        if (request.Header("authorization") != "Bearer " + token) {
            reply.status = 401;
            reply.body = R"({"code":"E100","message":"Unauthenticated."})";
            return;
        }
        reply.body = body;
    });
}

} // namespace

TEST(BackController, HeadersVerbAndBodyFollowTheCallsArguments) {
    struct Case {
        const char* name;
        const char* method;
        bool needAuth;
        const char* verbSent;
        bool bodySent;
    };
    const Case cases[] = {
        {"an authorised POST carries its body", "POST", true, "POST", true},
        {"a GET without authorisation", "GET", false, "GET", false},
        {"a lower-case post is sent as POST without a body", "post", true, "POST", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackWorld w;
        w.server.Answer("POST", "/api/v1/profile/check-username-availability", 200, R"({"available":true})");
        w.server.Answer("GET", "/api/v1/profile/check-username-availability", 200, R"({"available":true})");
        w.back.jwtAccess = "stored-access-token-1";
        w.back.checkUsernameInfo.checkUsernamePost.username = "ada";
        Outcome outcome;
        w.back.StartRoutine(w.back.MakeRequest(BackController::Url(BackController::IsUsernameAvailableURL),
                                               &w.back.checkUsernameInfo.checkUsernamePost, c.method,
                                               w.back.checkUsernameInfo, c.needAuth, outcome.Error(),
                                               outcome.Success()));
        ASSERT_TRUE(w.Settle(outcome));
        EXPECT_EQ(outcome.successes, 1);
        const std::vector<ServedRequest> served = w.server.Requests();
        ASSERT_EQ(served.size(), 1u);
        EXPECT_EQ(served[0].method, c.verbSent);
        EXPECT_EQ(served[0].Header("content-type"), "application/json") << "every request says JSON";
        EXPECT_EQ(served[0].HasHeader("authorization"), c.needAuth);
        if (c.needAuth) {
            EXPECT_EQ(served[0].Header("authorization"), "Bearer stored-access-token-1");
        }
        EXPECT_EQ(served[0].body, c.bodySent ? R"({"username":"ada"})" : "");
        EXPECT_EQ(w.back.checkUsernameInfo.jsonToSend, c.bodySent ? R"({"username":"ada"})" : "");
        EXPECT_EQ(w.back.checkUsernameInfo.responseJson, R"({"available":true})");
    }
}

TEST(BackController, AFailedRequestRunsOnErrorWithTheBackendsBodyInTheHolder) {
    BackWorld w;
    w.server.Answer("POST", "/api/v1/profile/change-username", 422, R"({"code":"e104","message":"taken"})");
    Outcome outcome;
    int after = 0;
    w.back.changeUsernameInfo.changeUsernamePost.username = "ada";
    w.back.StartRoutine(w.back.MakeRequest(
        BackController::Url(BackController::ChangeUsernameURL), &w.back.changeUsernameInfo.changeUsernamePost,
        "POST", w.back.changeUsernameInfo, true, outcome.Error(), outcome.Success(), [&after] { ++after; }));
    ASSERT_TRUE(w.Settle(outcome));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(after, 1) << "the after action runs either way";
    const std::string& response = w.back.changeUsernameInfo.responseJson;
    EXPECT_EQ(response.rfind("error: ", 0), 0u) << response;
    EXPECT_NE(response.find("422"), std::string::npos) << response;
    EXPECT_NE(response.find(R"({"code":"e104","message":"taken"})"), std::string::npos) << response;
}

TEST(BackController, TheAccessTokenSentIsTheRefreshedOneThenTheLoginsThenTheStoredOne) {
    struct Case {
        const char* stored;
        const char* login;
        const char* refreshed;
        const char* sent;
    };
    const Case cases[] = {
        {"stored-1", "", "", "stored-1"},
        {"stored-1", "login-2", "", "login-2"},
        {"stored-1", "login-2", "refreshed-3", "refreshed-3"},
        {"", "", "refreshed-3", "refreshed-3"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.login + "/" + c.refreshed);
        BackWorld w;
        w.back.jwtAccess = c.stored;
        w.back.loginInfo.loginResponse.access_token = c.login;
        w.back.backTokenInfo.refreshTokenResponse.access_token = c.refreshed;
        EXPECT_EQ(w.back.GetValidJwtAccess(), c.sent);
        EXPECT_EQ(w.back.jwtAccess, c.sent) << "the choice is kept";
    }
}

TEST(BackController, An401WithTheCodeInUpperCaseDrivesTheRefreshAndLaterRequestsCarryTheNewToken) {
    BackWorld w;
    w.SignedIn();
    Guarded(w.server, "GET", "/api/v1/profile/me", "fresh-access-token-9", kUser);
    w.server.Route(
        "POST", "/api/v1/auth/refresh-token", [](const ServedRequest& request, ServedReply& reply) {
            if (request.body != R"({"refreshToken":"saved-refresh-token-1"})" ||
                request.HasHeader("authorization")) {
                reply.status = 401;
                reply.body = R"({"code":"e100"})";
                return;
            }
            reply.body = R"({"access_token":"fresh-access-token-9","refresh_token":"fresh-refresh-token-9"})";
        });
    w.back.jwtAccess = "expired-access-token";
    w.back.backTokenInfo.tokenPost.refreshToken = "saved-refresh-token-1";
    w.back.loginInfo.loginResponse.access_token = "older-login-token";
    Outcome outcome;
    w.back.StartRoutine(w.back.RefreshJwt(true, outcome.Success(), outcome.Error()));
    ASSERT_TRUE(w.Settle(outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(w.loggedInBack, 1);
    EXPECT_EQ(w.back.jwtRefresh, "fresh-refresh-token-9");
    EXPECT_TRUE(w.store.isLoggedInBackend);
    EXPECT_FALSE(w.store.loginErrorBackend);
    EXPECT_EQ(w.back.GetValidJwtAccess(), "fresh-access-token-9")
        << "the refreshed token wins over a login response";

    // The profile fetched after the refresh keeps the refreshed pair, the one the save file must
    // keep: the login's refresh token was spent by the refresh.
    ASSERT_TRUE(w.FramesUntil([&w] {
        const std::vector<ServedRequest> served = w.server.Requests();
        return std::count_if(served.begin(), served.end(),
                             [](const ServedRequest& r) {
                                 return r.path == "/api/v1/profile/me" &&
                                        r.Header("authorization") == "Bearer fresh-access-token-9";
                             }) > 0 &&
               w.back.loginInfo.loginResponse.user.username == "ada";
    }));
    w.Frames(2);
    EXPECT_EQ(w.back.jwtAccess, "fresh-access-token-9");
    EXPECT_EQ(w.back.jwtRefresh, "fresh-refresh-token-9");
}

TEST(BackController, AStartWithSavedTokensRecoversWithTheSavedRefreshToken) {
    BackWorld w;
    w.SignedIn();
    int meCalls = 0;
    w.server.Route("GET", "/api/v1/profile/me", [&meCalls](const ServedRequest& request, ServedReply& reply) {
        ++meCalls;
        const std::string bearer = request.Header("authorization");
        if (bearer != "Bearer saved-access-token-1" && bearer != "Bearer new-access-token-2") {
            reply.status = 401;
            reply.body = R"({"code":"E100"})";
            return;
        }
        reply.body = kUser;
    });
    w.server.Answer("POST", "/api/v1/auth/refresh-token", 200,
                    R"({"access_token":"new-access-token-2","refresh_token":"new-refresh-token-2"})");
    // As the save file hands them over at start.
    w.back.jwtAccess = "saved-access-token-1";
    w.back.jwtRefresh = "saved-refresh-token-1";
    w.back.backTokenInfo.tokenPost.refreshToken = "saved-refresh-token-1";

    Outcome first;
    w.back.StartRoutine(w.back.GetUserInfo(false, first.Error(), first.Success()));
    ASSERT_TRUE(w.Settle(first));
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(w.back.loginInfo.loginResponse.user.username, "ada");
    EXPECT_EQ(w.back.jwtAccess, "saved-access-token-1") << "no newer pair this start: the saved one stays";
    EXPECT_EQ(w.back.jwtRefresh, "saved-refresh-token-1");

    // The requests that follow the profile carry it: emptied, each would fail and start a
    // recovery of its own, and the recoveries would race to rotate the one refresh token.
    Outcome next;
    w.back.StartRoutine(w.back.GetUserInfo(false, next.Error(), next.Success()));
    ASSERT_TRUE(w.Settle(next));
    EXPECT_EQ(next.successes, 1);
    EXPECT_EQ(w.server.Requests().back().Header("authorization"), "Bearer saved-access-token-1");

    // Once the backend no longer takes the access token, the recovery uses the saved refresh one.
    w.back.jwtAccess = "expired-access-token";
    Outcome refused;
    w.back.StartRoutine(w.back.GetUserInfo(false, refused.Error(), refused.Success()));
    ASSERT_TRUE(w.Settle(refused));
    EXPECT_EQ(refused.errors, 1);

    Outcome recovery;
    w.back.StartRoutine(w.back.RefreshJwt(false, recovery.Success(), recovery.Error()));
    ASSERT_TRUE(w.Settle(recovery));
    EXPECT_EQ(recovery.successes, 1);
    EXPECT_EQ(w.back.jwtAccess, "new-access-token-2");
    EXPECT_EQ(w.back.jwtRefresh, "new-refresh-token-2");
    const std::vector<ServedRequest> served = w.server.Requests();
    EXPECT_EQ(std::count_if(served.begin(), served.end(),
                            [](const ServedRequest& r) {
                                return r.path == "/api/v1/auth/refresh-token" &&
                                       r.body == R"({"refreshToken":"saved-refresh-token-1"})";
                            }),
              1);
}

TEST(BackController, TheProviderCheckCountsServerFailuresAsValid) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool valid;
    };
    const Case cases[] = {
        {"registered", 200, R"({"status":"Success"})", true},
        {"a server error without the code", 500, R"({"message":"Server Error"})", true},
        {"not registered, as an error", 404, R"({"code":"E118"})", false},
        {"not registered, in a success", 200, R"({"status":"failed","code":"e118"})", false},
        {"an answer that says neither", 200, R"({"status":"pending"})", true},
        {"an answer that is not JSON", 200, "<html>gateway</html>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackWorld w;
        w.SignedIn();
        w.server.Answer("POST", "/api/v1/auth/check-provider-id", c.status, c.body);
        Outcome outcome;
        w.back.StartRoutine(w.back.CheckProviderIdValidity(outcome.Success(), outcome.Error()));
        ASSERT_TRUE(w.Settle(outcome));
        EXPECT_EQ(w.back.isProviderValid, c.valid);
        EXPECT_EQ(outcome.successes, c.valid ? 1 : 0);
        EXPECT_EQ(outcome.errors, c.valid ? 0 : 1);
        EXPECT_EQ(w.server.Requests().at(0).body,
                  R"({"providerId":")" + w.services.games->playerId + R"("})");
    }
}

TEST(BackController, LoginTakesTheTokensAndTheProfileAndRaisesTheLogin) {
    BackWorld w;
    w.SignedIn();
    w.server.Route("POST", "/api/v1/auth/login", [](const ServedRequest&, ServedReply& reply) {
        reply.body = R"({"access_token":"login-access-token-5","refresh_token":"login-refresh-token-5",)"
                     R"("user":{"id":7,"username":"ada"},"firstTimeLogin":true,"extra":[1,2]})";
    });
    Guarded(w.server, "GET", "/api/v1/profile/me", "login-access-token-5", kUser);
    Outcome outcome;
    w.back.StartRoutine(w.back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
    ASSERT_TRUE(w.Settle(outcome));
    EXPECT_TRUE(w.FramesUntil([&w] { return w.back.loginInfo.loginResponse.user.honorPoints == 12; }))
        << "the profile is fetched after the login";
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    EXPECT_EQ(w.loggedInBack, 1);
    EXPECT_TRUE(w.back.loginInfo.loginResponse.firstTimeLogin);
    EXPECT_EQ(w.back.jwtAccess, "login-access-token-5");
    const ServedRequest login = w.server.Requests().at(0);
    EXPECT_EQ(login.body, R"({"providerId":")" + w.services.games->playerId +
                              R"(","email":"","providerType":"GOOGLE","fcm_token":""})");
}

TEST(BackController, ALoginWithoutTheGamesServiceSendsNothing) {
    struct Case {
        const char* name;
        Platform::ScriptedGamesService::Outcome outcome;
    };
    const Case cases[] = {
        {"the sign-in fails", Platform::ScriptedGamesService::Outcome::Fail},
        {"the sign-in never answers: given up after ten seconds",
         Platform::ScriptedGamesService::Outcome::NeverAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackWorld w;
        w.services.games->outcome = c.outcome;
        w.store.ResetFields();
        w.store.SocialLogin({}, {});
        Outcome outcome;
        w.back.StartRoutine(w.back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        int frames = 0;
        while (!outcome.done() && frames < 60 * 12) {
            w.Frames(1);
            ++frames;
        }
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(w.store.socialLoginState, SocialLoginState::Error);
        EXPECT_TRUE(w.store.loginErrorBackend);
        EXPECT_EQ(w.server.RequestCount(), 0u);
        if (c.outcome == Platform::ScriptedGamesService::Outcome::NeverAnswer) {
            EXPECT_GE(frames, 600) << "it waits the ten seconds";
        }
    }
}

TEST(BackController, NoAnswerOrNoServerEndsInOnError) {
    struct Case {
        const char* name;
        std::string base;
    };
    TestSupport::SilentServer silent;
    const Case cases[] = {
        {"a server that never answers", silent.url()},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackWorld w;
        Platform::WebSettings settings = Platform::WebClient::Of(w.engine).settings();
        settings.totalTimeoutSeconds = 0.5;
        Platform::WebClient::Of(w.engine).SetSettings(settings);
        ASSERT_TRUE(BackController::SetBaseUrl(c.base));
        Outcome outcome;
        w.back.StartRoutine(w.back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        ASSERT_TRUE(w.Settle(outcome));
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(w.back.loginInfo.responseJson.rfind("error: ", 0), 0u);
    }
}

TEST(BackController, CheckIfAuthenticatedReadsTheResponseText) {
    struct Case {
        const char* response;
        bool authenticated;
    };
    const Case cases[] = {
        {R"({"id":7})", true},          {R"({"code":"E100"})", false},
        {"Unauthenticated.", true},     {R"({"message":"unauthenticated"})", false},
        {"error: HTTP/1.1 500", false}, {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        EXPECT_EQ(BackController::CheckIfAuthenticated(c.response), c.authenticated);
    }
}

TEST(BackController, TheBaseAddressIsCheckedWhenSet) {
    struct Case {
        const char* url;
        bool taken;
        const char* stored;
    };
    const Case cases[] = {
        {"https://api.example.com", true, "https://api.example.com"},
        {"https://api.example.com/", true, "https://api.example.com"},
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
        {"http://api.example.com", false, ""},
        {"https://a b", false, ""},
        {"https://api.example.com/?x=1", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        BackController::BaseUrl.clear();
        std::string error;
        EXPECT_EQ(BackController::SetBaseUrl(c.url, &error), c.taken);
        EXPECT_EQ(BackController::BaseUrl, c.stored);
        EXPECT_EQ(error.empty(), c.taken);
    }
    BackController::BaseUrl.clear();
}

TEST(BackController, NoCredentialReachesTheLogOfAWholeSession) {
    PlatformTest::TempFolder folder;
    const auto logFile = folder.File("session.log");
    Platform::Log::SetEcho(false);
    ASSERT_TRUE(Platform::Log::OpenFile(logFile));
    {
        BackWorld w;
        w.SignedIn();
        w.server.Answer(
            "POST", "/api/v1/auth/login", 200,
            R"({"access_token":"issued-access-4d7e1a","refresh_token":"issued-refresh-9b2c3f",)"
            R"("user":{"id":7,"providerId":"headless-player-7f3a9c2e51d84b06a1c4e8f2d9b7a356"}})");
        w.server.Answer("GET", "/api/v1/profile/me", 401, R"({"code":"E100"})");
        w.server.Answer("POST", "/api/v1/auth/refresh-token", 200,
                        R"({"access_token":"issued-access-77aa01","refresh_token":"issued-refresh-88bb02"})");
        w.server.Answer("POST", "/api/v1/auth/check-provider-id", 500, R"({"echo":"issued-refresh-9b2c3f"})");
        Outcome login;
        w.back.StartRoutine(w.back.LoginOrRegisterToBack(login.Success(), login.Error()));
        ASSERT_TRUE(w.Settle(login));
        Outcome recovery;
        w.back.StartRoutine(w.back.RefreshJwt(false, recovery.Success(), recovery.Error()));
        ASSERT_TRUE(w.Settle(recovery));
        Outcome provider;
        w.back.StartRoutine(w.back.CheckProviderIdValidity(provider.Success(), provider.Error()));
        ASSERT_TRUE(w.Settle(provider));
        w.Frames(10);
    }
    Platform::Log::CloseFile();
    Platform::Log::SetEcho(true);
    std::string error;
    const std::optional<std::string> text = Platform::ReadTextFile(logFile, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_NE(text->find("Logged in to back"), std::string::npos) << "the session was logged";
    for (const char* secret : {"issued-access-4d7e1a", "issued-refresh-9b2c3f", "issued-access-77aa01",
                               "issued-refresh-88bb02", "7f3a9c2e51d84b06a1c4e8f2d9b7a356"}) {
        EXPECT_EQ(text->find(secret), std::string::npos) << secret << " is in the log:\n" << *text;
    }
}
