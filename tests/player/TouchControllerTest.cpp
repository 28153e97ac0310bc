/*
 * Feeds made-up touches into a running `TouchController` and checks which touch events come out of
 * it, frame by frame. `EventLog` subscribes to five event lists and writes down a name per raise,
 * while `TouchWorld` holds the camera, the game controller and the touch controller that produce
 * them. A test changes the input first and then calls `Frame()`, which steps the world once and
 * hands back the names raised since the last take. The later tests also read the touches the
 * controller stores, and end them from outside through UI and game events.
 */
#include "player/TouchController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut::NS_Core::NS_Singleton;
using Platform::TouchPhase;
using Platform::Vector2;
using QuorvexAstronaut::NS_Events::EventList;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::TouchEvents;
using QuorvexAstronaut::NS_Events::UIEvents;

namespace {

// The default screen is 1280 x 720 with the camera at x 0, so the middle is at 640 px.
constexpr Vector2 kLeft{320, 360};
constexpr Vector2 kRight{960, 360};

/// Writes down which touch events were raised, in order.
class EventLog {
public:
    // The back pointer is set before the entry is subscribed, because `Handle` goes through it.
    // The lists are given the address of each entry, so the log has to stay where it was built: a
    // copy would leave them calling the old one.
    EventLog() {
        for (Entry& entry : entries) {
            entry.log = this;
            entry.event->Add<&Entry::Handle>(&entry);
        }
    }
    // The event lists are static and outlive the log. Without the removal, a raise in the next
    // case's world would call into a destroyed entry.
    ~EventLog() {
        for (Entry& entry : entries) {
            entry.event->Remove<&Entry::Handle>(&entry);
        }
    }
    // The exchange leaves `raised` empty, so each call returns just what came after the previous
    // one.
    std::vector<std::string> Take() { return std::exchange(raised, {}); }

private:
    // One subscription. `log` is left out of the initialisers below and filled in by the
    // constructor.
    struct Entry {
        EventList* event;
        const char* name;
        EventLog* log = nullptr;
        void Handle() { log->raised.emplace_back(name); }
    };
    Entry entries[5] = {{&TouchEvents::OnTouchMovementBegan, "move began"},
                        {&TouchEvents::OnTouchMovementMovedOrStationary, "move held"},
                        {&TouchEvents::OnTouchMovementEndedOrCanceled, "move ended"},
                        {&TouchEvents::OnTouchBeganOrStationaryFire, "fire"},
                        {&TouchEvents::OnTouchOtherFire, "no fire"}};
    std::vector<std::string> raised;
};

using Events = std::vector<std::string>;

// Members are built from top to bottom and destroyed in reverse, so `log` unsubscribes before the
// base world goes.
struct TouchWorld : TestSupport::TestWorld {
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameController& game = Create("game").AddComponent<GameController>();
    TouchController& touches = Create("touches").AddComponent<TouchController>();
    Platform::InputService& input = engine.Service<Platform::InputService>();
    EventLog log;

    // The first frame runs without a touch, and its events are thrown away, so a test starts with
    // an empty log. The run has to count as started, or touches would raise nothing.
    TouchWorld() {
        game.hasStarted = true;
        Frames(1);
        log.Take();
    }
    Events Frame() {
        Frames(1);
        return log.Take();
    }
};

} // namespace

TEST(TouchController, SplitsTouchesAtTheCameraAndFollowsTheirPhases) {
    // `feed` changes the input just before a frame, and `expected` is the full, ordered list of
    // names for that frame.
    struct Step {
        std::function<void(Platform::InputService&)> feed;
        Events expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"left finger",
         {{[](auto& in) { in.PressTouch(1, kLeft); }, {"move began", "no fire"}},
          {[](auto&) {}, {"move held", "no fire"}},
          {[](auto& in) {
               // Only y changes, so the finger stays at 320 px, left of the middle at 640, and the
               // thrust is held.
               in.MoveTouch(1, kLeft + Vector2{0, 40});
           },
           {"move held", "no fire"}},
          {[](auto& in) { in.ReleaseTouch(1); }, {"move ended", "no fire"}},
          {[](auto&) {}, {}}}},
        {"right finger",
         {{[](auto& in) { in.PressTouch(1, kRight); }, {"move ended", "fire"}},
          {[](auto&) {}, {"move ended", "fire"}},
          {[](auto& in) { in.CancelTouch(1); }, {"move ended", "no fire"}}}},
        {"one finger each side, both sides act for each",
         {{[](auto& in) {
               // Both sides are reported after each touch, which gives four names. After the left
               // touch the right side is still idle: "move began", "no fire". After the right
               // touch the left one is still in its first phase: "move began", "fire".
               in.PressTouch(1, kLeft);
               in.PressTouch(2, kRight);
           },
           {"move began", "no fire", "move began", "fire"}}}},
        {"a third finger is ignored",
         {{[](auto& in) {
               in.PressTouch(1, kLeft);
               in.PressTouch(2, kRight);
           },
           {"move began", "no fire", "move began", "fire"}},
          {[](auto& in) {
               // The list stays at four names, where a third touch taken into account would make
               // it six.
               in.PressTouch(3, kLeft + Vector2{10, 0});
           },
           {"move held", "fire", "move held", "fire"}}}},
        {"a movement finger sliding across the middle ends the thrust at once",
         {{[](auto& in) { in.PressTouch(1, kLeft); }, {"move began", "no fire"}},
          {[](auto& in) { in.MoveTouch(1, kRight); }, {"move ended", "fire"}},
          {[](auto& in) {
               in.MoveTouch(1, kRight + Vector2{5, 0});
           },
           {"move ended", "fire"}}}},
        {"a fire finger sliding across the middle stops firing at once",
         {{[](auto& in) { in.PressTouch(1, kRight); }, {"move ended", "fire"}},
          {[](auto& in) { in.MoveTouch(1, kLeft); }, {"move held", "no fire"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps held fingers and stored phases from leaking into the
        // next one.
        TouchWorld world;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            c.steps[i].feed(world.input);
            EXPECT_EQ(world.Frame(), c.steps[i].expected);
        }
    }
}

TEST(TouchController, RecordsTheWorldPositionAndTheLagOfTheLeftTouch) {
    TouchWorld world;
    world.input.PressTouch(1, kLeft);
    world.Frame();
    const Vector2 expected = Platform::ToVector2(world.camera.ScreenToWorldPoint({kLeft.x, kLeft.y, 0}));
    EXPECT_EQ(world.touches.leftTouchPosition, expected);
    // The camera stands at x 0, so the lag is simply the touch's world x with its sign turned.
    EXPECT_FLOAT_EQ(world.touches.lastLeftTouchPosDifference, -expected.x);
    EXPECT_EQ(world.touches.leftTouch.phase, TouchPhase::Began);
    EXPECT_EQ(world.touches.touchCount, 1);
}

TEST(TouchController, RaisesNothingWhilePausedBeforeLaunchOrWithoutATouch) {
    struct Case {
        const char* name;
        bool hasStarted;
        bool paused;
        bool touch;
    };
    // Each row breaks one condition: the paused row has started and has a finger down, and the
    // last row lacks nothing but the touch.
    for (const Case c : {Case{"before launch", false, false, true}, Case{"paused", true, true, true},
                         Case{"no touch", true, false, false}}) {
        SCOPED_TRACE(c.name);
        TouchWorld world;
        world.game.hasStarted = c.hasStarted;
        world.game.isGamePaused = c.paused;
        if (c.touch) {
            world.input.PressTouch(1, kLeft);
        }
        EXPECT_EQ(world.Frame(), Events{});
        // The second frame covers the held phase, as the first one only sees the press.
        EXPECT_EQ(world.Frame(), Events{});
    }
}

TEST(TouchController, PauseQuitStartAndKnockOutsEndBothStoredTouches) {
    struct Case {
        const char* name;
        void (*raise)();
    };
    for (const Case c :
         {Case{"pause", &UIEvents::RaiseOnClickPause}, Case{"quit", &UIEvents::RaiseOnClickQuitGame},
          Case{"start", &UIEvents::RaiseOnClickStartButton}, Case{"game over", &GameEvents::RaiseOnGameOver},
          Case{"continue", &GameEvents::RaiseOnContinue}}) {
        SCOPED_TRACE(c.name);
        TouchWorld world;
        world.input.PressTouch(1, kLeft);
        world.input.PressTouch(2, kRight);
        world.Frame();
        c.raise();
        EXPECT_EQ(world.touches.leftTouch.phase, TouchPhase::Ended);
        // No frame has run since the raise, so the phases and the events below must come from the
        // handlers themselves.
        EXPECT_EQ(world.touches.rightTouch.phase, TouchPhase::Ended);
        // A finger lifted while nothing is read must not leave the jetpack or the guns on.
        EXPECT_EQ(world.log.Take(), (Events{"move ended", "no fire"}));
        // Both touches are already Ended, so a second raise has to stay silent.
        c.raise();
        EXPECT_EQ(world.log.Take(), Events{}) << "nothing held, nothing to end";
    }
}
