#pragma once

#include "platform/input/ControllerButton.h"
#include "platform/input/InputBindings.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector.h"
#include "platform/scene/Engine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The engine's touches, keys, controller buttons, actions and typed text, frame by frame.
///
/// Backends (the SDL events), tests and the autopilot feed it through the Press/Move/Release
/// calls; everything fed is queued and applied at the next Input phase of the frame, so the game
/// sees one consistent state for the whole frame. Per finger the game sees Began, then Moved or
/// Stationary each frame, then Ended or Canceled for exactly one frame, after which the touch is
/// gone. Nothing is lost when events come faster than frames: a finger that goes down and up
/// within one frame reports Began in that frame and Ended in the next; a key pressed and released
/// within one frame is down in that frame and up in the next. Anything that cannot be shown yet
/// waits for the following frame, in order.
///
/// Keys and controller buttons drive actions through the bindings. Thrust and Fire each hold a
/// touch of their own (`kThrustFingerId` at 25 % of the width, `kFireFingerId` at 75 %, both at
/// half the height) for as long as any of their keys or buttons is held.
class InputService final : public EngineService {
public:
    static constexpr int kMouseFingerId = 1000;
    static constexpr int kThrustFingerId = 1001;
    static constexpr int kFireFingerId = 1002;
    /// Order among the Input-phase callbacks: after the window's event poll (order 0).
    static constexpr int kFrameCallbackOrder = 1000;
    static constexpr Vector2 kDefaultScreenSize{1280, 720};

    explicit InputService(Engine& engine);
    ~InputService() override;

    // The state of this frame.
    int touchCount() const { return static_cast<int>(touches.size()); }
    /// Touches in the order they began (a Thrust or Fire touch after the fingers that began in the
    /// same frame). An index out of range asserts and gives a lifted record.
    const Touch& GetTouch(int index) const;
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool GetButton(ControllerButton button) const;
    bool GetAction(Action action) const;
    bool GetActionDown(Action action) const;
    bool GetActionUp(Action action) const;
    /// Screen pixels, origin bottom-left, y up.
    Vector2 mousePosition() const { return mouse; }
    /// UTF-8 text typed since the previous frame; empty unless text input is on.
    const std::string& inputString() const { return frameText; }

    /// Drawable pixels of the screen; set by the window backend. Takes effect at once.
    Vector2 screenSize() const { return screen; }
    /// Ignored unless both sides are positive.
    void SetScreenSize(Vector2 size);

    /// Text entry for input fields. While it is on, typed text arrives in `inputString`, editing
    /// held keys repeat as key-downs, and the keyboard drives no action except through Escape and the
    /// function keys (so typing a name neither thrusts nor pauses). Controller buttons still work.
    void BeginTextInput();
    void EndTextInput();
    bool isTextInputActive() const { return textInputActive; }
    /// Called with true / false when text input starts / stops (the backend shows its on-screen
    /// keyboard or input method there).
    void SetTextInputHandler(std::function<void(bool active)> handler);

    const InputBindings& bindings() const { return currentBindings; }
    /// Takes effect at the next Input phase. Names that mean nothing are skipped with a warning.
    void SetBindings(const InputBindings& bindings);

    // Feeding. Queued; applied at the next Input phase in the order given.
    void PressTouch(int fingerId, Vector2 position, TouchSource source = TouchSource::Finger);
    void MoveTouch(int fingerId, Vector2 position);
    /// Without a position the touch ends where it last was.
    void ReleaseTouch(int fingerId, std::optional<Vector2> position = std::nullopt);
    void CancelTouch(int fingerId);
    /// Focus lost or the app sent to the background: every touch is canceled, and every key,
    /// button and pressed action is released (Thrust and Fire touches end as Canceled).
    void CancelAll();
    /// `repeat` is the keyboard's auto-repeat: a key-down again for a held key, honoured only
    /// while text input is on.
    void PressKey(Key key, bool repeat = false);
    void ReleaseKey(Key key);
    /// The backend merges several controllers: one press while any of them holds the button.
    void PressButton(ControllerButton button);
    /// `canceled`: the controller went away while the button was held; a Thrust or Fire touch
    /// it held ends as Canceled.
    void ReleaseButton(ControllerButton button, bool canceled = false);
    /// Holds an action directly, as if a key bound to it were held (autopilot, tests).
    void PressAction(Action action);
    void ReleaseAction(Action action);
    void MoveMouse(Vector2 position);
    /// Dropped while text input is off.
    void AddText(std::string_view utf8);

private:
    enum class EventType {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        CancelAll,
        Press,
        Repeat,
        Release,
        Mouse
    };
    struct Event {
        EventType type = EventType::Mouse;
        /// A finger id, or a control index.
        int id = 0;
        Vector2 position;
        bool hasPosition = false;
        bool canceled = false;
        TouchSource source = TouchSource::Finger;

        static Event Of(EventType type, int id = 0) {
            Event event;
            event.type = type;
            event.id = id;
            return event;
        }
        Event& At(Vector2 point) {
            position = point;
            hasPosition = true;
            return *this;
        }
    };
    /// A key, a button or a directly pressed action, as shown to the game this frame.
    struct Control {
        bool held = false;
        bool down = false;
        /// Auto-repeat of a held key; a key-down for text editing only.
        bool repeatDown = false;
        bool up = false;
        bool canceledUp = false;
        /// An event of this control waits for the next frame; later ones wait behind it.
        bool blocked = false;
    };
    struct Finger {
        Touch touch;
        Vector2 frameStart;
        bool begunThisFrame = false;
        bool endedThisFrame = false;
        bool blocked = false;
    };
    struct ActionState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct LastTap {
        Vector2 position;
        double time = -1;
        int count = 0;
    };

    static int KeyControl(Key key) { return static_cast<int>(key); }
    static int ButtonControl(ControllerButton button) { return kKeyCount + static_cast<int>(button); }
    static int ActionControl(Action action) {
        return kKeyCount + kControllerButtonCount + static_cast<int>(action);
    }
    static constexpr int kControlCount = kKeyCount + kControllerButtonCount + kActionCount;

    /// Runs in the Input phase: shows the queued input as this frame's state.
    void ApplyPendingInput();
    void ApplyTouch(const Event& event);
    void ApplyControl(const Event& event);
    void ApplyCancelAll();
    void UpdateActions();
    bool IsBindingHeld(const BindingTarget& target) const;
    bool ModifiersHeld(const BindingTarget& target) const;
    Finger* FindFinger(int fingerId);
    void ResolveBindings();

    Engine& engine;
    std::uint32_t frameCallback = 0;

    std::vector<Event> queued;
    std::vector<Event> waiting;
    std::vector<Event> processing;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    std::array<Control, kControlCount> controls{};
    std::array<ActionState, kActionCount> actions{};
    LastTap lastTap;

    InputBindings currentBindings;
    std::array<std::vector<BindingTarget>, kActionCount> resolved;
    /// Every binding with modifiers: its plain key stands aside while one is held.
    std::vector<BindingTarget> chords;

    Vector2 mouse;
    Vector2 screen = kDefaultScreenSize;
    bool textInputActive = false;
    std::function<void(bool)> textInputHandler;
    std::string pendingText;
    std::string frameText;
};

} // namespace Platform
