/*
 * Runs a one-line text editor on top of a selectable control. While the field is focused, Update
 * feeds typed characters through Append, which filters them, and hands the result to Store, which
 * keeps the text, refreshes the look and notifies. Editing begins in ActivateInputField and ends
 * in EndEdit, whose mode decides whether the old text returns and whether onEndEdit runs. The
 * stored text is always well-formed UTF-8 because it passes through Append first, and erasing
 * relies on that.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace Platform {

namespace {

/// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when the byte
/// there starts none (stray continuation, overlong form, surrogate, past U+10FFFF, cut short).
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    // The caller must pass a position inside the text. When 0 is returned the code point may be
    // half built, so the length has to be checked before it is used.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence cut short.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The minimum for the length catches overlong forms: C0 80 decodes to 0, which is below 0x80
    // and belongs in one byte.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Covers line breaks and tabs as well, which keeps the text on one line.
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void RemoveLastCodePoint(std::string& text) {
    // The stored text is well-formed: continuation bytes, then their lead.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

void SetAnchorsIfChanged(RectTransform& rect, Vector2 min, Vector2 max) {
    // Anchor setters always mark the layout; a steady caret must not.
    if (rect.anchorMin() != min || rect.anchorMax() != max) {
        rect.SetAnchors(min, max);
    }
}

} // namespace

void InputField::OnDisable() {
    Selectable::OnDisable();
    EndEdit(EndMode::Quiet);
}

void InputField::Update() {
    Selectable::Update();
    // Tested before any key is read, so a field that has lost the selection takes no more input.
    if (focused && (!IsInteractable() || !isSelected())) {
        EndEdit(EndMode::Commit);
    } else if (focused && Time::frameCount() != editStartFrame) {
        // The frame that started editing brought its keys for something else (Confirm's Return).
        if (Input::GetKeyDown(Key::Escape)) {
            EndEdit(EndMode::Cancel);
        } else {
            std::string edited = value;
            const bool typed = Append(edited, Input::inputString());
            // Looked up after the typed text is appended, so Backspace in the same frame takes
            // away the character just typed.
            const bool erased = Input::GetKeyDown(Key::Backspace) && !edited.empty();
            if (erased) {
                RemoveLastCodePoint(edited);
            }
            if (typed || erased) {
                // Restarting the blink keeps the caret lit right after a keystroke.
                blinkStart = Time::unscaledTime();
            }
            // Runs in each editing frame but does nothing when the text is unchanged. It comes
            // before the test for Return, so onEndEdit receives characters typed in that same
            // frame.
            Store(std::move(edited), true);
            if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter) || PressedOutside()) {
                EndEdit(EndMode::Commit);
            }
        }
    }
    UpdateVisuals();
}

// Filtering starts from an empty string, so the new text replaces the old and the limit counts
// from zero.
void InputField::SetText(std::string_view text) {
    std::string filtered;
    Append(filtered, text);
    Store(std::move(filtered), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    std::string filtered;
    Append(filtered, text);
    Store(std::move(filtered), false);
}

void InputField::ActivateInputField() {
    if (focused || !IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    // One field edits at a time; the other one ends first, so text input stays on for this one.
    EventSystem& events = EventSystem::Of(gameObject().scene().engine());
    if (auto* other = dynamic_cast<InputField*>(events.selected()); other != nullptr && other != this) {
        other->EndEdit(EndMode::Commit);
    }
    // Selection comes before focus because Update ends the editing of a focused field that is not
    // selected.
    Select();
    focused = true;
    // Kept so that Escape can bring it back.
    original = value;
    editStartFrame = Time::frameCount();
    blinkStart = Time::unscaledTime();
    Input::BeginTextInput();
    // The caret must exist before UpdateVisuals, which places it.
    EnsureCaret();
    UpdateVisuals();
}

void InputField::DeactivateInputField() {
    EndEdit(EndMode::Commit);
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

// If editing ends in frame 40, a submit in frame 41 is ignored and one in frame 42 starts editing
// again.
void InputField::OnSubmit() {
    // Return that ended editing is held as text input stops and reads as a new Confirm in the
    // next frame; it must not start editing again.
    if (!focused && Time::frameCount() != editEndFrame + 1) {
        ActivateInputField();
    }
}

int InputField::CodePointCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeAt(text, at, codePoint);
        // A malformed byte still moves one step on, otherwise the loop would never end.
        at += length > 0 ? length : 1;
    }
    return count;
}

void InputField::EndEdit(EndMode mode) {
    if (!focused) {
        return;
    }
    // Cleared before any callback runs, so a handler that calls DeactivateInputField returns at
    // once instead of ending the edit twice.
    focused = false;
    editEndFrame = Time::frameCount();
    if (mode == EndMode::Cancel) {
        // Goes through Store with notification, so onValueChanged hears of the restored text if it
        // differs.
        Store(original, true);
    }
    Input::EndTextInput();
    // Hidden here because the quiet mode returns before UpdateVisuals could do it.
    if (caret != nullptr && caretHost == textComponent) {
        caret->color.a = 0;
    }
    if (mode == EndMode::Quiet) {
        // Called while the tree switches off: the rest of the look waits for the next Update.
        return;
    }
    UpdateVisuals();
    if (mode == EndMode::Commit) {
        // Calling a copy lets the handler replace or clear onEndEdit while it runs.
        const auto callback = onEndEdit;
        if (callback) {
            callback(value);
        }
    }
}

// Works on the caller's string and leaves the stored value alone. Characters that are not allowed
// are skipped one by one, so for IntegerNumber "1-2" appended to an empty text gives "12".
bool InputField::Append(std::string& text, std::string_view typed) const {
    int count = characterLimit > 0 ? CodePointCount(text) : 0;
    bool added = false;
    for (std::size_t at = 0; at < typed.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeAt(typed, at, c);
        if (length == 0) {
            ++at;
            continue;
        }
        const std::string_view piece = typed.substr(at, length);
        at += length;
        bool allowed = !IsControl(c);
        if (contentType == ContentType::IntegerNumber) {
            // The text grows as the loop runs, so a minus passes only while nothing stands before
            // it.
            allowed = IsDigit(c) || (c == '-' && text.empty());
        } else if (contentType == ContentType::Alphanumeric) {
            allowed = IsDigit(c) || IsAsciiLetter(c);
        }
        if (!allowed) {
            continue;
        }
        // Text already at or over the limit is not shortened; the rest of the input is dropped.
        if (characterLimit > 0 && count >= characterLimit) {
            break;
        }
        text += piece;
        ++count;
        added = true;
    }
    return added;
}

void InputField::Store(std::string text, bool notify) {
    if (text == value) {
        return;
    }
    // Stored before the callback, so a handler that calls text() sees the new text.
    value = std::move(text);
    if (isActiveAndEnabled()) {
        UpdateVisuals();
    } else if (textComponent != nullptr) {
        textComponent->SetText(value);
    }
    if (notify) {
        const auto callback = onValueChanged;
        if (callback) {
            callback(value);
        }
    }
}

bool InputField::PressedOutside() const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
    if (canvas == nullptr) {
        return false;
    }
    // Only touches that began this frame count, so a drag that leaves the field does not end
    // editing.
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.phase == TouchPhase::Began && touch.source != TouchSource::Action &&
            !rect->ContainsCanvasPoint(canvas->ScreenToCanvas(touch.position))) {
            return true;
        }
    }
    return false;
}

void InputField::UpdateVisuals() {
    if (textComponent != nullptr && textComponent->text() != value) {
        textComponent->SetText(value);
    }
    if (placeholder != nullptr) {
        const bool shown = value.empty() && !focused;
        if (placeholder->enabled() != shown) {
            placeholder->SetEnabled(shown);
        }
    }
    if (caret == nullptr || caretHost != textComponent) {
        return;
    }
    float alpha = 0;
    if (focused) {
        const float phase = (Time::unscaledTime() - blinkStart) * caretBlinkRate;
        // Lit for the first half of each cycle: at 1 blink per second the caret shows at 0.3 s and
        // is dark at 0.7 s.
        const bool lit = caretBlinkRate <= 0 || phase - std::floor(phase) < 0.5f;
        alpha = lit ? caretColor.a : 0;
    }
    caret->color = {caretColor.r, caretColor.g, caretColor.b, alpha};
    // Placement, which measures the text, is skipped while the text is the one the caret was last
    // placed for; the alpha above still changes each frame.
    if (!focused || (caretPlaced && caretPlacedFor == value)) {
        return;
    }
    caretPlaced = true;
    caretPlacedFor = value;
    // After the text by its alignment: the anchor point of the text's rectangle, moved by the
    // text's width to its end, on the line's middle.
    const int column = static_cast<int>(textComponent->alignment) % 3; // 0 left, 1 centre, 2 right
    // The alignment counts along rows of three: value 5 gives column 2 and row 1, right and
    // middle.
    const int row = static_cast<int>(textComponent->alignment) / 3;    // 0 upper, 1 middle, 2 lower
    const float width = value.empty() ? 0.0f : textComponent->PreferredSize().x;
    const float line = static_cast<float>(textComponent->fontSize) * 1.2f;
    const Vector2 anchor{static_cast<float>(column) * 0.5f, row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f};
    RectTransform* rect = caret->rect();
    SetAnchorsIfChanged(*rect, anchor, anchor);
    // For right alignment the caret's own right edge sits on the anchor, so it stays inside the
    // text's rectangle.
    const Vector2 pivot{column == 2 ? 1.0f : 0.0f, 0.5f};
    if (rect->pivot() != pivot) {
        rect->SetPivot(pivot);
    }
    rect->SetSizeDelta({caretWidth, static_cast<float>(textComponent->fontSize)});
    // Centred text 80 wide ends 40 right of its anchor. For an upper row with font size 20 the
    // line is 24, so the caret's middle sits 12 below the top.
    rect->SetAnchoredPosition({column == 0   ? width
                               : column == 1 ? width * 0.5f
                                             : 0.0f,
                               row == 0   ? -line * 0.5f
                               : row == 2 ? line * 0.5f
                                          : 0.0f});
}

void InputField::EnsureCaret() {
    if (textComponent == nullptr || (caret != nullptr && caretHost == textComponent)) {
        return;
    }
    GameObject& object = gameObject().scene().CreateObject("Caret", &textComponent->transform());
    object.AddComponent<RectTransform>();
    caret = &object.AddComponent<Image>();
    // Keeps the caret from catching pointer hits meant for the field.
    caret->raycastTarget = false;
    caret->color = {caretColor.r, caretColor.g, caretColor.b, 0};
    caretHost = textComponent;
    // A new caret has no position yet, even if the text equals the one the previous caret was
    // placed for.
    caretPlaced = false;
}

} // namespace Platform
