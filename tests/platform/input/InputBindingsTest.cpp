#include "platform/input/InputBindings.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Platform;

TEST(InputBindings, EveryKeyAndButtonNameReadsBack) {
    std::set<std::string> names;
    for (int i = 0; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        EXPECT_EQ(ParseKey(KeyName(key)), key) << KeyName(key);
        names.emplace(KeyName(key));
    }
    for (int i = 0; i < kControllerButtonCount; ++i) {
        const auto button = static_cast<ControllerButton>(i);
        EXPECT_EQ(ParseControllerButton(ControllerButtonName(button)), button)
            << ControllerButtonName(button);
        names.emplace(ControllerButtonName(button));
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kKeyCount + kControllerButtonCount))
        << "names are unique";
}

TEST(InputBindings, BindingNamesAreUnderstood) {
    struct Case {
        const char* name;
        bool valid;
        bool isButton = false;
        Key key = Key::A;
        ControllerButton button = ControllerButton::A;
        bool alt = false;
        bool ctrl = false;
        bool shift = false;
    };
    const Case cases[] = {
        {"Space", true, false, Key::Space},
        {"rightctrl", true, false, Key::RightCtrl},
        {"7", true, false, Key::Digit7},
        {"Alt+Return", true, false, Key::Return, ControllerButton::A, true},
        {"Ctrl+Shift+S", true, false, Key::S, ControllerButton::A, false, true, true},
        {"PadRightTrigger", true, true, Key::A, ControllerButton::RightTrigger},
        {"Alt+PadA", false},
        {"Hyper+A", false},
        {"Alt+", false},
        {"Kay", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<BindingTarget> target = BindingTarget::Parse(c.name);
        ASSERT_EQ(target.has_value(), c.valid);
        if (!target) {
            continue;
        }
        EXPECT_EQ(target->isButton, c.isButton);
        if (c.isButton) {
            EXPECT_EQ(target->button, c.button);
        } else {
            EXPECT_EQ(target->key, c.key);
        }
        EXPECT_EQ(target->alt, c.alt);
        EXPECT_EQ(target->ctrl, c.ctrl);
        EXPECT_EQ(target->shift, c.shift);
    }
}

TEST(InputBindings, DefaultsNameOnlyRealKeysAndButtons) {
    InputBindings defaults = InputBindings::Defaults();
    EXPECT_TRUE(defaults.RestoreDefaultsOfUnknownNames().empty());
}

TEST(InputBindings, JsonRoundTripKeepsEveryList) {
    InputBindings bindings;
    bindings.thrust = {"Shift+Space", "PadLeftShoulder"};
    bindings.powerUp6 = {};
    bindings.fullscreen = {"F12"};
    std::string error;
    std::optional<JsonValue> json = ParseJson(DumpJson(bindings.ToJson(), 2), &error);
    ASSERT_TRUE(json) << error;
    std::vector<std::string> problems;
    EXPECT_EQ(InputBindings::FromJson(*json, &problems), bindings);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(json->Find("fire")->Size(), InputBindings::Defaults().fire.size());
}

TEST(InputBindings, BadListsKeepTheirDefaultAndAreReported) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"fire": ["J", "Kay"], "pause": ["Q"]})", "\"Kay\""},
        {R"({"fire": "J", "pause": ["Q"]})", "not a list"},
        {R"({"fire": [3], "pause": ["Q"]})", "\"fire\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> problems;
        const InputBindings read = InputBindings::FromJson(*ParseJson(c.json), &problems);
        EXPECT_EQ(read.fire, InputBindings::Defaults().fire);
        EXPECT_EQ(read.pause, (std::vector<std::string>{"Q"})) << "the good list is taken";
        EXPECT_EQ(read.thrust, InputBindings::Defaults().thrust) << "a missing list keeps its default";
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("fire"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.mentions), std::string::npos) << problems[0];
    }
}

TEST(InputBindings, NonObjectGivesTheDefaults) {
    std::vector<std::string> problems;
    EXPECT_EQ(InputBindings::FromJson(JsonValue("Space"), &problems), InputBindings::Defaults());
    EXPECT_EQ(problems.size(), 1u);
}
