/*
 * Translates between binding files, lists of readable names and parsed targets. FromJson fills a
 * record that starts with the defaults, then repairs it through RestoreDefaultsOfUnknownNames,
 * which tests each name with BindingTarget::Parse. Two tables indexed by Action, one of member
 * pointers and one of field names, let loops treat the named fields as an array. Both tables must
 * follow the order of the enum.
 */
#include "platform/input/InputBindings.h"

#include "platform/input/NameMatch.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"

#include <array>

namespace Platform {

namespace {

using NameList = std::vector<std::string> InputBindings::*;

// Maps an Action to its list, so Names(Action::Fire) reaches the fire field. A new action needs an
// entry here, in kActionNames, in the struct and in PLATFORM_JSON_FIELDS.
constexpr std::array<NameList, kActionCount> kLists{
    &InputBindings::thrust,    &InputBindings::fire,     &InputBindings::pause,    &InputBindings::powerUp1,
    &InputBindings::powerUp2,  &InputBindings::powerUp3, &InputBindings::powerUp4, &InputBindings::powerUp5,
    &InputBindings::powerUp6,  &InputBindings::menuUp,   &InputBindings::menuDown, &InputBindings::menuLeft,
    &InputBindings::menuRight, &InputBindings::confirm,  &InputBindings::back,     &InputBindings::fullscreen,
};

// The field names of PLATFORM_JSON_FIELDS, in the order of Action.
constexpr std::array<std::string_view, kActionCount> kActionNames{
    "thrust",   "fire",   "pause",    "powerUp1", "powerUp2",  "powerUp3", "powerUp4", "powerUp5",
    "powerUp6", "menuUp", "menuDown", "menuLeft", "menuRight", "confirm",  "back",     "fullscreen",
};

std::string Listed(const std::vector<std::string>& names) {
    if (names.empty()) {
        return "nothing";
    }
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

} // namespace

std::string_view ActionName(Action action) {
    const auto index = static_cast<std::size_t>(action);
    return index < kActionNames.size() ? kActionNames[index] : std::string_view("?");
}

// Strips modifiers from the front, then looks up what remains. "Ctrl+Shift+S" loses "Ctrl+" and
// then "Shift+", leaving "S" with two flags set. A '+' at the very end stops the loop, so "Alt+"
// is looked up whole and fails. Modifiers may come in any order, and a repeated one changes
// nothing.
std::optional<BindingTarget> BindingTarget::Parse(std::string_view name) {
    BindingTarget target;
    // Modifiers come first, each followed by '+'. No key name contains a '+'.
    for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
         plus = name.find('+')) {
        const std::string_view modifier = name.substr(0, plus);
        if (SameNameIgnoringCase(modifier, "Alt")) {
            target.alt = true;
        } else if (SameNameIgnoringCase(modifier, "Ctrl")) {
            target.ctrl = true;
        } else if (SameNameIgnoringCase(modifier, "Shift")) {
            target.shift = true;
        } else {
            return std::nullopt;
        }
        name.remove_prefix(plus + 1);
    }
    if (std::optional<Key> key = ParseKey(name)) {
        target.key = *key;
        return target;
    }
    // Modifiers apply to keys only, so "Alt+PadA" is refused and not read as plain PadA.
    if (!target.hasModifiers()) {
        if (std::optional<ControllerButton> button = ParseControllerButton(name)) {
            target.isButton = true;
            target.button = *button;
            return target;
        }
    }
    return std::nullopt;
}

InputBindings InputBindings::FromJson(const JsonValue& json, std::vector<std::string>* problems) {
    InputBindings bindings;
    std::vector<std::string> messages;
    if (!json.IsObject()) {
        messages.push_back("input bindings: not a JSON object; using the default bindings");
    } else {
        ::Platform::FromJson(json, bindings);
        const InputBindings defaults;
        // Looks at the raw JSON, because the filled record no longer shows that a value had the
        // wrong type. A missing action gives null here and passes without a message.
        for (int i = 0; i < kActionCount; ++i) {
            const JsonValue* list = json.Find(kActionNames[i]);
            if (list != nullptr && !list->IsArray()) {
                const auto action = static_cast<Action>(i);
                messages.push_back(
                    Format("input bindings: \"{0}\" is not a list of names; keeping the default ({1})",
                           kActionNames[i], Listed(defaults.Names(action))));
            }
        }
        // Runs after the fields are read, so it judges the names that came from the file.
        for (std::string& message : bindings.RestoreDefaultsOfUnknownNames()) {
            messages.push_back(std::move(message));
        }
    }
    for (std::string& message : messages) {
        if (problems != nullptr) {
            problems->push_back(std::move(message));
        } else {
            Log::Warning(message);
        }
    }
    return bindings;
}

JsonValue InputBindings::ToJson() const {
    return ::Platform::ToJson(*this);
}

std::vector<std::string>& InputBindings::Names(Action action) {
    // The action is not range-checked; a value outside the enum would index past the table.
    return this->*kLists[static_cast<std::size_t>(action)];
}

const std::vector<std::string>& InputBindings::Names(Action action) const {
    return this->*kLists[static_cast<std::size_t>(action)];
}

std::vector<std::string> InputBindings::RestoreDefaultsOfUnknownNames() {
    const InputBindings defaults;
    std::vector<std::string> messages;
    for (int i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        std::vector<std::string>& names = Names(action);
        // One unknown name discards the whole list: "Space" with an unknown second name returns to
        // all the default thrust bindings. An empty list has nothing to fail on and stays empty,
        // which leaves the action without bindings.
        for (const std::string& name : names) {
            if (!BindingTarget::Parse(name)) {
                messages.push_back(
                    Format("input bindings: \"{0}\" names \"{1}\", which is no key or controller "
                           "button; keeping the default ({2})",
                           kActionNames[i], name, Listed(defaults.Names(action))));
                // The message must be built before this assignment, since name refers to an
                // element of the list being replaced. The break is needed for the same reason: the
                // loop's iterators are no longer valid.
                names = defaults.Names(action);
                break;
            }
        }
    }
    return messages;
}

} // namespace Platform
