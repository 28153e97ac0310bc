/*
 * Converts controller buttons to their binding-file names and back through one table indexed by
 * the enum's value, so both directions agree.
 */
#include "platform/input/ControllerButton.h"

#include "platform/input/NameMatch.h"

#include <array>

namespace Platform {

namespace {

// Entries must stand in the order of ControllerButton. One too many fails to compile, but one too
// few leaves an empty name at the end, and a swap goes unnoticed.
constexpr std::array<std::string_view, kControllerButtonCount> kButtonNames{
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadGuide",
    "PadStart",
    "PadLeftStick",
    "PadRightStick",
    "PadLeftShoulder",
    "PadRightShoulder",
    "PadUp",
    "PadDown",
    "PadLeft",
    "PadRight",
    "PadLeftTrigger",
    "PadRightTrigger",
};

} // namespace

std::string_view ControllerButtonName(ControllerButton button) {
    const auto index = static_cast<std::size_t>(button);
    // A value cast from outside the enum, such as 17, gives "?" instead of reading past the table.
    return index < kButtonNames.size() ? kButtonNames[index] : std::string_view("?");
}

std::optional<ControllerButton> ParseControllerButton(std::string_view name) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        if (SameNameIgnoringCase(kButtonNames[i], name)) {
            return static_cast<ControllerButton>(i);
        }
    }
    return std::nullopt;
}

} // namespace Platform
