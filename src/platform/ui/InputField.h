#pragma once

#include "platform/math/Color.h"
#include "platform/ui/Selectable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class Graphic;
class Image;
class Text;

/// A one-line text box. A click, or Confirm while it is selected, starts editing: the field
/// selects itself and turns text input on (the on-screen keyboard, where there is one). While it
/// edits, each frame's Update adds the typed text at the end, Backspace takes away the last
/// character, Return (or the keypad's Enter) ends editing and calls `onEndEdit`, and Escape
/// cancels: the text from before editing comes back and `onEndEdit` is not called. A press
/// anywhere outside the field, another field starting to edit, the selection moving away or the
/// field becoming non-interactable end editing as Return does. Switching the field off ends
/// editing quietly (text kept, no `onEndEdit`) and turns text input off.
///
/// The text never holds what could not be typed into it: SetText applies the content type and
/// the character limit too, and drops control characters and malformed UTF-8.
///
/// `textComponent` shows the text; `placeholder` shows while the text is empty and the field is
/// not editing. The caret is a thin Image the field adds under `textComponent` the first time it
/// edits; it sits after the text (by the text's alignment) and blinks on unscaled time.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard,
        /// Digits, and a minus sign as the first character.
        IntegerNumber,
        /// ASCII letters and digits.
        Alphanumeric,
    };

    void OnDisable() override;
    void Update() override;

    const std::string& text() const { return value; }
    /// Calls `onValueChanged` only when the stored text really changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    /// Characters (UTF-8 code points, not bytes) the text may hold; 0: no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    /// Blinks per second; 0 keeps the caret lit.
    float caretBlinkRate = 0.85f;
    /// Reference pixels.
    float caretWidth = 4;
    Color caretColor{1, 1, 1, 1};

    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    bool isFocused() const { return focused; }
    /// Starts editing (when interactable and enabled), as a click does.
    void ActivateInputField();
    /// Ends editing as Return does.
    void DeactivateInputField();

    void OnPointerClick(const PointerEventData& data) override;
    void OnSubmit() override;

    /// UTF-8 code points in `text` (a malformed byte counts as one).
    static int CodePointCount(std::string_view text);

private:
    enum class EndMode { Commit, Cancel, Quiet };

    void EndEdit(EndMode mode);
    /// Appends what may be typed of `typed` (content type, limit); true when something was added.
    bool Append(std::string& text, std::string_view typed) const;
    void Store(std::string text, bool notify);
    bool PressedOutside() const;
    void UpdateVisuals();
    void EnsureCaret();

    std::string value;
    std::string original;
    bool focused = false;
    std::int64_t editStartFrame = -1;
    std::int64_t editEndFrame = -1;
    float blinkStart = 0;
    Image* caret = nullptr;
    /// The text component the caret was made under; a new one gets a caret of its own.
    const Text* caretHost = nullptr;
    bool caretPlaced = false;
    std::string caretPlacedFor;
};

} // namespace Platform
