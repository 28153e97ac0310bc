#pragma once

#include "platform/input/InputBindings.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector.h"

#include <string>

namespace Platform {

class InputService;

/// The current engine's input, for game code: this frame's touches, keys and actions (see
/// InputService for the frame rules). Without an engine every query reads as nothing pressed.
class Input {
public:
    static int touchCount();
    /// Touches in the order they began; an index out of range gives a lifted record.
    static Touch GetTouch(int index);
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetAction(Action action);
    static bool GetActionDown(Action action);
    static bool GetActionUp(Action action);
    /// Screen pixels, origin bottom-left, y up.
    static Vector2 mousePosition();
    /// Drawable pixels; 1280 x 720 until a window says otherwise.
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    static void BeginTextInput();
    static void EndTextInput();
    static bool isTextInputActive();
    /// UTF-8 text typed since the previous frame while text input is on.
    static std::string inputString();

    /// The current engine's input service, created on first use; nullptr without an engine.
    static InputService* service();
};

} // namespace Platform
