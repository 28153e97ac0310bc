#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

/// Game controller buttons in the common layout (A at the bottom of the face buttons). The
/// triggers count as buttons once pulled past a threshold.
enum class ControllerButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
};

inline constexpr int kControllerButtonCount = static_cast<int>(ControllerButton::RightTrigger) + 1;

/// The readable name used in binding files: "PadA", "PadStart", "PadUp", "PadRightTrigger".
std::string_view ControllerButtonName(ControllerButton button);
/// Letter case does not matter; nullopt for an unknown name.
std::optional<ControllerButton> ParseControllerButton(std::string_view name);

} // namespace Platform
