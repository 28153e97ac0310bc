#pragma once

#include "platform/input/ControllerButton.h"
#include "platform/input/Key.h"
#include "platform/json/JsonFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// What the player can do with keys and controller buttons. Thrust and Fire become held touches
/// on the left and right half of the screen; the others are read with `Input::GetAction...`.
enum class Action {
    Thrust,
    Fire,
    Pause,
    PowerUp1,
    PowerUp2,
    PowerUp3,
    PowerUp4,
    PowerUp5,
    PowerUp6,
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    Confirm,
    Back,
    Fullscreen,
};

inline constexpr int kActionCount = static_cast<int>(Action::Fullscreen) + 1;

/// The action's field name in a binding file: "thrust", "powerUp3", "menuLeft".
std::string_view ActionName(Action action);

/// One name of a binding list, understood: a key, a key with modifiers ("Alt+Return",
/// "Ctrl+Shift+S"), or a controller button ("PadA").
struct BindingTarget {
    bool isButton = false;
    Key key = Key::A;
    ControllerButton button = ControllerButton::A;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;

    bool hasModifiers() const { return alt || ctrl || shift; }
    /// nullopt for a name that is neither a key, a modified key nor a button.
    static std::optional<BindingTarget> Parse(std::string_view name);
};

/// Which keys and controller buttons drive each action, by readable name (see KeyName,
/// ControllerButtonName). A default-constructed record holds the default bindings, so a settings
/// record that embeds one starts from them. Menu navigation shares Up and W with Thrust: the game
/// reads menu actions only while no run is going.
struct InputBindings {
    std::vector<std::string> thrust{"Space", "W", "Up", "PadA"};
    std::vector<std::string> fire{"J", "K", "RightCtrl", "PadRightTrigger", "PadX"};
    std::vector<std::string> pause{"Escape", "P", "PadStart"};
    std::vector<std::string> powerUp1{"1"};
    std::vector<std::string> powerUp2{"2"};
    std::vector<std::string> powerUp3{"3"};
    std::vector<std::string> powerUp4{"4"};
    std::vector<std::string> powerUp5{"5"};
    std::vector<std::string> powerUp6{"6"};
    std::vector<std::string> menuUp{"Up", "W", "PadUp"};
    std::vector<std::string> menuDown{"Down", "S", "PadDown"};
    std::vector<std::string> menuLeft{"Left", "A", "PadLeft"};
    std::vector<std::string> menuRight{"Right", "D", "PadRight"};
    std::vector<std::string> confirm{"Return", "KeypadEnter", "PadA"};
    std::vector<std::string> back{"Escape", "Backspace", "PadB"};
    std::vector<std::string> fullscreen{"F11", "Alt+Return"};

    static InputBindings Defaults() { return {}; }
    /// Reads a binding object; missing actions keep their defaults. An action whose list names
    /// something unknown keeps its default list; each such action gives one message in `problems`,
    /// or a log warning when `problems` is null.
    static InputBindings FromJson(const JsonValue& json, std::vector<std::string>* problems = nullptr);
    JsonValue ToJson() const;

    std::vector<std::string>& Names(Action action);
    const std::vector<std::string>& Names(Action action) const;
    /// Puts back the default list of every action that names something unknown, and says which
    /// (one message per action). For records read through a larger settings record.
    std::vector<std::string> RestoreDefaultsOfUnknownNames();

    bool operator==(const InputBindings&) const = default;
};

PLATFORM_JSON_FIELDS(InputBindings, thrust, fire, pause, powerUp1, powerUp2, powerUp3, powerUp4, powerUp5,
                     powerUp6, menuUp, menuDown, menuLeft, menuRight, confirm, back, fullscreen)

} // namespace Platform
