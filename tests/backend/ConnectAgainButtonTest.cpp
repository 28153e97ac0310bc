// The settings' sign-in row: what it shows, what a click does, and the reconnect of a player who
// had been signed in, against the real server.

#include "backend/ConnectAgainButton.h"
#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/NetworkEvents.h"
#include "core/VibrationController.h"
#include "platform/net/WebClient.h"
#include "platform/services/GamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/CallOutcome.h"
#include "support/EventCounter.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using QuorvexAstronaut::NS_Core::SocialLoginState;
using QuorvexAstronaut::NS_Core::NS_Buttons::ConnectAgainButton;
using QuorvexAstronaut::NS_Core::NS_Singleton::BackController;
using QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController;
using QuorvexAstronaut::NS_Core::NS_Singleton::InternetController;
using QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication;
using QuorvexAstronaut::NS_Events::NetworkEvents;

namespace {

/// The scene as the game builds it: the sign-in state, the network watch, the backend client,
/// the screens (home showing, the loading screen with two parts hidden) and the settings' row,
/// which wakes last, as the settings open after start-up.
struct SettingsWorld : TestSupport::TestWorld {
    // Members are built in declaration order, so this has to stay ahead of the components below:
    // the constructor's initialiser installs the headless services, with the chosen reachability,
    // before the first component is created.
    Platform::HeadlessServices services;
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    CanvasController& canvases = Create("CanvasController").AddComponent<CanvasController>();
    Platform::GameObject& home = Create("HomeCanvas");
    Platform::GameObject& loading = Create("LoadingCanvas");
    Platform::GameObject& loadingFirst = Create("Splash", &loading);
    Platform::GameObject& loadingSecond = Create("Username", &loading);
    Platform::GameObject& row = Create("ConnectAgainButton");
    Platform::Button& button = row.AddComponent<Platform::Button>();
    Platform::Text& label = Create("Status", &row).AddComponent<Platform::Text>();
    ConnectAgainButton* connect = nullptr;
    TestSupport::EventCounter loggedInAgain{NetworkEvents::OnUserLoggedInAgain};

    // BaseUrl and isVibrationOn are static and outlive a world, so both get a known value here,
    // before the first frame runs, instead of keeping what an earlier test left.
    explicit SettingsWorld(bool reachable = true) : services(Platform::InstallHeadlessServices(reachable)) {
        BackController::BaseUrl.clear();
        QuorvexAstronaut::NS_Core::VibrationController::isVibrationOn = true;
        canvases.canvasObjects.homeCanvas = &home;
        canvases.canvasObjects.loadingCanvas = &loading;
        loading.SetActive(false);
        Frames(1);
    }
    // The service slots are static. This body runs before the members are destroyed, so the slots
    // are emptied while `services` still exists, and the base world, which is destroyed last, goes
    // with no service installed.
    ~SettingsWorld() {
        BackController::BaseUrl.clear();
        Platform::NetworkReachability::SetService(nullptr);
        Platform::GamesService::SetService(nullptr);
        Platform::Vibration::SetService(nullptr);
        Platform::Analytics::SetService(nullptr);
    }

    /// Adds the row's component (its object is active: it wakes and shows the state at once).
    ConnectAgainButton& Open() {
        // The row is switched off while the component is added and wired, so that it wakes at the
        // SetActive(true) below with statusText and button in place. Meant for one call per world:
        // a second would add another listener, and a press would then reach both.
        row.SetActive(false);
        connect = &row.AddComponent<ConnectAgainButton>();
        connect->statusText = &label;
        connect->button = &button;
        ConnectAgainButton* pressed = connect;
        button.AddListener([pressed] { pressed->OnClickConnectAgainButton(); });
        row.SetActive(true);
        return *connect;
    }
    // Writes the state straight into the store and raises no event, so tests follow it with a
    // login event or wake the row before they read the label.
    void SignedIn(bool on) {
        store.isSocialLoggedIn = on;
        store.isLoggedInBackend = on;
        store.socialLoginState = on ? SocialLoginState::SignedIn : SocialLoginState::Error;
    }
    void ExpectShows(const char* text, Platform::Color color) const {
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(label.color, color);
        EXPECT_TRUE(button.interactable());
    }
    // Waits on the wall clock, not on game time, because a real server process answers in its own
    // time. The condition must hold with no web request in flight, so the caller resumes once
    // traffic has settled. `done` is called repeatedly and must have no side effects.
    template <class Done> bool FramesUntil(Done done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        while (!(done() && web.inFlight() == 0) && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        return done() && web.inFlight() == 0;
    }
};

} // namespace

TEST(ConnectAgainButton, TheLabelFollowsTheSignInAndALossOfNetwork) {
    SettingsWorld world;
    ConnectAgainButton& connect = world.Open();
    world.ExpectShows(ConnectAgainButton::kSignedOut, ConnectAgainButton::kSignedOutColor);
    EXPECT_EQ(connect.loggedInCounter, 0);

    world.SignedIn(true);
    // SignedIn changed just the fields; this event makes the open row read them, and showing
    // SIGNED IN takes loggedInCounter from 0 to 1.
    NetworkEvents::RaiseOnUserLoggedInBack();
    world.ExpectShows(ConnectAgainButton::kSignedIn, ConnectAgainButton::kSignedInColor);
    EXPECT_EQ(connect.loggedInCounter, 1);

    // The network goes during play: the watch notices, the sign-in drops, and the row says so.
    world.services.reachability->reachable = false;
    const float begin = Platform::Time::time();
    // Bounded by two check intervals of game time, so a loss that goes unnoticed ends in failed
    // expectations below and not in a hang.
    while (world.label.text() == ConnectAgainButton::kSignedIn &&
           Platform::Time::time() - begin < 2 * InternetController::kCheckInterval) {
        world.Frames(1);
    }
    world.ExpectShows(ConnectAgainButton::kSignedOut, ConnectAgainButton::kSignedOutColor);
    EXPECT_EQ(connect.loggedInCounter, 1) << "only a shown SIGNED IN counts";
    EXPECT_FALSE(StoreAuthentication::IsSignedIn());

    // Closing and opening the settings shows the state again (and counts it when signed in).
    world.SignedIn(true);
    world.row.SetActive(false);
    world.row.SetActive(true);
    world.ExpectShows(ConnectAgainButton::kSignedIn, ConnectAgainButton::kSignedInColor);
    EXPECT_EQ(connect.loggedInCounter, 2);
}

TEST(ConnectAgainButton, AClickThatCannotReconnectOnlyVibrates) {
    struct Case {
        const char* name;
        bool signedIn;
        bool reachable;
    };
    const Case cases[] = {
        {"already signed in", true, true},
        {"signed out without a network", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWorld world(c.reachable);
        world.SignedIn(c.signedIn);
        ConnectAgainButton& connect = world.Open();
        // Start-up may have asked the games service already, so the press is measured against this
        // count and not against zero.
        const int signInAttempts = world.services.games->attempts;
        const std::string shown = world.label.text();

        world.button.Press();
        EXPECT_EQ(world.services.vibration->vibrations, std::vector<int>{100});
        EXPECT_EQ(world.services.games->attempts, signInAttempts) << "no new sign-in";
        EXPECT_TRUE(world.button.interactable());
        EXPECT_EQ(world.label.text(), shown);
        EXPECT_FALSE(world.loading.activeSelf()) << "the loading screen stays away";
        EXPECT_TRUE(world.home.activeSelf());
        EXPECT_EQ(world.store.isLoggedInBackend, c.signedIn);
        world.Frames(5);
        EXPECT_EQ(Platform::WebClient::Of(world.engine).inFlight(), 0u);
        EXPECT_EQ(world.loggedInAgain.calls, 0);
        (void)connect;
    }
}

TEST(ConnectAgainButton, APlayerNeverSignedInGoesThroughTheLoadingScreenAgain) {
    // Offline at start: the games service was never reached and the row was never SIGNED IN.
    SettingsWorld world(false);
    ConnectAgainButton& connect = world.Open();
    // With the counter at 0 the press takes the loading-screen path; a row that has shown SIGNED
    // IN fetches the profile instead, as the reconnect tests below check.
    ASSERT_EQ(connect.loggedInCounter, 0);
    ASSERT_EQ(world.store.socialLoginState, SocialLoginState::Error);
    world.services.reachability->reachable = true;
    world.services.games->outcome = Platform::ScriptedGamesService::Outcome::SignIn;
    // Both parts are put in the opposite state to the one expected after the press, so the checks
    // below pass only if the press resets them.
    world.loadingSecond.SetActive(true);
    world.loadingFirst.SetActive(false);
    const int signInAttempts = world.services.games->attempts;

    world.button.Press();
    EXPECT_EQ(world.services.vibration->vibrations, std::vector<int>{100});
    EXPECT_FALSE(world.button.interactable()) << "locked until the loading screen is done";
    EXPECT_EQ(world.services.games->attempts, signInAttempts + 1);
    EXPECT_TRUE(world.loading.activeSelf());
    EXPECT_TRUE(world.loadingFirst.activeSelf());
    EXPECT_FALSE(world.loadingSecond.activeSelf());
    EXPECT_FALSE(world.home.activeSelf());
    // The games service answered at once; its answer stands for the token check to read, which
    // waits for as long as the sign-in is undecided.
    EXPECT_EQ(world.store.socialLoginState, SocialLoginState::SignedIn);
    EXPECT_TRUE(world.store.isSocialLoggedIn);
    EXPECT_FALSE(world.store.isLoggedInBackend);
}

namespace {

/// The row in a game signed in to the real server, which then lost its network: the sign-in
/// dropped and the row shows SIGNED OUT after having shown SIGNED IN.
struct ReconnectWorld : SettingsWorld {
    // Declared before the server, whose arguments need its paths. Destruction runs in reverse, so
    // the server object goes before the folder that holds its database and log.
    PlatformTest::TempFolder folder;
    // Held by pointer so that a test can end the server half-way with reset(). Port 0 lets the
    // system pick a free port, and the temporary folder gives each world its own database.
    std::unique_ptr<TestSupport::ServerProcess> server = std::make_unique<TestSupport::ServerProcess>(
        ASTRONAUT_SERVER_EXECUTABLE,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                 folder.File("server.sqlite").string(), "--threads", "1"},
        folder.File("server.log").string());

    // The steps build on one another: log in, open the row so that it wakes signed in, then lose
    // the network. GoogleTest's ASSERT macros cannot be used in a constructor, so a failed step is
    // recorded with EXPECT and the test body still runs.
    ReconnectWorld() {
        EXPECT_NE(server->Port(), 0) << server->FirstLine()
                                     << Platform::ReadTextFile(folder.File("server.log")).value_or("");
        EXPECT_TRUE(BackController::SetBaseUrl(server->Url()));
        TestSupport::CallOutcome login;
        back.StartRoutine(back.LoginOrRegisterToBack(login.Success(), login.Error()));
        EXPECT_TRUE(FramesUntil([&login] { return login.done(); }));
        EXPECT_EQ(login.successes, 1) << back.loginInfo.responseJson;
        EXPECT_TRUE(StoreAuthentication::IsSignedIn());
        // Opened after the login, so waking shows SIGNED IN and counts 1; that count is what sends
        // a later press down the reconnect path.
        Open();
        services.reachability->reachable = false;
        const float begin = Platform::Time::time();
        while (StoreAuthentication::IsSignedIn() &&
               Platform::Time::time() - begin < 2 * InternetController::kCheckInterval) {
            Frames(1);
        }
        EXPECT_FALSE(StoreAuthentication::IsSignedIn());
        EXPECT_EQ(label.text(), ConnectAgainButton::kSignedOut);
        EXPECT_EQ(connect->loggedInCounter, 1);
        // The watch stopped at the loss, so the restored network alone does not sign the player
        // in; that is left to the press.
        services.reachability->reachable = true;
    }
};

} // namespace

TEST(ConnectAgainButton, APlayerSignedInBeforeReconnectsWithTheProfile) {
    ReconnectWorld world;
    world.button.Press();
    EXPECT_FALSE(world.button.interactable()) << "locked while the profile is fetched";
    ASSERT_TRUE(world.FramesUntil([&world] { return world.loggedInAgain.calls > 0; }));
    EXPECT_EQ(world.loggedInAgain.calls, 1);
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    world.ExpectShows(ConnectAgainButton::kSignedIn, ConnectAgainButton::kSignedInColor);
    EXPECT_EQ(world.connect->loggedInCounter, 2);
    EXPECT_EQ(world.connect->serverErrorCounter, 0);
    EXPECT_FALSE(world.loading.activeSelf()) << "no loading screen for a known player";
    EXPECT_TRUE(world.internet.IsWatching()) << "the login again restarts the network watch";
}

TEST(ConnectAgainButton, AReconnectToABackendThatIsGoneLeavesTheRowUsable) {
    ReconnectWorld world;
    // BaseUrl still names the ended server and the network counts as reachable, so the press gets
    // past the network check and fails on the backend.
    world.server.reset();
    world.button.Press();
    // No login event comes on this path, so the button becoming usable again is the sign that the
    // attempt is over.
    ASSERT_TRUE(world.FramesUntil([&world] { return world.button.interactable(); }));
    world.ExpectShows(ConnectAgainButton::kSignedOut, ConnectAgainButton::kSignedOutColor);
    EXPECT_EQ(world.loggedInAgain.calls, 0);
    EXPECT_EQ(world.connect->serverErrorCounter, 1);
    EXPECT_FALSE(StoreAuthentication::IsSignedIn());
}
