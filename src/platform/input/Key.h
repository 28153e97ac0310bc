#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

/// Keyboard keys by physical position, named after the US layout (WASD stays where it is on any
/// layout).
enum class Key : std::uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Space,
    Return,
    KeypadEnter,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
};

inline constexpr int kKeyCount = static_cast<int>(Key::Slash) + 1;

/// The readable name used in binding files: "A", "7", "F11", "Space", "RightCtrl", "Up".
std::string_view KeyName(Key key);
/// The key of a name written by KeyName; letter case does not matter. nullopt for an unknown name.
std::optional<Key> ParseKey(std::string_view name);

} // namespace Platform
