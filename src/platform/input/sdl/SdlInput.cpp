/*
 * Turns SDL events into calls on InputService, with HandleEvent as the way in for all of them.
 * Between events it remembers which fingers are down, whether the mouse button is held and which
 * buttons each controller holds, so that repeats and stray lifts are dropped and several
 * controllers act as one. Window points and normalised touch positions become screen pixels with y
 * pointing up, using the sizes that UpdateScreenSize takes from the renderer. Losing focus or
 * going to the background clears the held state here together with the service's.
 */
#include "platform/input/sdl/SdlInput.h"

#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace Platform {

namespace {

// The top of SDL's signed 16-bit axis range. A trigger rests at 0, so dividing by this gives a
// pull from 0 to 1.
constexpr float kAxisMax = 32767.0f;

// Maps by scancode, the physical position, as Key does. The ranges rely on both enums running
// without gaps: SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1, so it becomes Digit1 + 2 = Digit3. Zero
// is left to the switch because SDL puts it after 9 while Key puts it before 1.
std::optional<Key> KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    // SDL orders the digit row 1..9, 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
    case SDL_SCANCODE_0:
        return Key::Digit0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_KP_ENTER:
        return Key::KeypadEnter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    default:
        return std::nullopt;
    }
}

// Triggers do not come through here: SDL reports them as axes, and HandleEvent turns their pull
// into presses.
std::optional<ControllerButton> ButtonFromSdl(Uint8 button) {
    // Our buttons up to the d-pad are in SDL's order; SDL's extra buttons (paddles, share,
    // touchpad) are not bound to anything.
    static_assert(static_cast<int>(ControllerButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    if (button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
        return static_cast<ControllerButton>(button);
    }
    return std::nullopt;
}

// The place of a button in `Pad::held`. The mask has 32 bits, so enum values must stay below 32.
std::uint32_t Bit(ControllerButton button) {
    return 1u << static_cast<unsigned>(button);
}

} // namespace

SdlInput::SdlInput(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer)
    : window(sdlWindow), renderer(sdlRenderer) {
    // Without a window no SDL subsystem is started and the screen size is left alone; events
    // passed to HandleEvent are still handled.
    if (window == nullptr) {
        return;
    }
    // Controllers already plugged in arrive as device-added events once the subsystem is up.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        ownsControllerSubsystem = true;
    } else {
        Log::Warning("game controllers are not available: {0}", SDL_GetError());
    }
    // SDL starts text input with the video subsystem on desktops; fields switch it on when they need it.
    SDL_StopTextInput();
    UpdateScreenSize();
}

// Controllers are closed before the subsystem that owns them is shut down. The subsystem is quit
// only if the constructor's own start succeeded, since SDL counts starts and quits.
SdlInput::~SdlInput() {
    for (const Pad& pad : pads) {
        if (pad.opened) {
            if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(pad.instanceId)) {
                SDL_GameControllerClose(controller);
            }
        }
    }
    if (ownsControllerSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlInput::HandleEvent(const SDL_Event& event) {
    InputService* input = Input::service();
    if (input == nullptr) {
        return;
    }
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        // The mouse as a touch device is read as the mouse already.
        if (finger.touchId == SDL_MOUSE_TOUCHID) {
            break;
        }
        const Vector2 position = FromNormalised(finger.x, finger.y, *input);
        if (event.type == SDL_FINGERDOWN) {
            // A second down for a finger that is already known keeps its id instead of taking
            // another.
            input->PressTouch(AllocateFinger(finger.touchId, finger.fingerId), position);
            break;
        }
        const int id = FindFinger(finger.touchId, finger.fingerId);
        // Motion or a lift of a finger not in the list, for example one that was down when
        // ReleaseEverything cleared it.
        if (id < 0) {
            break;
        }
        if (event.type == SDL_FINGERMOTION) {
            input->MoveTouch(id, position);
        } else {
            input->ReleaseTouch(id, position);
            // The id is free for the next finger at once. The service applies its queue in order,
            // so this lift still comes before a new press with the same id.
            ForgetFinger(id);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = event.button;
        // Touch screens also send mouse events for the first finger; the finger events have it.
        if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
            break;
        }
        const Vector2 position = FromPoints(button.x, button.y, *input);
        input->MoveMouse(position);
        // `mouseDown` pairs presses with lifts: a lift without a press known here, such as one
        // after focus was lost, moves the mouse but ends no touch.
        if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown) {
            mouseDown = true;
            input->PressTouch(InputService::kMouseFingerId, position, TouchSource::Mouse);
        } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown) {
            mouseDown = false;
            input->ReleaseTouch(InputService::kMouseFingerId, position);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const Vector2 position = FromPoints(event.motion.x, event.motion.y, *input);
        input->MoveMouse(position);
        if (mouseDown) {
            input->MoveTouch(InputService::kMouseFingerId, position);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (std::optional<Key> key = KeyFromScancode(event.key.keysym.scancode)) {
            if (event.type == SDL_KEYUP) {
                input->ReleaseKey(*key);
            } else {
                input->PressKey(*key, event.key.repeat != 0);
            }
        }
        break;
    case SDL_TEXTINPUT:
        input->AddText(event.text.text);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in the added event but an instance id in the removed one and
        // in button and axis events.
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        RemoveController(event.cdevice.which, *input);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (std::optional<ControllerButton> button = ButtonFromSdl(event.cbutton.button)) {
            SetButton(FindPad(event.cbutton.which), *button, event.type == SDL_CONTROLLERBUTTONDOWN, *input);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const SDL_ControllerAxisEvent& axis = event.caxis;
        if (axis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            break;
        }
        const ControllerButton trigger = axis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                             ? ControllerButton::LeftTrigger
                                             : ControllerButton::RightTrigger;
        Pad& pad = FindPad(axis.which);
        const float pull = static_cast<float>(axis.value) / kAxisMax;
        const bool held = (pad.held & Bit(trigger)) != 0;
        // Press and release have thresholds of their own, and a pull that meets neither test
        // leaves the trigger as it was. Axis events arrive for each small movement, so only a
        // change of state is passed on.
        if (!held && pull >= kTriggerPress) {
            SetButton(pad, trigger, true, *input);
        } else if (held && pull <= kTriggerRelease) {
            SetButton(pad, trigger, false, *input);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreenSize();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseEverything(*input);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        ReleaseEverything(*input);
        break;
    default:
        break;
    }
}

// Reads the drawable size and the pixels per window point. If the renderer gives no usable size,
// the earlier values stay. A window of 1280x720 points drawn at 2560x1440 pixels gives a scale of
// 2 on both axes.
void SdlInput::UpdateScreenSize() {
    InputService* input = Input::service();
    if (input == nullptr || window == nullptr || renderer == nullptr) {
        return;
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    int pointWidth = 0;
    int pointHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight) != 0 || pixelWidth <= 0 ||
        pixelHeight <= 0) {
        return;
    }
    SDL_GetWindowSize(window, &pointWidth, &pointHeight);
    if (pointWidth > 0 && pointHeight > 0) {
        pointScale = {static_cast<float>(pixelWidth) / static_cast<float>(pointWidth),
                      static_cast<float>(pixelHeight) / static_cast<float>(pointHeight)};
    }
    input->SetScreenSize({static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});
}

// For mouse positions. With a scale of 2 and a screen 1440 pixels high, point (100, 50) becomes
// pixel (200, 1340).
Vector2 SdlInput::FromPoints(int x, int y, InputService& input) const {
    // SDL counts points from the top; the game counts pixels from the bottom.
    return {static_cast<float>(x) * pointScale.x,
            input.screenSize().y - static_cast<float>(y) * pointScale.y};
}

// For finger positions, which SDL gives as fractions of the window from the top-left. On a
// 1280x720 screen (0.25, 0.25) becomes (320, 540); the point scale plays no part.
Vector2 SdlInput::FromNormalised(float x, float y, InputService& input) const {
    const Vector2 screen = input.screenSize();
    return {x * screen.x, (1.0f - y) * screen.y};
}

int SdlInput::AllocateFinger(std::int64_t touchId, std::int64_t fingerId) {
    const int existing = FindFinger(touchId, fingerId);
    if (existing >= 0) {
        return existing;
    }
    // The lowest free id, so the game sees small finger ids that come back as fingers lift.
    int id = 0;
    // The list is not sorted by id, so each candidate is checked against all slots. With 0, 1 and
    // 2 down and 1 lifted, the next finger gets 1. Ids stay clear of kMouseFingerId while fewer
    // than 1000 fingers are down.
    while (
        std::any_of(fingers.begin(), fingers.end(), [id](const FingerSlot& slot) { return slot.id == id; })) {
        ++id;
    }
    fingers.push_back({touchId, fingerId, id});
    return id;
}

// Both ids must match, which keeps equal finger ids on two touch devices apart. Real ids start at
// 0, so -1 can mean unknown.
int SdlInput::FindFinger(std::int64_t touchId, std::int64_t fingerId) const {
    for (const FingerSlot& slot : fingers) {
        if (slot.touchId == touchId && slot.fingerId == fingerId) {
            return slot.id;
        }
    }
    return -1;
}

void SdlInput::ForgetFinger(int id) {
    std::erase_if(fingers, [id](const FingerSlot& slot) { return slot.id == id; });
}

// Adds an entry for an id not seen before, so a controller's events can be handled whichever comes
// first. Don't keep the reference across a call that adds or removes pads.
SdlInput::Pad& SdlInput::FindPad(std::int32_t instanceId) {
    for (Pad& pad : pads) {
        if (pad.instanceId == instanceId) {
            return pad;
        }
    }
    return pads.emplace_back(Pad{instanceId});
}

void SdlInput::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning("could not open game controller {0}: {1}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index only serves to open the controller. Later events name it by instance id, so
    // that is what the pad is stored under.
    const SDL_JoystickID instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pad& pad = FindPad(instanceId);
    if (pad.opened) {
        // Already open: SDL counts opens, keep one.
        SDL_GameControllerClose(controller);
        return;
    }
    pad.opened = true;
    const char* name = SDL_GameControllerName(controller);
    Log::Info("game controller connected: {0}", name != nullptr ? name : "unnamed");
}

// Lets go of the held buttons while the pad is still in the list, because SetButton counts holders
// there. A button that another controller also holds stays pressed. The erase comes last, as `pad`
// refers to the entry it removes.
void SdlInput::RemoveController(std::int32_t instanceId, InputService& input) {
    Pad& pad = FindPad(instanceId);
    for (int i = 0; i < kControllerButtonCount; ++i) {
        const auto button = static_cast<ControllerButton>(i);
        if ((pad.held & Bit(button)) != 0) {
            SetButton(pad, button, false, input, true);
        }
    }
    if (pad.opened) {
        // SDL may no longer know the id, in which case there is nothing to close.
        if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId)) {
            SDL_GameControllerClose(controller);
        }
        Log::Info("game controller disconnected");
    }
    std::erase_if(pads, [instanceId](const Pad& p) { return p.instanceId == instanceId; });
}

// Records the change for one pad and tells the service only when the merged button changes. With
// two pads, the first press makes 1 holder and is sent, the second makes 2 and is not; the first
// release leaves 1 and is silent, the last leaves 0 and is sent. `canceled` matters only for that
// last release.
void SdlInput::SetButton(Pad& pad, ControllerButton button, bool down, InputService& input, bool canceled) {
    const std::uint32_t bit = Bit(button);
    if (((pad.held & bit) != 0) == down) {
        return;
    }
    // The early return has shown that the bit differs from `down`, so flipping sets it to `down`.
    // It must happen before the count, which includes this pad.
    pad.held ^= bit;
    // Several controllers make one button: pressed while any holds it.
    const auto holders =
        std::count_if(pads.begin(), pads.end(), [bit](const Pad& p) { return (p.held & bit) != 0; });
    if (down && holders == 1) {
        input.PressButton(button);
    } else if (!down && holders == 0) {
        input.ReleaseButton(button, canceled);
    }
}

void SdlInput::ReleaseEverything(InputService& input) {
    input.CancelAll();
    // The lifts of what is held now may never arrive; what comes after them is ignored.
    fingers.clear();
    mouseDown = false;
    // CancelAll has already queued the release of every button, so the masks are cleared directly
    // without SetButton. The pads stay open and in the list, and the next button-down from one
    // counts as a new press.
    for (Pad& pad : pads) {
        pad.held = 0;
    }
}

} // namespace Platform
