// Achievements, daily rewards, skins, items and the album through real HTTP on loopback: the
// whole server in-process on port 0, each endpoint's main path.

#include "server/ServerTestSupport.h"

#include "server/app/ServerApp.h"
#include "server/http/Dispatcher.h"

#include <httplib.h>

namespace ServerTest {
namespace {

// Gives each test its own server, database and logged-in player, so balances start from nothing
// and ids can be written as constants.
class MetaHttp : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.database = dir.File("server.sqlite");
        options.host = "127.0.0.1";
        options.port = 0;
        options.catalogueFolder = DefaultCatalogueFolder();
        // A failed ASSERT ends SetUp at once and can leave app null, which is why TearDown checks
        // it before stopping the server.
        auto created = ServerApp::Create(options, clock.Function(), SteadySeconds);
        ASSERT_TRUE(created.ok()) << created.error();
        app = std::move(created).value();
        auto started = app->Start();
        ASSERT_TRUE(started.ok()) << started.error();
        port = *started;
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_tcp_nodelay(true);
        auto login =
            client->Post("/api/v1/auth/login",
                         R"({"providerId":"google-http","email":"","providerType":"GOOGLE","fcm_token":""})",
                         "application/json");
        ASSERT_TRUE(login);
        ASSERT_EQ(login->status, 200) << login->body;
        // From here on the client sends the token by itself, so Get and Post need no headers.
        client->set_bearer_token_auth(nlohmann::json::parse(login->body)["access_token"].get<std::string>());
    }
    void TearDown() override {
        if (app) {
            app->Stop();
            app->Wait();
        }
    }
    // Checks the status and the content type, then returns the parsed body. Error answers are JSON
    // too, so a test can expect 404 and still read the code. Without any answer the result is
    // null.
    nlohmann::json Get(const std::string& path, int status = 200) {
        auto answer = client->Get(path);
        EXPECT_TRUE(answer) << path;
        if (!answer) {
            return nullptr;
        }
        EXPECT_EQ(answer->status, status) << path << ": " << answer->body;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        // The final false turns off parse exceptions: a body that is not JSON gives a discarded
        // value, and the caller's own check fails instead.
        return nlohmann::json::parse(answer->body, nullptr, false);
    }
    nlohmann::json Post(const std::string& path, const std::string& body, int status = 200) {
        auto answer = client->Post(path, body, "application/json");
        EXPECT_TRUE(answer) << path;
        if (!answer) {
            return nullptr;
        }
        EXPECT_EQ(answer->status, status) << path << ": " << answer->body;
        return nlohmann::json::parse(answer->body, nullptr, false);
    }

    // Members are destroyed in reverse order, so the client and the server go before the clock and
    // the folder with the database.
    TempDir dir;
    ManualClock clock;
    std::unique_ptr<ServerApp> app;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(MetaHttp, AchievementsAreListedCountedAndClaimed) {
    const nlohmann::json list = Get("/api/v1/achievements");
    ASSERT_EQ(list.size(), 17u);
    // Ids start at 1 and the list at 0, so achievement 2 is list[1].
    EXPECT_EQ(Get("/api/v1/achievements/2")["title"], list[1]["title"]);
    EXPECT_EQ(Get("/api/v1/achievements/40", 404)["code"], "unknown_achievement");
    // Progress has to be stored before the claim. Post expects 200 by default, so calls whose
    // result is ignored are still checked.
    Post(
        "/api/v1/achievements/store-achievement",
        R"({"achievements":[{"achievementId":1,"currentLevelId":101,"previousLevelId":0,"currentCount":50}]})");
    const nlohmann::json claim =
        Post("/api/v1/achievements/claim-reward", R"({"achievementId":1,"currentLevelId":101})");
    EXPECT_EQ(claim["status"], "success");
    EXPECT_EQ(claim["reward"], 5);
    EXPECT_EQ(
        Post("/api/v1/achievements/claim-reward", R"({"achievementId":1,"currentLevelId":101})", 409)["code"],
        "already_claimed");
    // The balance is 5 and not 10, so the refused second claim paid nothing.
    EXPECT_EQ(Get("/api/v1/profile/me")["honorPoints"], 5);
    // The icon a record names is a picture on this server.
    auto icon = client->Get(list[0]["images"][0]["imgPath"].get<std::string>());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/svg+xml");
}

TEST_F(MetaHttp, TheDailyStreakAndItsRewards) {
    EXPECT_EQ(Get("/api/v1/profile/get-daily-streak")["dayStreak"], 1);
    EXPECT_EQ(Get("/api/v1/profile/previous-login")["previousLogin"], "");
    Post("/api/v1/profile/store-daily-streak", R"({"dayStreak":1})");
    Post("/api/v1/profile/previous-login", R"({"previousLogin":"2025-06-15T15:06:40.000Z"})");
    EXPECT_NE(Get("/api/v1/profile/previous-login")["previousLogin"], "");
    const nlohmann::json days = Get("/api/v1/rewards/");
    ASSERT_TRUE(days.is_array());
    ASSERT_EQ(days.size(), 7u);
    // The index counts days from 1, so this claims days[0].
    Post("/api/v1/rewards/claim", R"({"index":1})");
    EXPECT_EQ(Post("/api/v1/rewards/claim", R"({"index":1})", 409)["code"], "already_claimed");
    EXPECT_TRUE(Get("/api/v1/rewards/")[0]["isClaimed"]);
    Post("/api/v1/rewards/reset", "{}");
    // One day's reward exactly: neither the refused claim nor the reset added gems, and the reset
    // took none back.
    EXPECT_EQ(Get("/api/v1/profile/me")["honorPoints"], days[0]["gemReward"]);
}

TEST_F(MetaHttp, SkinsItemsAndWallpapersAreBoughtWithTheServersPrices) {
    // The new account has no gems yet; the same request succeeds once 500 are stored.
    EXPECT_EQ(Post("/api/v1/skins/unlock", R"({"skinId":2})", 409)["code"], "insufficient_balance");
    Post("/api/v1/points/store", R"({"stars":0,"honorPoints":500})");
    Post("/api/v1/skins/unlock", R"({"skinId":2})");
    EXPECT_TRUE(Get("/api/v1/skins")[1]["hasBeenUnlocked"]);
    // The price of 0 is ignored and the server's 80 is charged, as the sum below shows.
    Post("/api/v1/items/upgrade-item", R"({"itemUserId":1,"price":0})");
    EXPECT_EQ(Get("/api/v1/items")[0]["numOfAvailableSlots"], 3);
    Post("/api/v1/wallpapers/unlock", R"({"wallpaperId":1})");
    // Skin 150, item slot 80 and wallpaper 50 leave 220 of the 500.
    EXPECT_EQ(Get("/api/v1/profile/me")["honorPoints"], 500 - 150 - 80 - 50);

    const nlohmann::json wallpapers = Get("/api/v1/wallpapers/user");
    ASSERT_TRUE(wallpapers.is_array());
    EXPECT_TRUE(wallpapers[0]["hasBeenUnlocked"]);
    // Absolute addresses on this server, as the client reached it; the game fetches them as they are.
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    for (const char* key : {"imagePath", "imageThumbnailPath"}) {
        const std::string address = wallpapers[0][key];
        ASSERT_EQ(address.rfind(base + "/api/v1/AssetBundles/AlbumImages/", 0), 0u) << address;
        // A second client without the token, because the pictures must load for a plain request.
        // Cutting off the base leaves the path that this client needs.
        httplib::Client plain("127.0.0.1", port);
        auto picture = plain.Get(address.substr(base.size()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
        EXPECT_NE(picture->body.find("<svg"), std::string::npos);
    }
    EXPECT_EQ(Get("/api/v1/AssetBundles/AlbumImages/nothing.svg", 404)["code"], "unknown_picture");
}

} // namespace
} // namespace ServerTest
