/*
 * Tests the watch that checks the network at a fixed interval of game time, over headless services
 * whose reachability a test switches. A test builds a world, which runs one frame, then changes
 * the reachability or raises a login event, steps frames where time has to pass, and reads the
 * flags and the count of gone-offline events. A loss is reported once and ends the watch; a login
 * event starts it again. Services and time scale are static, so a world resets them when it ends.
 */
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
#include "platform/services/GamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/time/Time.h"
#include "support/EventCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using QuorvexAstronaut::NS_Core::SocialLoginState;
using QuorvexAstronaut::NS_Core::NS_Singleton::InternetController;
using QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication;
using QuorvexAstronaut::NS_Events::NetworkEvents;

namespace {

/// A game scene's sign-in state and network watch over the headless services, the network up
/// unless the test says otherwise. The watch starts with the first frame.
struct NetworkWorld : TestSupport::TestWorld {
    // Built first, so the headless services are in place before the two components are created.
    Platform::HeadlessServices services;
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    TestSupport::EventCounter goneOffline{NetworkEvents::OnUserGoneOffline};

    explicit NetworkWorld(bool reachable = true) : services(Platform::InstallHeadlessServices(reachable)) {
        Frames(1);
    }
    // Without the reset of the time scale, a test that froze the clock would leave the next world
    // frozen too.
    ~NetworkWorld() {
        Platform::Time::SetTimeScale(1);
        Platform::NetworkReachability::SetService(nullptr);
        Platform::GamesService::SetService(nullptr);
        Platform::Vibration::SetService(nullptr);
        Platform::Analytics::SetService(nullptr);
    }

    /// Frames until the gone-offline event has been raised `calls` times in all, for at most
    /// `seconds` of game time; the game time that took.
    float FramesUntilGoneOffline(int calls, float seconds) {
        const float begin = Platform::Time::time();
        // `calls` is a total since the world was built, so waiting for a second loss takes 2.
        // Running out of time is not a failure in itself; callers check the count.
        while (goneOffline.calls < calls && Platform::Time::time() - begin <= seconds) {
            Frames(1);
        }
        return Platform::Time::time() - begin;
    }
    // Needs a running clock: at time scale 0 game time stands still and the loop would not end.
    void RunGameSeconds(float seconds) {
        const float begin = Platform::Time::time();
        while (Platform::Time::time() - begin < seconds) {
            Frames(1);
        }
    }
};

/// One check of the watch may land a frame after its 3 s.
constexpr float kWithinACheck =
    InternetController::kCheckInterval + 1.5f * static_cast<float>(TestSupport::TestWorld::kFrame);

} // namespace

TEST(InternetController, ANetworkLostDuringPlayIsReportedOnceWithinACheckAndTheWatchStops) {
    NetworkWorld world;
    ASSERT_TRUE(world.internet.IsConnectedToInternet());
    ASSERT_TRUE(world.internet.IsWatching());
    // Ten seconds hold three checks, at 3 s apart.
    world.RunGameSeconds(10);
    EXPECT_EQ(world.goneOffline.calls, 0) << "checks while connected raise nothing";

    world.services.reachability->reachable = false;
    // The limit is longer than the time allowed below, so a report that comes late is told apart
    // from one that does not come.
    const float took = world.FramesUntilGoneOffline(1, 2 * InternetController::kCheckInterval);
    EXPECT_EQ(world.goneOffline.calls, 1);
    EXPECT_LE(took, kWithinACheck);
    EXPECT_FALSE(world.internet.IsConnectedToInternet());
    world.Frames(1);
    EXPECT_FALSE(world.internet.IsWatching()) << "the watch ends with the loss";

    // The network comes back, but nobody looks until the player logs in again.
    world.services.reachability->reachable = true;
    // Long enough for three checks if the watch were still running, so the unchanged flag shows
    // that none was made.
    world.RunGameSeconds(10);
    EXPECT_FALSE(world.internet.IsConnectedToInternet());
    EXPECT_EQ(world.goneOffline.calls, 1);
}

TEST(InternetController, EachLoginStartsTheWatchAgain) {
    struct Case {
        const char* name;
        void (*raise)();
    };
    const Case cases[] = {
        {"back", &NetworkEvents::RaiseOnUserLoggedInBack},
        {"again", &NetworkEvents::RaiseOnUserLoggedInAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkWorld world;
        world.services.reachability->reachable = false;
        world.FramesUntilGoneOffline(1, kWithinACheck);
        world.Frames(1);
        ASSERT_FALSE(world.internet.IsWatching());

        world.services.reachability->reachable = true;
        c.raise();
        // No frame runs between the raise and these expectations, so the watch has restarted and
        // made its first check inside the event itself.
        EXPECT_TRUE(world.internet.IsWatching());
        EXPECT_TRUE(world.internet.IsConnectedToInternet()) << "the restarted watch checks at once";
        // Five seconds take in the next 3 s check, so the watch is seen to go on after its first.
        world.RunGameSeconds(5);
        EXPECT_TRUE(world.internet.IsWatching());

        world.services.reachability->reachable = false;
        const float took = world.FramesUntilGoneOffline(2, 2 * InternetController::kCheckInterval);
        EXPECT_EQ(world.goneOffline.calls, 2) << "the second loss is reported too";
        EXPECT_LE(took, kWithinACheck);
    }
}

TEST(InternetController, ALoginAgainCountsAsConnectedSoAMissingNetworkIsReportedAtOnce) {
    NetworkWorld world(false);
    EXPECT_FALSE(world.internet.IsConnectedToInternet());
    EXPECT_FALSE(world.internet.IsWatching()) << "no network at start: the watch ends at its first check";
    EXPECT_EQ(world.goneOffline.calls, 0) << "never connected, so nothing was lost";

    NetworkEvents::RaiseOnUserLoggedInAgain();
    // The login sets the state to connected and the check then finds no network; that change is
    // what raises the event, before any frame has run.
    EXPECT_EQ(world.goneOffline.calls, 1);
    EXPECT_FALSE(world.internet.IsConnectedToInternet());
}

TEST(InternetController, AFrozenGameChecksNothingUntilTimeRunsAgain) {
    NetworkWorld world;
    Platform::Time::SetTimeScale(0);
    world.services.reachability->reachable = false;
    // 600 frames go by on a stopped clock, so the interval does not run down however many frames
    // pass.
    world.Frames(60 * 10);
    EXPECT_EQ(world.goneOffline.calls, 0);
    EXPECT_TRUE(world.internet.IsConnectedToInternet());

    Platform::Time::SetTimeScale(1);
    const float took = world.FramesUntilGoneOffline(1, 2 * InternetController::kCheckInterval);
    EXPECT_EQ(world.goneOffline.calls, 1);
    EXPECT_LE(took, kWithinACheck);
}

TEST(InternetController, ACheckWithANetworkConfirmsOnlyASignedInPlayer) {
    struct Case {
        const char* name;
        bool socialLoggedIn;
        bool backendLoggedIn;
        bool reachable;
        SocialLoginState expected;
    };
    // The check confirms a player when both logins and the network are there; take away one of the
    // three and the state stays None.
    const Case cases[] = {
        {"signed in", true, true, true, SocialLoginState::SignedIn},
        {"games service only", true, false, true, SocialLoginState::None},
        {"backend only", false, true, true, SocialLoginState::None},
        {"signed in without a network", true, true, false, SocialLoginState::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkWorld world;
        world.services.reachability->reachable = c.reachable;
        world.store.isSocialLoggedIn = c.socialLoggedIn;
        world.store.isLoggedInBackend = c.backendLoggedIn;
        // Starting from None, a SignedIn after the call must come from the check; no frame runs in
        // between, so the watch's own checks stay out of it.
        world.store.socialLoginState = SocialLoginState::None;
        // Without a network the check itself takes the sign-in down through the gone-offline event;
        // only what the check confirms is asked here.
        world.internet.isConnectedToInternet = false;
        EXPECT_EQ(world.internet.HasInternetConnection(), c.reachable);
        EXPECT_EQ(world.store.socialLoginState, c.expected);
    }
}
