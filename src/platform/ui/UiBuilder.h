#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Button;
class GameObject;
class Canvas;
class Graphic;
class Image;
class RectTransform;
class InputField;
class Scene;
class Slider;
class Toggle;

/// Builds themed widgets in a few lines: each call creates the objects under `parent`, gives
/// them the theme's sprites, sizes and colours, and returns the part a screen wires or updates
/// (a button for listeners, a fill image for its amount, a rectangle to place). Sizes and
/// offsets are reference pixels. Nothing is kept: a builder is cheap to make wherever a screen
/// is built, and the theme must outlive the widgets it built (the default one does).
class UiBuilder {
public:
    using ButtonStyle = Theme::ButtonStyle;
    using TextRole = Theme::TextRole;

    /// Where a rectangle hangs in its parent: anchors and pivot at the same point, so `offset`
    /// moves it in from that side. Stretch fills the parent; its `size` is added to the parent's
    /// (negative values inset it).
    enum class Anchor {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        Stretch
    };

    /// Shows a button's state beyond the face tint Selectable gives: the contents (label, icon)
    /// take the same tint, the button shrinks while pressed and grows a little under the mouse,
    /// a lock shows while it cannot be pressed, and a bar under it while keys have selected it.
    /// The label keeps `labelLeft`/`labelRight` clear of the face's edges (`lockShift` more on
    /// the left while the lock shows there) and shrinks its font until it fits. Runs after the
    /// Selectable's own update, so the frame draws the state of that frame.
    class ButtonLook : public Component {
    public:
        void LateUpdate() override;

        /// Applies the state now (a screen that changes a button between frames).
        void Refresh();

        const Theme* theme = nullptr;
        std::vector<Graphic*> contents;
        GameObject* lock = nullptr;
        /// Hidden while the lock shows in its place (the icon of an icon-and-label button).
        GameObject* replacedByLock = nullptr;
        GameObject* focusBar = nullptr;
        Text* label = nullptr;
        float labelLeft = 0;
        float labelRight = 0;
        float lockShift = 0;
        /// The label's font size when it fits (reference pixels).
        int labelFontSize = 0;
        /// Buttons shrink while pressed; fields, sliders and toggles keep their size.
        bool scaleWithState = true;

    private:
        void FitLabel(bool locked);

        std::string fittedText;
        float fittedWidth = -1;
    };

    explicit UiBuilder(const Theme& theme = Theme::Default()) : style(theme) {}

    const Theme& theme() const { return style; }

    /// A screen overlay in `sortingOrder` (higher on top) that fits the whole reference
    /// resolution on any window shape (Canvas::expand).
    static Canvas& MakeCanvas(Scene& scene, std::string name, int sortingOrder = 0);
    /// An empty rectangle under `parent`, centred, of `size`.
    static RectTransform& Element(RectTransform& parent, std::string name, Vector2 size = {100, 100});
    /// The rectangle `levels` up from `component`'s object: the bar of a progress fill or a
    /// radial fill (1), the row of a tab (1), the list of its content (2).
    static RectTransform& ParentOf(const Component& component, int levels = 1);
    /// Sets anchors, pivot and position from `anchor`, and the size when given (keep the size of
    /// a stretched rectangle by giving one: its sizeDelta is relative to the parent).
    static RectTransform& Place(RectTransform& rect, Anchor anchor, Vector2 offset = {},
                                std::optional<Vector2> size = std::nullopt);

    /// A sliced panel, large or small art.
    RectTransform& Panel(RectTransform& parent, Vector2 size, bool small = false) const;
    /// A sliced button face with a label. Sizes below the theme's touch target grow to it.
    Button& TextButton(RectTransform& parent, std::string label, Vector2 size,
                       ButtonStyle buttonStyle = ButtonStyle::Primary) const;
    /// A button face with a centred icon.
    Button& IconButton(RectTransform& parent, std::string_view iconSprite, Vector2 size,
                       ButtonStyle buttonStyle = ButtonStyle::Secondary) const;
    /// An icon at the left, the label in the rest.
    Button& IconTextButton(RectTransform& parent, std::string_view iconSprite, std::string label,
                           Vector2 size, ButtonStyle buttonStyle = ButtonStyle::Primary) const;
    /// A label filling `parent` (place it afterwards to give it its own rectangle). It takes no
    /// pointers. The colour is the theme's text colour unless given.
    Text& Label(RectTransform& parent, std::string text, TextRole role = TextRole::Body,
                std::optional<Color> color = std::nullopt,
                Text::Anchor alignment = Text::Anchor::MiddleCenter) const;
    /// An icon on a dark pill with a number beside it (gems, stars). The number is the Text in
    /// the returned rectangle's children.
    RectTransform& Counter(RectTransform& parent, std::string_view iconSprite, std::string initialText) const;
    /// A rail with a fill cropped from the left; returns the fill (set its fillAmount, 0..1).
    Image& ProgressBar(RectTransform& parent, Vector2 size) const;
    /// A ring filled clockwise from the top, over a dim full ring, with an optional icon in the
    /// middle; returns the fill (set its fillAmount, 0..1).
    Image& RadialTimer(RectTransform& parent, Vector2 size, std::string_view iconSprite = {}) const;
    /// An item tile, with an optional icon; `selected` uses the amber-rimmed art.
    Image& Slot(RectTransform& parent, Vector2 size, std::string_view iconSprite = {},
                bool selected = false) const;
    /// A rail with a fill up to the value and a round knob, `value` 0..1 to start; the whole
    /// touch-high strip takes presses and drags.
    Slider& ValueSlider(RectTransform& parent, Vector2 size, float value = 0.5f) const;
    /// A check box at the right of a label; the whole row takes presses and flips it.
    Toggle& CheckToggle(RectTransform& parent, std::string label, Vector2 size, bool isOn = false) const;
    /// A one-line text box showing `text`, or `placeholder` in a dimmer colour while empty.
    InputField& TextField(RectTransform& parent, Vector2 size, std::string placeholder,
                          std::string text = {}) const;
    /// A row of tabs side by side, `active` first shown selected. Pressing one selects it and
    /// calls `onChange` with its index. Returns the tabs in order.
    std::vector<Button*> Tabs(RectTransform& parent, const std::vector<std::string>& labels, Vector2 tabSize,
                              int active = 0, std::function<void(int)> onChange = {}) const;
    /// A vertical scroll view of `size`: a dark well, a masked viewport just inside it and a
    /// content column that grows with its rows. Returns the content; add rows with `ListRow`.
    /// The ScrollRect is on the list's object, two levels up (`ParentOf(content, 2)`).
    RectTransform& List(RectTransform& parent, Vector2 size) const;
    /// A row of `height` at the end of a list's content, stretched to its width.
    RectTransform& ListRow(RectTransform& content, float height) const;

private:
    Button& ButtonBase(RectTransform& parent, std::string name, Vector2 size, Theme::Slice face) const;
    /// The state look of `selectable`, with its focus bar under `under`.
    ButtonLook& AddLook(Selectable& selectable, RectTransform& under) const;
    Image& SpriteImage(RectTransform& parent, std::string name, std::string_view sprite) const;
    GameObject& AddLock(Selectable& selectable, RectTransform& on, Anchor corner, Vector2 offset,
                        float size) const;

    const Theme& style;
};

} // namespace Platform
