// The push notifications' registration token reaches the backend with the login: through a
// proxy in front of the real server, the login's body is what the game sent.

#include "BoardsWorld.h"

#include "platform/services/Push.h"
#include "services/PushNotificationController.h"
#include "support/ForwardTo.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace {

using QuorvexAstronaut::NS_Core::NS_Singleton::PushNotificationController;

/// A platform's push service that issues the tokens a test gives it.
struct IssuingPush final : Platform::PushService {
    // The handler the controller registered, kept so that a test can issue a token by calling it.
    // It is empty before Listen and again after Stop, so whether it is set tells whether the
    // controller is listening.
    TokenHandler onToken;
    void Listen(TokenHandler token, MessageHandler /*message*/) override { onToken = std::move(token); }
    void Stop() override { onToken = {}; }
};

} // namespace

TEST(PushNotificationController, TheLatestTokenGoesWithTheLogin) {
    struct Case {
        const char* why;
        bool platformHasPush;
        std::vector<std::string> issued;
        const char* sent;
    };
    const Case cases[] = {
        {"the desktop: no push service, an empty token", false, {}, ""},
        {"a token issued before the login", true, {"token-1"}, "token-1"},
        {"a newer token replaces the first", true, {"token-1", "token-2"}, "token-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        IssuingPush* push = nullptr;
        if (c.platformHasPush) {
            auto owned = std::make_unique<IssuingPush>();
            // Ownership moves to Platform::Push, so this raw pointer is kept to reach the handler
            // later. It stays null in the desktop case, whose list of tokens is empty, so the loop
            // that uses it does not run.
            push = owned.get();
            Platform::Push::SetService(std::move(owned));
        }
        {
            BoardsTest::BoardsGame world(BoardsTest::ServerSetup{});
            // The service has to be set before this component is added: the loop below expects the
            // handler to be there at once.
            world.Create("PushNotificationController").AddComponent<PushNotificationController>();
            for (const std::string& token : c.issued) {
                ASSERT_TRUE(push->onToken) << "listening while enabled";
                push->onToken(token);
            }
            TestSupport::LoopbackServer proxy;
            const auto forward = TestSupport::ForwardTo(world.server.Url());
            std::string loginBody;
            proxy.Route("POST", "/api/v1/auth/login",
                        [&loginBody, forward](const TestSupport::ServedRequest& request,
                                              TestSupport::ServedReply& reply) {
                            loginBody = request.body;
                            forward(request, reply);
                        });
            // These paths are passed on without being recorded, so what loginBody holds comes from
            // the login route alone.
            for (const char* path : {"/api/v1/auth/register", "/api/v1/auth/refresh-token",
                                     "/api/v1/profile/check-username-availability"}) {
                proxy.Route("POST", path, forward);
            }
            proxy.Route("GET", "/api/v1/profile/me", forward);
            BoardsTest::BoardsGame::BackController::BaseUrl.clear();
            ASSERT_TRUE(BoardsTest::BoardsGame::BackController::SetBaseUrl(proxy.url()));
            world.SignIn();
            const nlohmann::json body = nlohmann::json::parse(loginBody, nullptr, false);
            ASSERT_TRUE(body.is_object()) << loginBody;
            // The default tells a missing field from an empty one: the desktop case expects the
            // field to be sent, with an empty string in it.
            EXPECT_EQ(body.value("fcm_token", std::string("(missing)")), c.sent);
            BoardsTest::BoardsGame::BackController::BaseUrl.clear();
        }
        // The service is shared by the whole process. It is taken away after the world's scope has
        // closed, so the controller is destroyed first and the next case starts without it.
        Platform::Push::SetService(nullptr);
    }
}
