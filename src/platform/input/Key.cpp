/*
 * Translates between keys and the names binding files use, in both directions through one table
 * indexed by the enum value.
 */
#include "platform/input/Key.h"

#include "platform/input/NameMatch.h"

#include <array>

namespace Platform {

namespace {

// Each name stands at the index of its enumerator, so a new key needs its name at the same place
// here. Too many names fail to compile, but a missing one shifts those after it silently.
constexpr std::array<std::string_view, kKeyCount> kKeyNames{
    "A",         "B",          "C",           "D",         "E",         "F",        "G",      "H",
    "I",         "J",          "K",           "L",         "M",         "N",        "O",      "P",
    "Q",         "R",          "S",           "T",         "U",         "V",        "W",      "X",
    "Y",         "Z",          "0",           "1",         "2",         "3",        "4",      "5",
    "6",         "7",          "8",           "9",         "F1",        "F2",       "F3",     "F4",
    "F5",        "F6",         "F7",          "F8",        "F9",        "F10",      "F11",    "F12",
    "Space",     "Return",     "KeypadEnter", "Escape",    "Backspace", "Tab",      "Delete", "Insert",
    "Home",      "End",        "PageUp",      "PageDown",  "Up",        "Down",     "Left",   "Right",
    "LeftShift", "RightShift", "LeftCtrl",    "RightCtrl", "LeftAlt",   "RightAlt", "Minus",  "Equals",
    "Comma",     "Period",     "Slash",
};

} // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // A value past Slash gives "?", which ParseKey does not accept.
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view("?");
}

// Scans from the front and casts the matching index back: "f11" matches at 46, which is Key::F11.
std::optional<Key> ParseKey(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (SameNameIgnoringCase(kKeyNames[i], name)) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

} // namespace Platform
