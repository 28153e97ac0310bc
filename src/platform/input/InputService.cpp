/*
 * Collects input events as they arrive and turns them into a state that stays fixed for a frame.
 * Most of the press, move and release methods only append to a queue; ApplyPendingInput, called in
 * the engine's Input phase, replays it onto fingers and controls, derives the actions and then
 * publishes the touches. A press and a release of the same thing are never shown in one frame: the
 * later event moves to a waiting list and is replayed first next time. Keys, buttons and directly
 * pressed actions share one array of controls, and Thrust and Fire also drive fingers of their
 * own.
 */
#include "platform/input/InputService.h"

#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

namespace Platform {

namespace {

// A press that follows a lift this quickly and this close counts as the next tap of a series.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapRadius = 0.05f; // of the screen height

// Fractions of the screen: at 1280 x 720 thrust touches (320, 360) and fire (960, 360), one in
// each half.
constexpr Vector2 kThrustPoint{0.25f, 0.5f};
constexpr Vector2 kFirePoint{0.75f, 0.5f};

bool IsLifted(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

/// Keys that still drive actions while an input field takes the keyboard.
bool WorksDuringTextInput(Key key) {
    // The range test relies on F1 to F12 standing next to each other in Key.
    return key == Key::Escape || (key >= Key::F1 && key <= Key::F12);
}

} // namespace

InputService::InputService(Engine& owner) : engine(owner) {
    ResolveBindings();
    // The callback captures this, so the service must stay at one address and the destructor must
    // remove the callback before the object goes.
    frameCallback = engine.AddFrameCallback(
        FramePhase::Input, [this] { ApplyPendingInput(); }, kFrameCallbackOrder);
}

InputService::~InputService() {
    engine.RemoveFrameCallback(frameCallback);
}

const Touch& InputService::GetTouch(int index) const {
    // Static because the method returns a reference, which has to outlive the call.
    static const Touch kLifted;
    if (index < 0 || index >= touchCount()) {
        assert(false && "touch index out of range");
        return kLifted;
    }
    return touches[static_cast<std::size_t>(index)];
}

bool InputService::GetKey(Key key) const {
    return controls[KeyControl(key)].held;
}

bool InputService::GetKeyDown(Key key) const {
    const Control& control = controls[KeyControl(key)];
    // Repeats count as presses here but do not reach GetKeyDown's counterpart for actions. They
    // are recorded only during text input, so a held Backspace can keep erasing while a held game
    // key fires once.
    return control.down || control.repeatDown;
}

bool InputService::GetKeyUp(Key key) const {
    return controls[KeyControl(key)].up;
}

bool InputService::GetButton(ControllerButton button) const {
    return controls[ButtonControl(button)].held;
}

bool InputService::GetAction(Action action) const {
    return actions[static_cast<std::size_t>(action)].held;
}

bool InputService::GetActionDown(Action action) const {
    return actions[static_cast<std::size_t>(action)].down;
}

bool InputService::GetActionUp(Action action) const {
    return actions[static_cast<std::size_t>(action)].up;
}

void InputService::SetScreenSize(Vector2 size) {
    // Ignores an empty size, such as a window might report while minimized, and keeps the last
    // usable one; touch points and the tap radius are scaled by it.
    if (size.x > 0 && size.y > 0) {
        screen = size;
    }
}

void InputService::BeginTextInput() {
    if (textInputActive) {
        return;
    }
    // Takes effect at once and not through the queue, so AddText accepts text from this moment on.
    // The handler runs only on a real change, because a repeated call returns above.
    textInputActive = true;
    pendingText.clear();
    if (textInputHandler) {
        textInputHandler(true);
    }
}

void InputService::EndTextInput() {
    if (!textInputActive) {
        return;
    }
    textInputActive = false;
    pendingText.clear();
    if (textInputHandler) {
        textInputHandler(false);
    }
}

void InputService::SetTextInputHandler(std::function<void(bool active)> handler) {
    textInputHandler = std::move(handler);
}

void InputService::SetBindings(const InputBindings& bindings) {
    currentBindings = bindings;
    // Controls keep their state. An action held through a key that is no longer bound to it goes
    // up at the next frame.
    ResolveBindings();
}

void InputService::PressTouch(int fingerId, Vector2 position, TouchSource source) {
    Event event = Event::Of(EventType::TouchDown, fingerId).At(position);
    event.source = source;
    queued.push_back(event);
}

void InputService::MoveTouch(int fingerId, Vector2 position) {
    queued.push_back(Event::Of(EventType::TouchMove, fingerId).At(position));
}

// Without a position the finger ends where it was last seen.
void InputService::ReleaseTouch(int fingerId, std::optional<Vector2> position) {
    Event event = Event::Of(EventType::TouchUp, fingerId);
    if (position) {
        event.At(*position);
    }
    queued.push_back(event);
}

void InputService::CancelTouch(int fingerId) {
    queued.push_back(Event::Of(EventType::TouchCancel, fingerId));
}

void InputService::CancelAll() {
    queued.push_back(Event::Of(EventType::CancelAll));
}

void InputService::PressKey(Key key, bool repeat) {
    // A repeat is its own event type because it must never start a press: if the key is not held,
    // it is ignored.
    queued.push_back(Event::Of(repeat ? EventType::Repeat : EventType::Press, KeyControl(key)));
}

void InputService::ReleaseKey(Key key) {
    queued.push_back(Event::Of(EventType::Release, KeyControl(key)));
}

void InputService::PressButton(ControllerButton button) {
    queued.push_back(Event::Of(EventType::Press, ButtonControl(button)));
}

void InputService::ReleaseButton(ControllerButton button, bool canceled) {
    Event event = Event::Of(EventType::Release, ButtonControl(button));
    // The flag travels through the control to UpdateActions, which then cancels the action's touch
    // instead of lifting it.
    event.canceled = canceled;
    queued.push_back(event);
}

void InputService::PressAction(Action action) {
    // Presses the action's own control, which acts beside its bindings: the action stays held
    // until this control and the bound ones are all released.
    queued.push_back(Event::Of(EventType::Press, ActionControl(action)));
}

void InputService::ReleaseAction(Action action) {
    queued.push_back(Event::Of(EventType::Release, ActionControl(action)));
}

void InputService::MoveMouse(Vector2 position) {
    queued.push_back(Event::Of(EventType::Mouse).At(position));
}

void InputService::AddText(std::string_view utf8) {
    if (textInputActive) {
        pendingText += utf8;
    }
}

void InputService::ApplyPendingInput() {
    frameText = std::move(pendingText);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    pendingText.clear();

    // A touch shown as lifted has had its frame.
    std::erase_if(fingers, [](const Finger& finger) { return IsLifted(finger.touch.phase); });
    // Lifting the blocks here gives waiting events their next try. The saved start position is
    // what this frame's movement is measured from.
    for (Finger& finger : fingers) {
        finger.frameStart = finger.touch.position;
        finger.begunThisFrame = false;
        finger.endedThisFrame = false;
        finger.blocked = false;
    }
    for (Control& control : controls) {
        control.down = false;
        control.repeatDown = false;
        control.up = false;
        control.canceledUp = false;
        control.blocked = false;
    }

    // What waited since the last frame goes first; whatever cannot be shown now waits again.
    processing.swap(waiting);
    // The swap leaves waiting empty, so events put back during the loop gather there for the next
    // frame and do not disturb the vector being walked. Older events stay ahead of new ones, which
    // preserves each control's order.
    processing.insert(processing.end(), queued.begin(), queued.end());
    queued.clear();
    for (const Event& event : processing) {
        switch (event.type) {
        case EventType::TouchDown:
        case EventType::TouchMove:
        case EventType::TouchUp:
        case EventType::TouchCancel:
            ApplyTouch(event);
            break;
        case EventType::CancelAll:
            ApplyCancelAll();
            break;
        case EventType::Press:
        case EventType::Repeat:
        case EventType::Release:
            ApplyControl(event);
            break;
        case EventType::Mouse:
            mouse = event.position;
            break;
        }
    }
    processing.clear();

    // Has to follow the events, whose controls it reads, and precede the copy below, since it can
    // begin or end the fingers of Thrust and Fire.
    UpdateActions();

    touches.clear();
    for (Finger& finger : fingers) {
        Touch& touch = finger.touch;
        if (!finger.begunThisFrame && !finger.endedThisFrame) {
            // Compares only the start and end of the frame: a finger that moved away and came back
            // counts as Stationary. Began, Ended and Canceled are left as ApplyTouch set them.
            touch.phase = touch.position == finger.frameStart ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touch.deltaPosition = finger.begunThisFrame ? Vector2{} : touch.position - finger.frameStart;
        touches.push_back(touch);
    }
}

// Applies one touch event or postpones it. Down, up and down again within one frame spread over
// three: Began in the first, Ended in the second, and a new Began in the third, once the ended
// finger has been erased.
void InputService::ApplyTouch(const Event& event) {
    Finger* finger = FindFinger(event.id);
    auto wait = [&] {
        finger->blocked = true;
        waiting.push_back(event);
    };
    // Once one event of a finger waits, all its later ones must wait behind it, or a move or lift
    // would overtake a press.
    if (finger != nullptr && finger->blocked) {
        waiting.push_back(event);
        return;
    }
    switch (event.type) {
    case EventType::TouchDown: {
        if (finger == nullptr) {
            const double now = Time::preciseUnscaledTime();
            // Continues a series only if the last lift was recent and near; at a height of 720 the
            // radius is 36 pixels. A third quick tap thus gets count 3, while a late or distant
            // one starts again at 1.
            const bool nextTap =
                lastTap.time >= 0 && now - lastTap.time <= kMultiTapSeconds &&
                Vector2::Distance(event.position, lastTap.position) <= kMultiTapRadius * screen.y;
            Finger added;
            added.touch = {
                event.id,    TouchPhase::Began, event.position, {}, nextTap ? lastTap.count + 1 : 1,
                event.source};
            added.frameStart = event.position;
            added.begunThisFrame = true;
            fingers.push_back(added);
        } else if (finger->endedThisFrame) {
            wait();
        } else {
            // Pressed again while down (a lost lift): the finger just moves there.
            finger->touch.position = event.position;
        }
        break;
    }
    case EventType::TouchMove:
        if (finger != nullptr && !finger->endedThisFrame) {
            finger->touch.position = event.position;
        }
        break;
    case EventType::TouchUp:
    case EventType::TouchCancel:
        // A lift without a finger, or a second one in the same frame, has nothing to end.
        if (finger == nullptr || finger->endedThisFrame) {
            break;
        }
        if (finger->begunThisFrame) {
            // The game sees Began this frame and the end in the next, so a quick tap is never lost.
            wait();
            break;
        }
        if (event.hasPosition) {
            finger->touch.position = event.position;
        }
        finger->endedThisFrame = true;
        if (event.type == EventType::TouchUp) {
            finger->touch.phase = TouchPhase::Ended;
            // Remembers the lift for the next press's tap count. A canceled touch does not come
            // here, so it neither starts nor extends a series.
            lastTap = {finger->touch.position, Time::preciseUnscaledTime(), finger->touch.tapCount};
        } else {
            finger->touch.phase = TouchPhase::Canceled;
        }
        break;
    default:
        break;
    }
}

// Follows the same rule as ApplyTouch for keys, buttons and actions: one change of state per
// frame. A press and release arriving together give down now and up in the next frame.
void InputService::ApplyControl(const Event& event) {
    Control& control = controls[static_cast<std::size_t>(event.id)];
    auto wait = [&] {
        control.blocked = true;
        waiting.push_back(event);
    };
    if (control.blocked) {
        waiting.push_back(event);
        return;
    }
    switch (event.type) {
    case EventType::Press:
        // A second press while held is dropped, so it cannot produce another down.
        if (control.held) {
            break;
        }
        // Already released this frame, so the new press waits; otherwise up and down would show
        // together.
        if (control.up) {
            wait();
            break;
        }
        control.held = true;
        control.down = true;
        break;
    case EventType::Repeat:
        if (control.held && textInputActive) {
            control.repeatDown = true;
        }
        break;
    case EventType::Release:
        if (!control.held) {
            break;
        }
        if (control.down) {
            wait();
            break;
        }
        control.held = false;
        control.up = true;
        control.canceledUp = event.canceled;
        break;
    default:
        break;
    }
}

void InputService::ApplyCancelAll() {
    // By index: canceling never adds or removes a finger.
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        ApplyTouch(Event::Of(EventType::TouchCancel, fingers[i].touch.fingerId));
    }
    for (int i = 0; i < kControlCount; ++i) {
        const Control& control = controls[static_cast<std::size_t>(i)];
        // A blocked control may look released while a press of it still waits. Its release then
        // queues behind that press, which would otherwise stay held after everything was canceled.
        if (control.held || control.blocked) {
            Event release = Event::Of(EventType::Release, i);
            release.canceled = true;
            ApplyControl(release);
        }
    }
}

// Merges all sources of an action into one held state, and takes its down and up from the change
// since the last frame. With thrust on Space and W, letting go of Space while W is down causes no
// up.
void InputService::UpdateActions() {
    for (int i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        const Control& direct = controls[ActionControl(action)];
        bool held = direct.held;
        bool canceled = direct.canceledUp;
        for (const BindingTarget& target : resolved[static_cast<std::size_t>(i)]) {
            // Skipped keys count as not held, so typing a W does not thrust, and an action held by
            // such a key goes up when text input begins. Controller buttons keep working.
            if (!target.isButton && textInputActive && !WorksDuringTextInput(target.key)) {
                continue;
            }
            const int index = target.isButton ? ButtonControl(target.button) : KeyControl(target.key);
            canceled = canceled || controls[static_cast<std::size_t>(index)].canceledUp;
            held = held || IsBindingHeld(target);
        }
        ActionState& state = actions[static_cast<std::size_t>(i)];
        // Both edges compare with the previous held value, so they must be set before it is
        // overwritten.
        state.down = held && !state.held;
        state.up = !held && state.held;
        state.held = held;

        if (action != Action::Thrust && action != Action::Fire) {
            continue;
        }
        const int fingerId = action == Action::Thrust ? kThrustFingerId : kFireFingerId;
        const Vector2 point = action == Action::Thrust ? kThrustPoint : kFirePoint;
        if (state.down) {
            Event press =
                Event::Of(EventType::TouchDown, fingerId).At({point.x * screen.x, point.y * screen.y});
            press.source = TouchSource::Action;
            // Applied directly and not queued, because this frame's queue has already been
            // replayed; the touch thus begins in the same frame as the action.
            ApplyTouch(press);
        } else if (state.up) {
            ApplyTouch(Event::Of(canceled ? EventType::TouchCancel : EventType::TouchUp, fingerId));
        }
    }
}

bool InputService::IsBindingHeld(const BindingTarget& target) const {
    if (target.isButton) {
        return controls[ButtonControl(target.button)].held;
    }
    if (!controls[KeyControl(target.key)].held) {
        return false;
    }
    // Only the modifiers named in the binding are required; extra ones do not prevent a match, so
    // "Ctrl+S" also holds during Ctrl+Shift+S.
    if (target.hasModifiers()) {
        return ModifiersHeld(target);
    }
    // A plain key stands aside while a chord on it is held: Alt+Return is not also Return.
    return std::none_of(chords.begin(), chords.end(), [&](const BindingTarget& chord) {
        return chord.key == target.key && ModifiersHeld(chord);
    });
}

bool InputService::ModifiersHeld(const BindingTarget& target) const {
    auto held = [this](Key left, Key right) {
        return controls[KeyControl(left)].held || controls[KeyControl(right)].held;
    };
    // A modifier that was not asked for passes its clause, and either the left or the right key
    // satisfies one that was.
    return (!target.alt || held(Key::LeftAlt, Key::RightAlt)) &&
           (!target.ctrl || held(Key::LeftCtrl, Key::RightCtrl)) &&
           (!target.shift || held(Key::LeftShift, Key::RightShift));
}

// The pointer leads into the vector and is valid only until a finger is added or erased.
InputService::Finger* InputService::FindFinger(int fingerId) {
    for (Finger& finger : fingers) {
        if (finger.touch.fingerId == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

void InputService::ResolveBindings() {
    // Chords from all actions share one list, so Alt+Return bound to fullscreen also silences
    // plain Return for confirm. It is rebuilt with the targets so that old chords do not keep
    // blocking keys.
    chords.clear();
    for (int i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        std::vector<BindingTarget>& targets = resolved[static_cast<std::size_t>(i)];
        targets.clear();
        for (const std::string& name : currentBindings.Names(action)) {
            std::optional<BindingTarget> target = BindingTarget::Parse(name);
            // Only the unknown name is left out here; the other names in the list still work.
            if (!target) {
                Log::Warning(
                    "input bindings: \"{0}\" names \"{1}\", which is no key or controller button; skipped",
                    ActionName(action), name);
                continue;
            }
            targets.push_back(*target);
            if (!target->isButton && target->hasModifiers()) {
                chords.push_back(*target);
            }
        }
    }
}

} // namespace Platform
