#pragma once

// What the boards' tests share: the real astronaut-server with a league week of the test's
// choosing, and a game with its backend client that signs in and sends run results to it.

#include "backend/BackController.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "scene/InterfaceAssets.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace BoardsTest {

/// A week of the league that began two hours ago, either running (its results shown only in
/// its last hour) or showing its results since its first hour; or a first week that begins in
/// two hours.
enum class League { Running, Ended, NotStarted };

struct ServerSetup {
    League league = League::Running;
    /// Players of random best distances in the database before the server starts.
    int seedPlayers = 0;
    /// The gems of the "Moon" league by final position.
    std::string prizes = "[50, 30, 20]";
};

/// The server's game data, copied into `folder` with the league of `setup`.
inline std::filesystem::path WriteCatalogue(const std::filesystem::path& folder, const ServerSetup& setup) {
    const std::filesystem::path source =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "server" / "catalogue";
    std::filesystem::path catalogue = folder / "catalogue";
    std::filesystem::copy(source, catalogue, std::filesystem::copy_options::recursive);
    const std::time_t started = std::time(nullptr) + (setup.league == League::NotStarted ? 2 : -2) * 3600;
    std::tm utc{};
    gmtime_r(&started, &utc);
    char start[32];
    std::strftime(start, sizeof start, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::ofstream(catalogue / "leagues.jsonc", std::ios::trunc)
        << R"({"firstWeekStart": ")" << start << R"(", "weekDays": 7, "resultHours": )"
        << (setup.league == League::Ended ? 167 : 1)
        << R"(, "divisionSize": 100, "promoteTop": 10, "leagues": [{"id": 1, "name": "Moon", "prizes": )"
        << setup.prizes << "}]}";
    return catalogue;
}

/// The test's server on a SQLite file of the test's data folder, seeded first when asked.
struct WithServer {
    PlatformTest::SettingsFolder data;
    std::filesystem::path catalogue;
    int seeded;
    TestSupport::ServerProcess server;

    /// `more` goes at the end of the server's command line ("--latest-app-version", "2.0.0").
    explicit WithServer(const ServerSetup& setup, const std::vector<std::string>& more = {})
        : catalogue(WriteCatalogue(data.folder.File(""), setup)), seeded(Seed(setup.seedPlayers)),
          server(ASTRONAUT_SERVER_EXECUTABLE, Arguments(more), data.folder.File("server.log").string()) {}
    std::vector<std::string> Arguments(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments{
            "--listen", "127.0.0.1:0", "--database", data.folder.File("server.sqlite").string(),
            "--catalogue", catalogue.string(), "--threads", "2",
            // Many players sign in from this one address, each with a run right away.
            "--logins-per-minute", "100", "--result-time-scale", "100"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    int Seed(int players) {
        if (players == 0) {
            return 0;
        }
        const std::filesystem::path seeder =
            std::filesystem::path(ASTRONAUT_SERVER_EXECUTABLE).parent_path() / "astronaut-seed";
        const std::string command = seeder.string() + " --database " +
                                    data.folder.File("server.sqlite").string() + " --players " +
                                    std::to_string(players) + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return players;
    }
    std::string ServerLog() const {
        return Platform::ReadTextFile(data.folder.File("server.log")).value_or("(no server log)");
    }
    /// The server's ledger of gem changes of every player, oldest first, with `cause` ("points",
    /// "store-result", ...): what was really credited, whatever the game was told.
    std::vector<int> GemLedger(const std::string& cause) const {
        const std::string command = "sqlite3 " + data.folder.File("server.sqlite").string() +
                                    " \"SELECT delta FROM ledger WHERE currency = 'gems' AND cause = '" +
                                    cause + "' ORDER BY rowid\"";
        std::vector<int> deltas;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            int delta = 0;
            while (std::fscanf(pipe, "%d", &delta) == 1) {
                deltas.push_back(delta);
            }
            EXPECT_EQ(::pclose(pipe), 0) << command;
        }
        return deltas;
    }
};

/// The game's backend client, run controller and interface assets, pointed at the server, on a
/// 1920x1080 screen with the game's sprites.
struct BoardsGame : WithServer, TestSupport::TestWorld {
    using StoreAuthentication = QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication;
    using BackController = QuorvexAstronaut::NS_Core::NS_Singleton::BackController;
    using GameController = QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
    using UiGraphicAssets = QuorvexAstronaut::NS_Core::UiGraphicAssets;

    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    GameController& game = Create("GameController").AddComponent<GameController>();
    UiGraphicAssets& assets = Create("UiGraphicAssets").AddComponent<UiGraphicAssets>();
    QuorvexAstronaut::NS_Core::NS_BackEnd::BackStoreResultInfo result;

    explicit BoardsGame(const ServerSetup& setup, const std::vector<std::string>& serverArguments = {})
        : WithServer(setup, serverArguments) {
        BackController::BaseUrl.clear();
        EXPECT_NE(server.Port(), 0) << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        Platform::RenderWorld::Of(engine).SetBackend(
            std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1920, 1080}));
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        QuorvexAstronaut::Scene::FillUiGraphicAssets(assets, sprites);
    }
    ~BoardsGame() { BackController::BaseUrl.clear(); }

    /// Frames (at least one: what was just switched on or off reacts in it) until `done` holds
    /// and no request or picture is on its way; false after 30 seconds.
    template <class Done> bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        const Platform::ImageDownloader& pictures = Platform::ImageDownloader::Of(engine);
        auto settled = [&] { return done() && web.inFlight() == 0 && pictures.fetchCount() == 0; };
        do {
            Frames(1);
        } while (!settled() && std::chrono::steady_clock::now() < deadline);
        return settled();
    }
    /// Signs in to the games service and the backend, as the games-service player `playerId`
    /// when one is given.
    void SignIn(const std::string& playerId = {}) {
        if (!playerId.empty()) {
            services.games->playerId = playerId;
        }
        TestSupport::CallOutcome social;
        store.SocialLogin(social.Success(), social.Error());
        ASSERT_TRUE(FramesUntil([&] { return social.done(); }));
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
        ASSERT_TRUE(StoreAuthentication::IsSignedIn());
        ASSERT_TRUE(FramesUntil([] { return true; }));
    }
    /// A run's result as the result sync sends it.
    void SendResult(int stars, float meters) {
        result.storeResultPost.numOfStarsReached = stars;
        result.storeResultPost.numOfMetersReached = meters;
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.MakeRequest(
            BackController::Url(
                QuorvexAstronaut::NS_Core::NS_Singleton::SaveDataControllerBackEnd::StoreResultUrl),
            &result.storeResultPost, "POST", result, true, outcome.Error(), outcome.Success()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << result.responseJson << ServerLog();
    }
};

} // namespace BoardsTest
