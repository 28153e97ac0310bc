// The game's clock against the backend: the real server's, the answers a server could give
// (through a loopback route table), and a backend that cannot be reached.

#include "backend/BackController.h"
#include "backend/StoreAuthentication.h"
#include "core/TimeController.h"
#include "platform/net/WebClient.h"
#include "platform/services/GamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "support/LoopbackServer.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

using QuorvexAstronaut::NS_Core::NS_Singleton::BackController;
using QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication;
using QuorvexAstronaut::NS_Core::NS_Singleton::TimeController;
using DateTime = TimeController::DateTime;

namespace {

DateTime At(int year, unsigned month, unsigned day, int hours, int minutes, int seconds) {
    return DateTime{std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                          std::chrono::day{day}}} +
           std::chrono::hours{hours} + std::chrono::minutes{minutes} + std::chrono::seconds{seconds};
}

/// The game's side: the backend client pointed at `baseUrl`, the sign-in state (the games service
/// declines, so the token recovery has nothing to recover with), and the clock, which asks as the
/// first frame starts.
struct ClockWorld : TestSupport::TestWorld {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(false);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    Platform::GameObject& timeObject = Create("TimeController");
    TimeController* time = nullptr;

    /// `daysToBeAdded` is set before the clock wakes, as the scene does.
    explicit ClockWorld(const std::string& baseUrl, int daysToBeAdded = 0) {
        BackController::BaseUrl.clear();
        if (!baseUrl.empty()) {
            EXPECT_TRUE(BackController::SetBaseUrl(baseUrl)) << baseUrl;
        }
        timeObject.SetActive(false);
        time = &timeObject.AddComponent<TimeController>();
        time->daysToBeAdded = daysToBeAdded;
        timeObject.SetActive(true);
    }
    ~ClockWorld() {
        BackController::BaseUrl.clear();
        Platform::NetworkReachability::SetService(nullptr);
        Platform::GamesService::SetService(nullptr);
        Platform::Vibration::SetService(nullptr);
        Platform::Analytics::SetService(nullptr);
    }

    /// Frames until no request is in flight (at least one frame), for at most 20 s of real time;
    /// `watch` runs after each frame.
    template <class Watch> bool Settle(Watch watch) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        do {
            Frames(1);
            watch();
        } while (web.inFlight() != 0 && std::chrono::steady_clock::now() < deadline);
        return web.inFlight() == 0;
    }
    bool Settle() {
        return Settle([] {});
    }
};

} // namespace

TEST(TimeController, TheRealServersClockIsTakenWithoutAuthorization) {
    PlatformTest::TempFolder folder;
    TestSupport::ServerProcess server(
        ASTRONAUT_SERVER_EXECUTABLE,
        {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(), "--threads", "1"},
        folder.File("server.log").string());
    ASSERT_NE(server.Port(), 0) << server.FirstLine()
                                << Platform::ReadTextFile(folder.File("server.log")).value_or("");
    const DateTime before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    ClockWorld world(server.Url());
    ASSERT_TRUE(world.Settle());
    const DateTime after = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now());

    // No token is held at all: the open endpoint answered a request that carried none.
    ASSERT_TRUE(world.time->hasCurrentDateTime) << world.time->serverTimeResponse.currentDateTime;
    EXPECT_GE(world.time->currentDateTime, before)
        << TimeController::FormatDateTime(world.time->currentDateTime);
    EXPECT_LE(world.time->currentDateTime, after)
        << TimeController::FormatDateTime(world.time->currentDateTime);
    EXPECT_EQ(world.time->serverTimeErrorCounter, 0);
}

TEST(TimeController, TheServersAnswerIsReadAsUtcWithTheDaysAdded) {
    struct Case {
        const char* name;
        std::string body;
        int daysToBeAdded;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"UTC", R"({"currentDateTime":"2024-03-05T07:08:09Z"})", 0, At(2024, 3, 5, 7, 8, 9)},
        {"a fraction", R"({"currentDateTime":"2024-03-05T07:08:09.987Z"})", 0, At(2024, 3, 5, 7, 8, 9)},
        {"ahead of UTC", R"({"currentDateTime":"2024-03-05T09:08:09+02:00"})", 0, At(2024, 3, 5, 7, 8, 9)},
        {"behind UTC, across midnight", R"({"currentDateTime":"2024-03-04T23:38:09-0730"})", 0,
         At(2024, 3, 5, 7, 8, 9)},
        {"no zone", R"({"currentDateTime":"2024-03-05 07:08:09"})", 0, At(2024, 3, 5, 7, 8, 9)},
        {"days added across a month", R"({"currentDateTime":"2024-02-28T12:00:00Z"})", 2,
         At(2024, 3, 1, 12, 0, 0)},
        {"days taken away", R"({"currentDateTime":"2024-03-05T07:08:09Z"})", -5, At(2024, 2, 29, 7, 8, 9)},
        {"no time in it", R"({"currentDateTime":"soon"})", 0, std::nullopt},
        {"not a day", R"({"currentDateTime":"2023-02-29T07:08:09Z"})", 0, std::nullopt},
        {"the field missing", R"({"time":"2024-03-05T07:08:09Z"})", 0, std::nullopt},
        {"not JSON", "<html>maintenance</html>", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LoopbackServer server;
        server.Answer("GET", TimeController::GetServerTimeUrl, 200, c.body);
        ClockWorld world(server.url(), c.daysToBeAdded);
        ASSERT_TRUE(world.Settle());
        ASSERT_EQ(server.RequestCount(), 1u);
        EXPECT_FALSE(server.Requests()[0].HasHeader("authorization"));
        EXPECT_EQ(world.time->hasCurrentDateTime, c.expected.has_value());
        EXPECT_EQ(world.time->currentDateTime, c.expected.value_or(DateTime{}))
            << TimeController::FormatDateTime(world.time->currentDateTime);
        EXPECT_EQ(world.time->serverTimeErrorCounter, 0);
    }
}

TEST(TimeController, AFailingBackendIsAskedThreeTimesMoreThenTheClockStaysUnset) {
    TestSupport::LoopbackServer server;
    server.Answer("GET", TimeController::GetServerTimeUrl, 500, R"({"error":"e100"})");
    ClockWorld world(server.url());
    int highestCounter = 0;
    ASSERT_TRUE(
        world.Settle([&] { highestCounter = std::max(highestCounter, world.time->serverTimeErrorCounter); }));
    EXPECT_EQ(server.RequestCount(), 4u) << "the first request and three retries";
    EXPECT_EQ(highestCounter, 3);
    EXPECT_EQ(world.time->serverTimeErrorCounter, 0) << "reset as it gives up";
    EXPECT_FALSE(world.time->hasCurrentDateTime);
    EXPECT_EQ(world.time->currentDateTime, DateTime{});
    world.Frames(120);
    EXPECT_EQ(server.RequestCount(), 4u) << "and nothing is asked after that";
}

TEST(TimeController, ABackendThatCannotBeReachedLeavesTheClockUnsetAfterTheRetries) {
    struct Case {
        const char* name;
        std::string baseUrl;
    };
    // A refused connection fails in a later frame; a client without an address fails each
    // request at once, inside the retry that sent it.
    const Case cases[] = {
        {"refused port", "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort())},
        {"no backend address", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockWorld world(c.baseUrl);
        int highestCounter = world.time->serverTimeErrorCounter;
        ASSERT_TRUE(world.Settle(
            [&] { highestCounter = std::max(highestCounter, world.time->serverTimeErrorCounter); }));
        world.Frames(10);
        EXPECT_EQ(Platform::WebClient::Of(world.engine).inFlight(), 0u);
        EXPECT_FALSE(world.time->hasCurrentDateTime);
        EXPECT_EQ(world.time->currentDateTime, DateTime{});
        EXPECT_EQ(world.time->serverTimeErrorCounter, 0);
        if (!c.baseUrl.empty()) {
            EXPECT_EQ(highestCounter, 3);
        }
    }
}

TEST(TimeController, TheCurrentTimeRunsOnInRealSecondsFromTheLastFetch) {
    TestSupport::LoopbackServer server;
    server.Answer("GET", TimeController::GetServerTimeUrl, 200,
                  R"({"currentDateTime":"2024-03-05T07:08:09Z"})");
    ClockWorld world(server.url());
    ASSERT_TRUE(world.Settle());
    ASSERT_TRUE(world.time->hasCurrentDateTime);
    EXPECT_EQ(world.time->GetCurrentDateTime(), At(2024, 3, 5, 7, 8, 9));

    // Headless, each frame is 1/60 s of real time; a frozen game does not stop the clock.
    Platform::Time::SetTimeScale(0);
    world.Frames(60 * 90 + 30);
    Platform::Time::SetTimeScale(1);
    EXPECT_EQ(world.time->GetCurrentDateTime(), At(2024, 3, 5, 7, 9, 39));

    // Asked again later (the loading screen run again): the new answer is the time now, not the
    // time now plus everything since the app started.
    world.time->GetServerTime();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(world.time->GetCurrentDateTime(), At(2024, 3, 5, 7, 8, 9));
    world.Frames(60 * 5 + 30);
    EXPECT_EQ(world.time->GetCurrentDateTime(), At(2024, 3, 5, 7, 8, 14));
}
