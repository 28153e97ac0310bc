/*
 * Feeds hand-made SDL events to the input adapter and checks the touches, buttons, keys and text
 * that the input service then reports. Mouse, fingers, keys and controllers all end up as touches,
 * told apart by finger id and source. Events are sent first and become visible when a frame runs,
 * which also moves each touch on through its phases. An ended or cancelled touch is reported for
 * one frame and then disappears, so the order of sends and frames in each test matters.
 */
#include "platform/input/sdl/SdlInput.h"
#include "platform/input/InputService.h"

#include "support/TestWorld.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Platform;

namespace {

/// A headless engine with an 800 x 600 screen and the SDL adapter without a window, so mouse
/// points are pixels. Events are built by hand and handed straight to the adapter.
struct SdlWorld : TestSupport::TestWorld {
    // Bound to the engine's own service, the one the tests expect the adapter to report to.
    InputService& input = engine.Service<InputService>();
    SdlInput adapter{nullptr, nullptr};

    // This size is what positions are worked out from: y is flipped against 600, and finger
    // fractions are scaled by 800 and 600.
    SdlWorld() { input.SetScreenSize({800, 600}); }

    void Send(const SDL_Event& event) { adapter.HandleEvent(event); }
    // Returns a copy of the touch as it is in the current frame, or nothing if no touch has that
    // id. Assert that it exists before using `->` on the result.
    std::optional<Touch> Find(int fingerId) const {
        for (int i = 0; i < input.touchCount(); ++i) {
            if (input.GetTouch(i).fingerId == fingerId) {
                return input.GetTouch(i);
            }
        }
        return std::nullopt;
    }
    // An absent touch gives an empty optional, which compares unequal to every phase, so a plain
    // comparison also checks that the touch exists.
    std::optional<TouchPhase> Phase(int fingerId) const {
        std::optional<Touch> touch = Find(fingerId);
        return touch ? std::optional<TouchPhase>(touch->phase) : std::nullopt;
    }
};

// Coordinates are window pixels counted from the top, as SDL gives them. `which` names the mouse
// and can carry SDL's marker for events made from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards, not
// as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the scancode is filled in and the key symbol stays zero, so these events test physical
// keys. A non-zero `repeat` marks a key that is being held.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat;
    return event;
}

SDL_Event PadButton(Uint32 type, SDL_GameControllerButton button, SDL_JoystickID pad = 0) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}

// A trigger runs from 0 at rest to 32767 when fully pulled.
SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 0) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

// For a removal, `which` is the same instance id that the pad's button events carry, so the
// adapter can match it to what that pad was holding.
SDL_Event PadRemoved(SDL_JoystickID pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

// The event starts zeroed and the copy stops one byte short of the buffer, so the text always
// stays terminated; anything longer is cut off.
SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// These touches have fixed ids of their own, so tests can find them without knowing their place in
// the list.
constexpr int kMouse = InputService::kMouseFingerId;
constexpr int kThrust = InputService::kThrustFingerId;
constexpr int kFire = InputService::kFireFingerId;

} // namespace

TEST(SdlInput, LeftMouseButtonIsATouchFromPressToRelease) {
    SdlWorld world;
    world.Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    world.Frames();
    ASSERT_EQ(world.Phase(kMouse), TouchPhase::Began);
    // SDL's y of 100 from the top becomes 600 - 100 = 500.
    EXPECT_EQ(world.Find(kMouse)->position, (Vector2{100, 500})) << "counted from the bottom";
    EXPECT_EQ(world.Find(kMouse)->source, TouchSource::Mouse);

    // A frame without new events turns a held touch stationary.
    world.Frames();
    EXPECT_EQ(world.Phase(kMouse), TouchPhase::Stationary);

    world.Send(MouseMotion(150, 120));
    world.Frames();
    EXPECT_EQ(world.Phase(kMouse), TouchPhase::Moved);
    // The touch went from (100, 500) to (150, 480), so moving down the window gives a negative y
    // change.
    EXPECT_EQ(world.Find(kMouse)->deltaPosition, (Vector2{50, -20}));
    EXPECT_EQ(world.input.mousePosition(), (Vector2{150, 480}));

    world.Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 120));
    world.Frames();
    EXPECT_EQ(world.Phase(kMouse), TouchPhase::Ended);
    // The ended touch was still listed in the frame before; only this one removes it.
    world.Frames();
    EXPECT_EQ(world.input.touchCount(), 0);

    // Without a held button the pointer position still follows the mouse, here to 600 - 10 = 590,
    // but no touch begins.
    world.Send(MouseMotion(10, 10));
    world.Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    world.Frames();
    EXPECT_EQ(world.input.touchCount(), 0) << "moving and other buttons touch nothing";
    EXPECT_EQ(world.input.mousePosition(), (Vector2{10, 590}));
}

TEST(SdlInput, MouseEventsMadeFromTouchesAreIgnored) {
    SdlWorld world;
    world.Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    // SDL can report one contact twice: as a mouse event marked as coming from touch, and as a
    // finger event marked as coming from the mouse. Both marked kinds must be dropped, or one
    // press would count as two touches.
    world.Send(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID));
    world.Send(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    world.Frames();
    ASSERT_EQ(world.input.touchCount(), 1) << "one finger, not also a mouse";
    EXPECT_EQ(world.input.GetTouch(0).source, TouchSource::Finger);
}

TEST(SdlInput, FingersGetSmallIdsAndScreenPixels) {
    SdlWorld world;
    // SDL's own finger ids may be any number, so they are mapped to the lowest free small ids: 900
    // becomes 0 and 901 becomes 1. The position is 0.25 * 800 = 200 across and 600 - 0.25 * 600 =
    // 450 up.
    world.Send(Finger(SDL_FINGERDOWN, 900, 0.25f, 0.25f));
    world.Send(Finger(SDL_FINGERDOWN, 901, 0.75f, 1.0f));
    world.Frames();
    ASSERT_EQ(world.input.touchCount(), 2);
    EXPECT_EQ(world.Find(0)->position, (Vector2{200, 450}));
    EXPECT_EQ(world.Find(1)->position, (Vector2{600, 0}));

    world.Send(Finger(SDL_FINGERMOTION, 901, 0.5f, 0.5f));
    // One finger lifts while the other moves in the same frame; each must keep its own id and
    // phase.
    world.Send(Finger(SDL_FINGERUP, 900, 0.25f, 0.25f));
    world.Frames();
    EXPECT_EQ(world.Phase(0), TouchPhase::Ended);
    EXPECT_EQ(world.Phase(1), TouchPhase::Moved);
    EXPECT_EQ(world.Find(1)->position, (Vector2{400, 300}));

    // Id 0 is free again once its ended frame has passed, while the finger still down keeps id 1.
    world.Send(Finger(SDL_FINGERDOWN, 902, 0.1f, 0.1f));
    world.Frames();
    EXPECT_EQ(world.Phase(0), TouchPhase::Began) << "a lifted finger's id comes back";
}

TEST(SdlInput, KeysAndControllerHoldTouchesOnTheirHalf) {
    // One way of pressing and letting go, with the touch it should hold and that touch's x. The x
    // is a quarter of the 800 wide screen (200) for thrust and three quarters (600) for fire; y is
    // always the middle, 300.
    struct Case {
        const char* name;
        SDL_Event press;
        SDL_Event release;
        int fingerId;
        float x;
    };
    const Case cases[] = {
        {"Space", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE), kThrust,
         200},
        {"W", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), kThrust, 200},
        {"Up", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP), KeyEvent(SDL_KEYUP, SDL_SCANCODE_UP), kThrust, 200},
        {"J", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_J), KeyEvent(SDL_KEYUP, SDL_SCANCODE_J), kFire, 600},
        {"K", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_K), KeyEvent(SDL_KEYUP, SDL_SCANCODE_K), kFire, 600},
        {"RightCtrl", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL), KeyEvent(SDL_KEYUP, SDL_SCANCODE_RCTRL),
         kFire, 600},
        {"pad A", PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), kThrust, 200},
        {"pad X", PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X), kFire, 600},
        {"right trigger", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), kFire, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlWorld world;
        std::vector<std::optional<TouchPhase>> phases;
        // Pressing before frame 0 and releasing before frame 2 leaves one quiet frame after each,
        // so the four phases cover the touch's whole life, including its absence at the end.
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 0) {
                world.Send(c.press);
            }
            if (frame == 2) {
                world.Send(c.release);
            }
            world.Frames();
            phases.push_back(world.Phase(c.fingerId));
            if (frame == 0) {
                // Stops before the dereference below if there is no touch. A failure here ends the
                // whole test, not just this case.
                ASSERT_TRUE(world.Find(c.fingerId));
                EXPECT_EQ(world.Find(c.fingerId)->position, (Vector2{c.x, 300}));
            }
        }
        EXPECT_EQ(phases, (std::vector<std::optional<TouchPhase>>{TouchPhase::Began, TouchPhase::Stationary,
                                                                  TouchPhase::Ended, std::nullopt}));
        EXPECT_EQ(world.input.touchCount(), 0) << "nothing else was touched";
    }
}

// Pressing and letting go use two different points, so a trigger resting near one of them does not
// flicker. The values place the press point between 15000 and 20000 and the release point between
// 5000 and 12000.
TEST(SdlInput, TriggerLetsGoOnlyWellBelowWhereItPressed) {
    SdlWorld world;
    world.Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 15000));
    world.Frames();
    EXPECT_FALSE(world.Phase(kFire)) << "not yet pulled far enough";
    world.Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000));
    world.Frames();
    EXPECT_EQ(world.Phase(kFire), TouchPhase::Began);
    // This is below 15000, which was not enough to press, yet it must keep the trigger held.
    world.Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000));
    world.Frames();
    EXPECT_EQ(world.Phase(kFire), TouchPhase::Stationary) << "between the two points it stays held";
    world.Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000));
    world.Frames();
    EXPECT_EQ(world.Phase(kFire), TouchPhase::Ended);
}

TEST(SdlInput, TwoControllersHoldOneButtonUntilBothLetGo) {
    SdlWorld world;
    // Both pads hold the same button and share one touch, so the adapter has to keep track of who
    // holds it: pad 3 letting go must not end what pad 4 still holds.
    world.Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 3));
    world.Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 4));
    world.Frames();
    world.Send(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A, 3));
    world.Frames();
    EXPECT_EQ(world.Phase(kThrust), TouchPhase::Stationary);

    // Pad 4 goes away without a button-up event, so its hold has to be dropped by the removal
    // itself, or the button would stay down for good.
    world.Send(PadRemoved(4));
    world.Frames();
    EXPECT_EQ(world.Phase(kThrust), TouchPhase::Canceled) << "unplugged, not let go";
    EXPECT_FALSE(world.input.GetButton(ControllerButton::A));
}

TEST(SdlInput, FocusLossCancelsEveryTouch) {
    SdlWorld world;
    // One touch of each kind, mouse, finger and key, so that the loss of focus is seen to reach
    // all three.
    world.Send(MouseButton(SDL_MOUSEBUTTONDOWN, 700, 300));
    world.Send(Finger(SDL_FINGERDOWN, 1, 0.2f, 0.5f));
    world.Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    world.Frames();
    ASSERT_EQ(world.input.touchCount(), 3);

    world.Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    world.Frames();
    // Cancelled touches are still listed for this one frame, so that whoever follows them can see
    // how they ended.
    ASSERT_EQ(world.input.touchCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.input.GetTouch(i).phase, TouchPhase::Canceled) << world.input.GetTouch(i).fingerId;
    }

    // The lifts that arrive afterwards belong to touches already gone.
    world.Send(MouseButton(SDL_MOUSEBUTTONUP, 700, 300));
    world.Send(Finger(SDL_FINGERUP, 1, 0.2f, 0.5f));
    world.Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
    world.Frames();
    // A late lift must neither bring a touch back nor add an ended one.
    EXPECT_EQ(world.input.touchCount(), 0);
}

TEST(SdlInput, TextAndEditingKeysReachAnInputField) {
    SdlWorld world;
    // Text is collected for an input field, so this has to come before the text events are sent.
    world.input.BeginTextInput();
    // The key event itself adds no character. Only the text event does, which is why a single "a"
    // is expected below.
    world.Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
    world.Send(Text("a"));
    world.Send(Text("\xC3\xBC"));
    // Backspace arrives as a key and takes nothing out of the collected string; editing is left to
    // the reader of both.
    world.Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
    world.Frames();
    EXPECT_EQ(world.input.inputString(), "a\xC3\xBC");
    EXPECT_TRUE(world.input.GetKeyDown(Key::Backspace));

    // There was no key-up in between, so only the repeat mark can make this count as a new press.
    world.Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1));
    world.Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    world.Frames();
    EXPECT_TRUE(world.input.GetKeyDown(Key::Backspace)) << "held Backspace repeats";
    EXPECT_TRUE(world.input.GetKeyDown(Key::Return));
    // The string holds one frame's text only, and Return adds no line break to it.
    EXPECT_EQ(world.input.inputString(), "");
}
