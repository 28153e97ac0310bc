#include "platform/input/InputService.h"
#include "platform/input/Input.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Platform;

namespace {

struct InputWorld : TestSupport::TestWorld {
    InputService& input = engine.Service<InputService>();

    InputWorld() { input.SetScreenSize({1000, 500}); }

    std::optional<Touch> Find(int fingerId) const {
        for (int i = 0; i < input.touchCount(); ++i) {
            if (input.GetTouch(i).fingerId == fingerId) {
                return input.GetTouch(i);
            }
        }
        return std::nullopt;
    }
    /// The finger's phase this frame, or "-" when the game does not see it.
    std::string Phase(int fingerId) const {
        static const char* const kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        std::optional<Touch> touch = Find(fingerId);
        return touch ? kNames[static_cast<int>(touch->phase)] : "-";
    }
};

using Script = std::vector<std::function<void(InputService&)>>;
using Phases = std::vector<std::string>;

/// Runs one frame per script entry (each entry feeds before its frame) and collects the phases.
Phases PlayScript(InputWorld& world, const Script& script, int fingerId) {
    Phases seen;
    for (const auto& feed : script) {
        if (feed) {
            feed(world.input);
        }
        world.Frames();
        seen.push_back(world.Phase(fingerId));
    }
    return seen;
}

constexpr int kFinger = 3;
auto Down(float x) {
    return [x](InputService& input) { input.PressTouch(kFinger, {x, 100}); };
}
auto MoveTo(float x) {
    return [x](InputService& input) { input.MoveTouch(kFinger, {x, 100}); };
}
auto Up() {
    return [](InputService& input) { input.ReleaseTouch(kFinger); };
}
auto Both(std::function<void(InputService&)> a, std::function<void(InputService&)> b) {
    return [a, b](InputService& input) {
        a(input);
        b(input);
    };
}

} // namespace

TEST(InputService, TouchPhasesFollowTheFingerFrameByFrame) {
    struct Case {
        const char* name;
        Script script;
        Phases expected;
    };
    const auto cancel = [](InputService& input) { input.CancelTouch(kFinger); };
    const auto cancelAll = [](InputService& input) { input.CancelAll(); };
    const Case cases[] = {
        {"press, hold, move, hold, lift",
         {Down(10), {}, MoveTo(20), {}, Up(), {}},
         {"Began", "Stationary", "Moved", "Stationary", "Ended", "-"}},
        {"several moves in a frame are one move",
         {Down(10), Both(MoveTo(20), MoveTo(30)), {}},
         {"Began", "Moved", "Stationary"}},
        {"moving away and back is no move",
         {Down(10), Both(MoveTo(20), MoveTo(10))},
         {"Began", "Stationary"}},
        {"tap within one frame", {Both(Down(10), Up()), {}, {}}, {"Began", "Ended", "-"}},
        {"lift and press again within one frame",
         {Down(10), Both(Up(), Down(40)), {}, {}},
         {"Began", "Ended", "Began", "Stationary"}},
        {"tap, then press again in the next frame",
         {Both(Down(10), Up()), Down(40), {}, {}},
         {"Began", "Ended", "Began", "Stationary"}},
        {"canceled", {Down(10), {}, cancel, {}}, {"Began", "Stationary", "Canceled", "-"}},
        {"canceled in the frame it began", {Both(Down(10), cancelAll), {}, {}}, {"Began", "Canceled", "-"}},
        {"a second press of a held finger", {Down(10), Down(30), {}}, {"Began", "Moved", "Stationary"}},
        {"moving or lifting an unknown finger", {MoveTo(10), Up(), {}}, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        EXPECT_EQ(PlayScript(world, c.script, kFinger), c.expected);
    }
}

TEST(InputService, TouchReportsPositionAndMovementSinceTheLastFrame) {
    InputWorld world;
    world.input.PressTouch(kFinger, {100, 50});
    world.input.MoveTouch(kFinger, {110, 60});
    world.Frames();
    EXPECT_EQ(world.Find(kFinger)->position, (Vector2{110, 60}));
    EXPECT_EQ(world.Find(kFinger)->deltaPosition, Vector2::Zero()) << "no movement in the frame it began";

    world.input.MoveTouch(kFinger, {130, 40});
    world.Frames();
    EXPECT_EQ(world.Find(kFinger)->deltaPosition, (Vector2{20, -20}));

    world.input.ReleaseTouch(kFinger, Vector2{135, 40});
    world.Frames();
    EXPECT_EQ(world.Find(kFinger)->phase, TouchPhase::Ended);
    EXPECT_EQ(world.Find(kFinger)->position, (Vector2{135, 40})) << "ends where the finger lifted";
    EXPECT_EQ(world.Find(kFinger)->deltaPosition, (Vector2{5, 0}));
}

TEST(InputService, TouchesKeepTheOrderTheyBeganIn) {
    InputWorld world;
    world.input.PressTouch(7, {10, 10});
    world.Frames();
    world.input.PressTouch(2, {20, 10});
    world.input.PressKey(Key::J);
    world.Frames();
    ASSERT_EQ(world.input.touchCount(), 3);
    EXPECT_EQ(world.input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(world.input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(world.input.GetTouch(2).fingerId, InputService::kFireFingerId);
}

TEST(InputService, QuickTapsAtOnePlaceCountUp) {
    InputWorld world;
    auto tap = [&](Vector2 at) {
        world.input.PressTouch(kFinger, at);
        world.input.ReleaseTouch(kFinger);
        world.Frames();
        const int count = world.Find(kFinger)->tapCount;
        world.Frames();
        return count;
    };
    EXPECT_EQ(tap({100, 100}), 1);
    EXPECT_EQ(tap({102, 101}), 2);
    EXPECT_EQ(tap({400, 100}), 1) << "somewhere else";
    world.Frames(60);
    EXPECT_EQ(tap({400, 100}), 1) << "a second later";
}

TEST(InputService, KeysAndButtonsHoldATouchOnTheirHalf) {
    struct Case {
        const char* name;
        std::function<void(InputService&, bool press)> drive;
        int fingerId;
        Vector2 position;
    };
    auto key = [](Key k) {
        return [k](InputService& input, bool press) { press ? input.PressKey(k) : input.ReleaseKey(k); };
    };
    auto button = [](ControllerButton b) {
        return
            [b](InputService& input, bool press) { press ? input.PressButton(b) : input.ReleaseButton(b); };
    };
    auto action = [](Action a) {
        return
            [a](InputService& input, bool press) { press ? input.PressAction(a) : input.ReleaseAction(a); };
    };
    const Vector2 left{250, 250};
    const Vector2 right{750, 250};
    const Case cases[] = {
        {"Space", key(Key::Space), InputService::kThrustFingerId, left},
        {"W", key(Key::W), InputService::kThrustFingerId, left},
        {"Up", key(Key::Up), InputService::kThrustFingerId, left},
        {"PadA", button(ControllerButton::A), InputService::kThrustFingerId, left},
        {"J", key(Key::J), InputService::kFireFingerId, right},
        {"K", key(Key::K), InputService::kFireFingerId, right},
        {"RightCtrl", key(Key::RightCtrl), InputService::kFireFingerId, right},
        {"PadRightTrigger", button(ControllerButton::RightTrigger), InputService::kFireFingerId, right},
        {"PadX", button(ControllerButton::X), InputService::kFireFingerId, right},
        {"scripted fire", action(Action::Fire), InputService::kFireFingerId, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        const int id = c.fingerId;
        const Script hold{[&](InputService& input) { c.drive(input, true); },
                          {},
                          {},
                          [&](InputService& input) { c.drive(input, false); },
                          {}};
        EXPECT_EQ(PlayScript(world, hold, id), (Phases{"Began", "Stationary", "Stationary", "Ended", "-"}));

        const Script tap{[&](InputService& input) {
                             c.drive(input, true);
                             c.drive(input, false);
                         },
                         {}};
        EXPECT_EQ(PlayScript(world, tap, id), (Phases{"Began", "Ended"}))
            << "a quick press still reaches the game";

        c.drive(world.input, true);
        world.Frames();
        ASSERT_TRUE(world.Find(id));
        EXPECT_EQ(world.Find(id)->position, c.position);
        EXPECT_EQ(world.Find(id)->source, TouchSource::Action);
    }
}

TEST(InputService, TwoKeysForOneActionKeepOneTouchUntilBothAreReleased) {
    InputWorld world;
    const int id = InputService::kThrustFingerId;
    const Script script{
        [](InputService& input) { input.PressKey(Key::Space); },
        [](InputService& input) { input.PressKey(Key::W); },
        [](InputService& input) { input.ReleaseKey(Key::Space); },
        [](InputService& input) { input.ReleaseKey(Key::W); },
        {},
    };
    EXPECT_EQ(PlayScript(world, script, id), (Phases{"Began", "Stationary", "Stationary", "Ended", "-"}));
}

TEST(InputService, CancelAllCancelsTouchesAndReleasesEverything) {
    InputWorld world;
    world.input.PressTouch(kFinger, {100, 100});
    world.input.PressKey(Key::Space);
    world.input.PressAction(Action::Fire);
    world.Frames();

    world.input.CancelAll();
    world.Frames();
    EXPECT_EQ(world.Phase(kFinger), "Canceled");
    EXPECT_EQ(world.Phase(InputService::kThrustFingerId), "Canceled");
    EXPECT_EQ(world.Phase(InputService::kFireFingerId), "Canceled");
    EXPECT_FALSE(world.input.GetKey(Key::Space));
    EXPECT_TRUE(world.input.GetKeyUp(Key::Space));

    world.Frames();
    EXPECT_EQ(world.input.touchCount(), 0);
    world.input.PressKey(Key::Space);
    world.Frames();
    EXPECT_EQ(world.Phase(InputService::kThrustFingerId), "Began") << "works again after the cancel";
}

TEST(InputService, KeyPressedAndReleasedInOneFrameIsDownThenUp) {
    InputWorld world;
    world.input.PressKey(Key::P);
    world.input.ReleaseKey(Key::P);
    world.Frames();
    EXPECT_TRUE(world.input.GetKeyDown(Key::P));
    EXPECT_TRUE(world.input.GetKey(Key::P));
    EXPECT_TRUE(world.input.GetActionDown(Action::Pause));
    world.Frames();
    EXPECT_TRUE(world.input.GetKeyUp(Key::P));
    EXPECT_FALSE(world.input.GetKey(Key::P));
    EXPECT_TRUE(world.input.GetActionUp(Action::Pause));
    world.Frames();
    EXPECT_FALSE(world.input.GetKeyUp(Key::P));
    EXPECT_FALSE(world.input.GetActionUp(Action::Pause));
}

TEST(InputService, ActionsFollowTheirBindings) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<Action> down;
        std::vector<Action> notDown;
    };
    const Case cases[] = {
        {"Escape", {Key::Escape}, {Action::Pause, Action::Back}, {Action::Confirm}},
        {"Return", {Key::Return}, {Action::Confirm}, {Action::Fullscreen}},
        {"Alt+Return is not also Return",
         {Key::LeftAlt, Key::Return},
         {Action::Fullscreen},
         {Action::Confirm}},
        {"F11", {Key::F11}, {Action::Fullscreen}, {}},
        {"4", {Key::Digit4}, {Action::PowerUp4}, {Action::PowerUp3, Action::PowerUp5}},
        {"Up also navigates", {Key::Up}, {Action::Thrust, Action::MenuUp}, {Action::MenuDown}},
        {"S", {Key::S}, {Action::MenuDown}, {Action::Thrust}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        for (Key key : c.keys) {
            world.input.PressKey(key);
        }
        world.Frames();
        for (Action action : c.down) {
            EXPECT_TRUE(world.input.GetActionDown(action)) << ActionName(action);
        }
        for (Action action : c.notDown) {
            EXPECT_FALSE(world.input.GetAction(action)) << ActionName(action);
        }
    }
}

TEST(InputService, NewBindingsReplaceTheDefaults) {
    InputWorld world;
    InputBindings bindings;
    bindings.thrust = {"T", "Bogus"};
    world.input.SetBindings(bindings);
    world.input.PressKey(Key::Space);
    world.input.PressKey(Key::T);
    world.Frames();
    EXPECT_EQ(world.input.touchCount(), 1);
    EXPECT_TRUE(world.input.GetActionDown(Action::Thrust));
    world.input.ReleaseKey(Key::T);
    world.Frames();
    EXPECT_EQ(world.Phase(InputService::kThrustFingerId), "Ended") << "Space is no longer bound";
}

TEST(InputService, TextInputCollectsTypedTextWhileOn) {
    InputWorld world;
    std::vector<bool> handler;
    world.input.SetTextInputHandler([&](bool active) { handler.push_back(active); });
    world.input.AddText("x");
    world.Frames();
    EXPECT_EQ(world.input.inputString(), "") << "dropped while off";

    world.input.BeginTextInput();
    world.input.AddText("N");
    world.input.AddText("\xC3\xA9");
    world.input.PressKey(Key::W);
    world.input.PressKey(Key::Backspace);
    world.Frames();
    EXPECT_EQ(world.input.inputString(), "N\xC3\xA9");
    EXPECT_TRUE(world.input.GetKeyDown(Key::Backspace));
    EXPECT_EQ(world.input.touchCount(), 0) << "typing W does not thrust";
    EXPECT_FALSE(world.input.GetAction(Action::Back)) << "Backspace edits the text";

    world.input.PressKey(Key::Backspace, true);
    world.Frames();
    EXPECT_EQ(world.input.inputString(), "") << "only this frame's text";
    EXPECT_TRUE(world.input.GetKeyDown(Key::Backspace)) << "editing keys repeat";

    world.input.PressKey(Key::Escape);
    world.Frames();
    EXPECT_TRUE(world.input.GetActionDown(Action::Back)) << "Escape still leaves the field";

    world.input.EndTextInput();
    world.input.AddText("y");
    world.Frames();
    EXPECT_EQ(world.input.inputString(), "");
    EXPECT_EQ(world.Phase(InputService::kThrustFingerId), "Began") << "the held W counts again";
    EXPECT_EQ(handler, (std::vector<bool>{true, false}));
}

TEST(InputService, KeyRepeatIsNoNewPressOutsideText) {
    InputWorld world;
    world.input.PressKey(Key::Return);
    world.Frames();
    world.input.PressKey(Key::Return, true);
    world.Frames();
    EXPECT_FALSE(world.input.GetKeyDown(Key::Return));
    EXPECT_FALSE(world.input.GetActionDown(Action::Confirm));
}

TEST(InputService, FacadeReadsTheCurrentEngine) {
    EXPECT_EQ(Input::touchCount(), 0) << "no engine";
    EXPECT_EQ(Input::screenSize(), (Vector2{1280, 720}));
    InputWorld world;
    Input::SetScreenSize({640, 480});
    world.input.PressAction(Action::Thrust);
    world.Frames();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{160, 240}));
    EXPECT_TRUE(Input::GetActionDown(Action::Thrust));
    EXPECT_EQ(Input::screenSize(), (Vector2{640, 480}));
}
