/*
 * Drives a text field through taps, typed text and keys, and checks its content, focus, callbacks
 * and drawing. The fixture builds the field with its two text children and records each value
 * change and each end of editing in order. A tap or Confirm starts editing, typed text is taken in
 * on the next frame, and Return, Escape or a press outside stops it. Text is UTF-8, so limits and
 * deletion are checked with characters of one to four bytes.
 */
#include "UiTestWorld.h"

#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using TestSupport::UiTestWorld;
using Record = NullRenderBackend::Record;

namespace {

/// A 600 x 100 field centred on the screen with a left-aligned text and a placeholder.
struct FieldWorld : UiTestWorld {
    static constexpr Vector2 kCentre{960, 540};
    InputField& field;
    Text& shown;
    Text& placeholder;
    std::vector<std::string> changes;
    std::vector<std::string> ends;

    // `field` has to be initialised before the two texts, which are created as its children. The
    // callbacks hold `this`, so a world must not be copied or moved. The closing frame lets the
    // field settle before a test starts.
    FieldWorld()
        : field(Box("field", kCentre, {600, 100}).gameObject().AddComponent<InputField>()),
          shown(AddText("text", "")), placeholder(AddText("placeholder", "Your name")) {
        field.textComponent = &shown;
        field.placeholder = &placeholder;
        field.onValueChanged = [this](const std::string& text) { changes.push_back(text); };
        field.onEndEdit = [this](const std::string& text) { ends.push_back(text); };
        Frames(1);
    }

    // The text stretches over the field less 20 in width, 10 at each side. It takes no raycasts,
    // so a tap on the centre reaches the field underneath.
    Text& AddText(const char* name, std::string initial) {
        RectTransform& rect = Element(name, &field.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, 0});
        auto& text = rect.gameObject().AddComponent<Text>(std::move(initial));
        text.alignment = Text::Anchor::MiddleLeft;
        text.raycastTarget = false;
        return text;
    }
    // All of `utf8` arrives in one frame, so the field sees it as one batch.
    void Type(const std::string& utf8) {
        input().AddText(utf8);
        Frames(1);
    }
    // Runs two frames, one with the key down and one after its release, so that a second press of
    // the same key is seen as new.
    void Press(Platform::Key key) {
        input().PressKey(key);
        Frames(1);
        input().ReleaseKey(key);
        Frames(1);
    }
    /// The caret's bar in the last frame: the only filled rectangle as thin as the caret.
    std::vector<Record> Caret() const {
        std::vector<Record> found;
        for (const Record& record : backend->lastFrame()) {
            // The width is compared exactly, so a caret drawn at any other scale would not be
            // found.
            if (record.kind == NullRenderBackend::Kind::Rect && record.rect.w == field.caretWidth) {
                found.push_back(record);
            }
        }
        return found;
    }
};

} // namespace

TEST(InputField, CharacterLimitCountsCharactersNotBytes) {
    struct Case {
        const char* name;
        int limit;
        const char* first;
        const char* second;
        const char* expected;
    };
    // A limit of 0 means none. In the mixed case the first batch is two characters in four bytes;
    // the four-byte one then fills the limit of 3 and "b" is dropped. That literal is split
    // because a hex escape would otherwise swallow the "b" as another digit. The malformed bytes
    // are one that UTF-8 never uses, a lead byte with no continuation, and a stray continuation
    // byte.
    const Case cases[] = {
        {"no limit", 0, "hello", " world", "hello world"},
        {"ASCII cut at the limit", 3, "abcd", "e", "abc"},
        {"two-byte letters", 2, "\xC3\xA4\xC3\xB6\xC3\xBC", "", "\xC3\xA4\xC3\xB6"},
        {"one to four bytes over two frames", 3, "a\xE2\x82\xAC",
         "\xF0\x9F\x98\x80"
         "b",
         "a\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a four-byte character is never cut", 1, "\xF0\x9F\x98\x80", "x", "\xF0\x9F\x98\x80"},
        {"malformed bytes are dropped", 0, "a\xFF\xC3", "b\x80", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FieldWorld world;
            world.field.characterLimit = c.limit;
            world.Tap(FieldWorld::kCentre);
            ASSERT_TRUE(world.field.isFocused());
            world.Type(c.first);
            world.Type(c.second);
            EXPECT_EQ(world.field.text(), c.expected) << "typed";
            EXPECT_EQ(world.shown.text(), c.expected) << "shown";
        }
        {
            // A new field that was never focused: setting the text from code obeys the same limit
            // and the same byte checks as typing.
            FieldWorld world;
            world.field.characterLimit = c.limit;
            world.field.SetText(std::string(c.first) + c.second);
            EXPECT_EQ(world.field.text(), c.expected) << "set from code";
        }
    }
}

TEST(InputField, ValueChangedFiresOncePerRealChange) {
    FieldWorld world;
    world.field.characterLimit = 3;
    world.Tap(FieldWorld::kCentre);
    world.Type("ab");
    EXPECT_EQ(world.changes, (std::vector<std::string>{"ab"})) << "one call for a frame's typing";
    world.Frames(3);
    world.field.SetText("ab");
    EXPECT_EQ(world.changes.size(), 1u) << "nothing for idle frames or the same text";
    // Only "c" fits under the limit of 3, so this gives one change to "abc" and the "e" after it
    // gives none.
    world.Type("cd");
    world.Type("e");
    EXPECT_EQ(world.changes, (std::vector<std::string>{"ab", "abc"})) << "nothing once full";
    world.Press(Key::Backspace);
    // Silent, so the list goes from "ab" straight to "y" with no "x" in it.
    world.field.SetTextWithoutNotify("x");
    world.field.SetText("y");
    EXPECT_EQ(world.changes, (std::vector<std::string>{"ab", "abc", "ab", "y"}));
}

TEST(InputField, BackspaceTakesAwayOneCharacter) {
    FieldWorld world;
    world.Tap(FieldWorld::kCentre);
    world.Type("a\xC3\xBC\xF0\x9F\x98\x80");
    // Takes off all four bytes of the last character at once; the next press takes two, the third
    // one. The fourth finds the text empty and must change neither text nor focus.
    world.Press(Key::Backspace);
    EXPECT_EQ(world.field.text(), "a\xC3\xBC");
    world.Press(Key::Backspace);
    world.Press(Key::Backspace);
    world.Press(Key::Backspace);
    EXPECT_EQ(world.field.text(), "");
    EXPECT_TRUE(world.field.isFocused());
}

TEST(InputField, EscapeCancelsAndRestoresTheTextFromBefore) {
    FieldWorld world;
    world.field.SetText("old");
    world.Tap(FieldWorld::kCentre);
    // Typing goes on at the end of the existing text, and "old" is what Escape has to bring back.
    world.Type("er");
    ASSERT_EQ(world.field.text(), "older");
    world.Press(Key::Escape);
    EXPECT_EQ(world.field.text(), "old");
    EXPECT_EQ(world.shown.text(), "old");
    EXPECT_FALSE(world.field.isFocused());
    EXPECT_FALSE(world.input().isTextInputActive());
    EXPECT_TRUE(world.ends.empty()) << "a cancel is not an end of editing";
}

TEST(InputField, ConfirmStartsAndReturnEndsEditingOnce) {
    FieldWorld world;
    world.field.Select();
    // Return is Confirm while the field waits: it starts editing, and its own key-down that
    // frame is not taken as the end.
    world.Press(Key::Return);
    ASSERT_TRUE(world.field.isFocused());
    EXPECT_TRUE(world.input().isTextInputActive());
    world.Type("Ann");
    // Held for a few frames: as text input stops the held key must not start editing again.
    world.input().PressKey(Key::Return);
    world.Frames(3);
    world.input().ReleaseKey(Key::Return);
    world.Frames(2);
    EXPECT_FALSE(world.field.isFocused());
    EXPECT_FALSE(world.input().isTextInputActive());
    // A single entry, although Return was held for several frames.
    EXPECT_EQ(world.ends, (std::vector<std::string>{"Ann"}));
}

TEST(InputField, ContentTypeFiltersTypedCharacters) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    };
    // A minus is accepted only as the first character of the text kept so far: in "a-1" the letter
    // is dropped first, so the minus still leads, while in "7-" it comes too late. Alphanumeric
    // keeps only ASCII letters and digits here, and Standard drops tabs and line breaks but keeps
    // accented letters.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234"},
        {InputField::ContentType::IntegerNumber, "a-1", "-1"},
        {InputField::ContentType::IntegerNumber, "7-", "7"},
        {InputField::ContentType::Alphanumeric, "ab_c 1!\xC3\xA4Z", "abc1Z"},
        {InputField::ContentType::Standard, "a\tb\nc \xC3\xA9!", "abc \xC3\xA9!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FieldWorld world;
        world.field.contentType = c.type;
        world.Tap(FieldWorld::kCentre);
        world.Type(c.typed);
        EXPECT_EQ(world.field.text(), c.expected);
    }
}

TEST(InputField, PlaceholderAndCaretShowOnlyWhileTheyShould) {
    FieldWorld world;
    EXPECT_TRUE(world.placeholder.enabled());
    EXPECT_TRUE(world.Caret().empty());

    world.Tap(FieldWorld::kCentre);
    EXPECT_FALSE(world.placeholder.enabled()) << "hidden while editing";
    // Must be an assertion that stops the test, as the next line reads the first element.
    ASSERT_EQ(world.Caret().size(), 1u);
    const float emptyX = world.Caret()[0].rect.x;
    world.Type("abc");
    ASSERT_EQ(world.Caret().size(), 1u);
    EXPECT_GT(world.Caret()[0].rect.x, emptyX + 20) << "the caret follows the text";

    // Half a blink later it is dark, then lit again.
    const int halfBlink = static_cast<int>(60 / world.field.caretBlinkRate / 2) + 1;
    world.Frames(halfBlink);
    EXPECT_TRUE(world.Caret().empty());
    world.Frames(halfBlink);
    EXPECT_EQ(world.Caret().size(), 1u);

    // A press outside ends editing as Return does.
    world.Tap({100, 100});
    EXPECT_FALSE(world.field.isFocused());
    EXPECT_EQ(world.ends, (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(world.Caret().empty());
    EXPECT_FALSE(world.placeholder.enabled()) << "there is text";
}

TEST(InputField, SwitchingOffEndsEditingAndTextInput) {
    FieldWorld world;
    world.Tap(FieldWorld::kCentre);
    world.Type("abc");
    // Checked with no frame in between, so focus and text input must end within this call. The
    // typed text stays, and switching the field on again does not bring the focus back.
    world.field.gameObject().SetActive(false);
    EXPECT_FALSE(world.field.isFocused());
    EXPECT_FALSE(world.input().isTextInputActive());
    EXPECT_EQ(world.field.text(), "abc");
    world.Frames(1);
    world.field.gameObject().SetActive(true);
    world.Frames(1);
    EXPECT_FALSE(world.field.isFocused());
}
