// The daily reward streak and its screen against the real astronaut-server: the day decision
// over several sign-ins of one player with the game's clock moved, a claim whose answer is lost,
// and the tiles of the built screen.

#include "backend/BackController.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UiGraphicAssets.h"
#include "meta/DailyRewardItem.h"
#include "meta/DailyRewardsController.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "platform/json/Json.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/DailyRewardsScreen.h"
#include "scene/InterfaceAssets.h"
#include "support/CallOutcome.h"
#include "support/ForwardTo.h"
#include "support/LoopbackServer.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace QuorvexAstronaut;
using NS_Core::DailyRewardItem;
using NS_Core::DailyRewardsHomeScreen;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::DailyRewardsController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::StoreAuthentication;
using NS_Core::NS_Singleton::TimeController;
using std::chrono::hours;
using std::chrono::minutes;

namespace {

/// The server with its own game data: the streak may move at once (the tests move the game's
/// clock, not the server's) and no star hunt runs, so every day pays gems only.
struct DailyServer {
    PlatformTest::SettingsFolder data;
    std::filesystem::path catalogue = WriteCatalogue();
    TestSupport::ServerProcess server{ASTRONAUT_SERVER_EXECUTABLE,
                                      {"--listen", "127.0.0.1:0", "--database",
                                       data.folder.File("server.sqlite").string(), "--catalogue",
                                       catalogue.string(), "--threads", "1", "--logins-per-minute", "100",
                                       // One thread: the game sends the streak day and its moment
                                       // together, and the server's two handlers each rewrite the
                                       // whole streak record, so on two threads one can undo the other.
                                       // The tests poll the clock and start many times a minute.
                                       "--calls-per-minute", "100000"},
                                      data.folder.File("server.log").string()};

    std::filesystem::path WriteCatalogue() {
        const std::filesystem::path source =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "server" /
            "catalogue";
        std::filesystem::path copy = data.folder.File("catalogue");
        std::filesystem::copy(source, copy, std::filesystem::copy_options::recursive);
        std::ofstream(copy / "dailyrewards.jsonc", std::ios::trunc)
            << R"({"days": [{"gems": 5, "stars": 20}, {"gems": 8, "stars": 30}, {"gems": 10, "stars": 40},
                   {"gems": 12, "stars": 50}, {"gems": 15, "stars": 60}, {"gems": 20, "stars": 80},
                   {"gems": 40, "stars": 150}], "minSecondsBetweenDays": 1})";
        std::ofstream(copy / "starhunt.jsonc", std::ios::trunc)
            << R"({"firstStart": "2099-01-01T00:00:00Z", "runDays": 14, "breakDays": 7,
                   "prizes": [{"fromRank": 1, "toRank": 1, "gems": 100}]})";
        return copy;
    }
    /// The server's time at the latest start of the game, or of its posts; the server lets the
    /// streak move once a second at most, so each start begins two seconds after the one before.
    TimeController::DateTime lastStart{};

    std::string Log() const {
        return Platform::ReadTextFile(data.folder.File("server.log")).value_or("(no server log)");
    }
};

constexpr int kGems[7] = {5, 8, 10, 12, 15, 20, 40};

/// One start of the game for one player: the backend client, the clock, the save controller,
/// the streak and, when asked, the daily rewards screen on a menu canvas. `clockShift` moves the
/// backend's clock as the game sees it, once it has been fetched; `clockUnset` leaves it unknown.
struct Session : TestSupport::TestWorld {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    GameController& game = Create("GameController").AddComponent<GameController>();
    NS_Core::UiGraphicAssets& assets = Create("UiGraphicAssets").AddComponent<NS_Core::UiGraphicAssets>();
    TimeController* time = nullptr;
    SaveDataController& save = Create("SaveDataController").AddComponent<SaveDataController>();
    DailyRewardsController& daily = Create("DailyRewardsController").AddComponent<DailyRewardsController>();
    DailyRewardsHomeScreen* screen = nullptr;
    /// The menu's tab that holds the screen, hidden until `screen` is shown.
    Platform::GameObject* tab = nullptr;
    DailyServer& server;
    /// The server's time as this start fetched it, before any move of the clock.
    TimeController::DateTime startedAt{};

    Session(DailyServer& s, const std::string& player, bool withScreen = false) : server(s) {
        BackController::BaseUrl.clear();
        EXPECT_TRUE(BackController::SetBaseUrl(server.server.Url())) << server.server.FirstLine();
        services.games->playerId = player;
        Platform::RenderWorld::Of(engine).SetBackend(
            std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1920, 1080}));
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        Scene::FillUiGraphicAssets(assets, sprites);
        if (withScreen) {
            Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
            Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "DailyRewardsTab");
            Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {0, -90},
                                       Platform::Vector2{-80, -220});
            // Hidden, as the menu's tabs are until one is chosen.
            tab = &area.gameObject();
            tab->SetActive(false);
            screen = &Scene::BuildDailyRewardsPanel(scene, Platform::UiBuilder{}, area);
        }
        time = &Create("TimeController").AddComponent<TimeController>();
        EXPECT_TRUE(FramesUntil([this] { return time->hasCurrentDateTime; })) << server.Log();
        // The server's own clock, not a sleep: asked again until its second has changed.
        // The posts of one start may fall either side of a second's end, so a whole second more.
        while (time->hasCurrentDateTime &&
               time->currentDateTime <= server.lastStart + std::chrono::seconds(1)) {
            time->GetServerTime();
            EXPECT_TRUE(FramesUntil([] { return true; }));
        }
        server.lastStart = time->currentDateTime;
        startedAt = time->currentDateTime;
    }
    ~Session() { BackController::BaseUrl.clear(); }

    template <class Done> bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        auto settled = [&] { return done() && web.inFlight() == 0; };
        do {
            Frames(1);
        } while (!settled() && std::chrono::steady_clock::now() < deadline);
        return settled();
    }
    /// Signs in; the backend sign-in starts the streak's requests, and this waits for them all.
    void SignIn() {
        TestSupport::CallOutcome social;
        store.SocialLogin(social.Success(), social.Error());
        ASSERT_TRUE(FramesUntil([&] { return social.done(); }));
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << server.Log();
        // The streak's chain ends with the previous moment known and the decision's posts sent.
        ASSERT_TRUE(FramesUntil([this] { return daily.hasPreviousLoginDate; })) << server.Log();
        ASSERT_TRUE(Settle());
    }
    /// Frames until no request has been in flight for 20 frames in a row: an answer may start
    /// the next request of a chain only a frame or two after it arrives.
    bool Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        int idle = 0;
        while (idle < 20 && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            idle = web.inFlight() == 0 ? idle + 1 : 0;
        }
        return idle >= 20;
    }
    /// A GET to the server with this session's token; the answer's text.
    std::string Get(const char* path) {
        auto request = std::make_shared<Platform::WebRequest>(BackController::Url(path), "GET");
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.GetRequest(request, true, outcome.Success(), outcome.Error()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << request->error() << request->text();
        return request->text();
    }
    int ServerDay() {
        return Platform::FromJsonText<NS_Core::NS_BackEnd::DailyRewardDayResponse>(
                   Get(DailyRewardsController::GetDayUrl))
            .value_or(NS_Core::NS_BackEnd::DailyRewardDayResponse{-1})
            .dayStreak;
    }
    std::string ServerPreviousLogin() {
        return Platform::FromJsonText<NS_Core::NS_BackEnd::PreviousLoginResponse>(
                   Get(DailyRewardsController::GetPreviousLoginUrl))
            .value_or(NS_Core::NS_BackEnd::PreviousLoginResponse{})
            .previousLogin;
    }
    int ServerGems() {
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        return back.loginInfo.loginResponse.user.honorPoints;
    }
    /// Claims `day` through the screen's request, as a tile does; true when it completed.
    bool Claim(int day) {
        bool completed = false;
        screen->ClaimAchievementBack(day, [&completed] { completed = true; });
        EXPECT_TRUE(Settle());
        return completed;
    }
};

/// What a start of the game does to the clock it fetched.
struct Start {
    std::optional<TimeController::DateTime::duration> shift;
    /// Instead of a shift: the first UTC midnight after the server's last previous-login time,
    /// plus this.
    std::optional<minutes> afterMidnight;
    bool clockUnset = false;
};

Start Fresh() {
    return {std::nullopt, std::nullopt, false};
}
Start Shifted(TimeController::DateTime::duration shift) {
    return {shift, std::nullopt, false};
}
Start AfterMidnight(minutes after) {
    return {std::nullopt, after, false};
}
Start ClockUnset() {
    return {std::nullopt, std::nullopt, true};
}

} // namespace

TEST(DailyRewardsStreak, EachStartDecidesTheDayByWholeDaysOfTheBackendClock) {
    struct Case {
        const char* name;
        std::vector<Start> starts;
        /// The streak day the last start leaves on the server and in the controller.
        int day;
        bool lastConfigured;
    };
    const Case cases[] = {
        {"a first start is day 1", {Fresh()}, 1, true},
        {"the same day again", {Fresh(), Shifted(hours(23) + minutes(59))}, 1, true},
        {"the next day", {Fresh(), Shifted(hours(25))}, 2, true},
        {"two days in a row", {Fresh(), Shifted(hours(25)), Shifted(hours(30))}, 3, true},
        {"a missed day starts again at day 1", {Fresh(), Shifted(hours(25)), Shifted(hours(49))}, 1, true},
        {"past UTC midnight but within 24 hours is the same day",
         {Fresh(), AfterMidnight(minutes(1))},
         1,
         true},
        {"a clock that is not known decides nothing", {Fresh(), Shifted(hours(25)), ClockUnset()}, 2, false},
    };
    DailyServer server;
    ASSERT_NE(server.server.Port(), 0) << server.server.FirstLine() << server.Log();
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "daily-streak-player-" + std::to_string(++player);
        // What the start before left on the server.
        int dayBefore = 0;
        std::string previousLoginBefore;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            SCOPED_TRACE("start " + std::to_string(i + 1));
            const Start& start = c.starts[i];
            Session session(server, id);
            if (start.shift) {
                session.time->currentDateTime +=
                    std::chrono::duration_cast<std::chrono::seconds>(*start.shift);
            }
            if (start.afterMidnight) {
                const auto last = TimeController::ParseDateTime(previousLoginBefore);
                ASSERT_TRUE(last.has_value()) << previousLoginBefore;
                const auto midnight = std::chrono::floor<std::chrono::days>(*last) + std::chrono::days(1);
                ASSERT_LT(midnight + *start.afterMidnight - *last, hours(24)) << "too close to midnight";
                session.time->currentDateTime = midnight + *start.afterMidnight;
            }
            if (start.clockUnset) {
                session.time->hasCurrentDateTime = false;
                session.time->currentDateTime = {};
            }
            ASSERT_NO_FATAL_FAILURE(session.SignIn());
            const int dayAfter = session.ServerDay();
            const std::string previousLoginAfter = session.ServerPreviousLogin();
            if (i + 1 == c.starts.size()) {
                EXPECT_EQ(session.daily.isDailyConfigured, c.lastConfigured);
                EXPECT_EQ(session.daily.currentDayId, c.day);
                EXPECT_EQ(dayAfter, c.day) << server.Log();
                if (!c.lastConfigured || c.day == dayBefore) {
                    // Nothing was posted: the streak's moment is the one the start before left.
                    EXPECT_EQ(previousLoginAfter, previousLoginBefore);
                } else {
                    // Posted by this start: the server took the moment at its own clock.
                    const auto posted = TimeController::ParseDateTime(previousLoginAfter);
                    ASSERT_TRUE(posted.has_value()) << previousLoginAfter;
                    EXPECT_GE(*posted, session.startedAt);
                }
            }
            dayBefore = dayAfter;
            previousLoginBefore = previousLoginAfter;
            // The next start begins after this one's posts, so a post of its own shows.
            if (const auto posted = TimeController::ParseDateTime(previousLoginAfter)) {
                server.lastStart = std::max(server.lastStart, *posted);
            }
        }
    }
}

TEST(DailyRewardsStreak, TheDayAfterTheSeventhStartsANewWeekWithItsDaysUnclaimed) {
    DailyServer server;
    ASSERT_NE(server.server.Port(), 0) << server.Log();
    for (int day = 1; day <= 8; ++day) {
        SCOPED_TRACE("start on day " + std::to_string(day));
        Session session(server, "daily-week-player", true);
        if (day > 1) {
            session.time->currentDateTime += hours(25);
        }
        ASSERT_NO_FATAL_FAILURE(session.SignIn());
        const int expected = day == 8 ? 1 : day;
        ASSERT_EQ(session.daily.currentDayId, expected);
        ASSERT_EQ(session.ServerDay(), expected);
        ASSERT_FALSE(session.screen->dailyRewardsClaimDetails.empty()) << server.Log();
        if (day == 8) {
            // The reset was sent and the details fetched again after it: a fresh week.
            for (const auto& entry : session.screen->dailyRewardsClaimDetails) {
                EXPECT_FALSE(entry.isClaimed) << "day " << entry.dayId;
            }
            break;
        }
        ASSERT_TRUE(session.Claim(day)) << server.Log();
    }
}

TEST(DailyRewardsClaim, AClaimWhoseAnswerIsLostIsSentAgainAndPaidOnce) {
    DailyServer server;
    ASSERT_NE(server.server.Port(), 0) << server.Log();
    Session session(server, "daily-lost-answer-player", true);
    ASSERT_NO_FATAL_FAILURE(session.SignIn());
    ASSERT_EQ(session.daily.currentDayId, 1);
    const int before = session.ServerGems();

    // Between the game and the server: the first claim reaches the server, but its answer is
    // replaced by a gateway error; everything else passes through.
    TestSupport::LoopbackServer proxy;
    int claims = 0;
    const auto forward = TestSupport::ForwardTo(server.server.Url());
    proxy.Route(
        "POST", DailyRewardsController::DailyRewardsClaimRewardUrl,
        [&claims, forward](const TestSupport::ServedRequest& request, TestSupport::ServedReply& reply) {
            forward(request, reply);
            if (++claims == 1) {
                reply.status = 502;
                reply.body = "";
            }
        });
    proxy.Route("GET", "/api/v1/profile/me", forward);
    proxy.Route("POST", "/api/v1/auth/refresh-token", forward);
    BackController::BaseUrl.clear();
    ASSERT_TRUE(BackController::SetBaseUrl(proxy.url()));

    DailyRewardItem& tile = *session.screen->dailyRewardItems.at(0);
    tile.OnClickClaimButton();
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(claims, 2);
    EXPECT_TRUE(session.screen->dailyRewardsClaimDetails.at(0).isClaimed);
    EXPECT_TRUE(tile.statusText->gameObject().activeSelf());
    EXPECT_EQ(tile.statusText->text(), DailyRewardItem::kClaimedText);
    EXPECT_FALSE(tile.claimRewardButton->gameObject().activeSelf());

    BackController::BaseUrl.clear();
    ASSERT_TRUE(BackController::SetBaseUrl(server.server.Url()));
    EXPECT_EQ(session.ServerGems(), before + kGems[0]) << server.Log();
}

TEST(DailyRewardsScreen, TilesShowClaimedClaimableAndLaterDays) {
    DailyServer server;
    ASSERT_NE(server.server.Port(), 0) << server.Log();
    // Days 1 and 2 claimed on the days they were reached; the third start is day 3.
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE("start on day " + std::to_string(day));
        Session session(server, "daily-screen-player", true);
        if (day > 1) {
            session.time->currentDateTime += hours(25);
        }
        ASSERT_NO_FATAL_FAILURE(session.SignIn());
        ASSERT_EQ(session.daily.currentDayId, day);
        if (day < 3) {
            ASSERT_TRUE(session.Claim(day)) << server.Log();
            continue;
        }
        const NS_Core::UiGraphicAssets& assets = session.assets;
        ASSERT_EQ(session.screen->dailyRewardItems.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE("tile " + std::to_string(i + 1));
            const DailyRewardItem& tile = *session.screen->dailyRewardItems[static_cast<std::size_t>(i)];
            EXPECT_EQ(tile.dayText->text(), "Day " + std::to_string(i + 1));
            EXPECT_EQ(tile.gemText->text(), std::to_string(kGems[i]));
            // Outside the star hunt a day gives gems only.
            EXPECT_TRUE(tile.gemGroup[0]->gameObject().activeSelf());
            EXPECT_FALSE(tile.starGroup[0]->gameObject().activeSelf());
            EXPECT_FALSE(tile.rewardDivider->gameObject().activeSelf());
            EXPECT_EQ(tile.icon->sprite, assets.GemIcon());
            const bool claimed = i < 2;
            const bool claimable = i == 2;
            EXPECT_EQ(tile.claimRewardButton->gameObject().activeSelf(), claimable);
            EXPECT_EQ(tile.statusText->gameObject().activeSelf(), !claimable);
            EXPECT_EQ(tile.frameImage->sprite,
                      claimable ? assets.DailyRewardsDayFrameBright() : assets.DailyRewardsDayFrameDefault());
            EXPECT_EQ(tile.claimFlareAdditions[0]->gameObject().activeSelf(), claimable);
            if (claimed) {
                EXPECT_EQ(tile.statusText->text(), DailyRewardItem::kClaimedText);
                EXPECT_FLOAT_EQ(tile.frameImage->color.a, 1);
            } else if (!claimable) {
                EXPECT_EQ(tile.statusText->text(), DailyRewardItem::kLaterText);
                EXPECT_FLOAT_EQ(tile.frameImage->color.a, DailyRewardItem::kLaterOpacity);
                EXPECT_FLOAT_EQ(tile.dayText->color.a, DailyRewardItem::kLaterOpacity);
            }
        }
        EXPECT_TRUE(session.screen->HasClaim());

        // The home button is bright while day 3 waits, and dim once its claim is accepted.
        Platform::Canvas& home = Platform::UiBuilder::MakeCanvas(session.scene, "HomeCanvas", 10);
        Platform::RectTransform& slot = Platform::UiBuilder::Element(home.rect(), "DailySlot", {160, 160});
        Platform::Button& button =
            Scene::BuildDailyRewardsHomeButton(session.scene, Platform::UiBuilder{}, slot, *session.screen);
        ASSERT_TRUE(session.FramesUntil([] { return true; }));
        const auto* mark = button.gameObject().GetComponent<NS_Core::DailyRewardsHomeScreenButton>();
        ASSERT_NE(mark->icon, nullptr);
        EXPECT_EQ(mark->icon->sprite, assets.DailyRewardsActiveIcon());
        session.tab->SetActive(true);
        ASSERT_TRUE(session.FramesUntil([] { return true; }));
        DailyRewardItem& today = *session.screen->dailyRewardItems[2];
        today.claimRewardButton->Press();
        EXPECT_TRUE(session.screen->GetDailyRewardClaimFrame()->gameObject().activeSelf());
        ASSERT_TRUE(session.Settle());
        EXPECT_EQ(today.statusText->text(), DailyRewardItem::kClaimedText);
        EXPECT_FALSE(session.screen->HasClaim());
        session.screen->OnClickBackButton();
        EXPECT_EQ(mark->icon->sprite, assets.DailyRewardsInactiveIcon());
    }
}
