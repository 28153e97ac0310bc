/*
 * Builds themed widgets as scene objects. The widget methods create a child under the given
 * parent, add its image, text and behaviour components, size them from the theme and return the
 * part the caller goes on with. Buttons, sliders, toggles and text fields also carry a ButtonLook,
 * which polls the selectable in LateUpdate and passes its state on to tint, scale, lock icon,
 * focus bar and label size. The order of calls matters: AddLook must run before AddLock, which
 * stores the lock in the look, and Refresh comes last, once contents and label are set.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <memory>

namespace Platform {

namespace {

// Anchor and pivot of each placement preset except Stretch, in the enum's order.
constexpr Vector2 kAnchorPoints[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                     {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};

SpriteLibrary& SpritesOf(const RectTransform& rect) {
    return RenderWorld::Of(rect.gameObject().scene().engine()).sprites();
}

// The result is dereferenced unchecked, so AddLook must already have run for this selectable.
UiBuilder::ButtonLook& LookOf(Selectable& selectable) {
    return *selectable.gameObject().GetComponent<UiBuilder::ButtonLook>();
}

// Expects a RectTransform on the same object; Element adds one to whatever it creates.
RectTransform& RectOf(Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

void ApplyTextStyle(Text& text, Theme::TextStyle textStyle) {
    text.fontSize = textStyle.size;
    text.bold = textStyle.bold;
}

} // namespace

void UiBuilder::ButtonLook::LateUpdate() {
    Refresh();
}

// Reads the selectable's state and pushes it to the parts around it. Scale and active flags are
// written only when they differ; tint and label placement are written on each call.
void UiBuilder::ButtonLook::Refresh() {
    auto* button = gameObject().GetComponent<Selectable>();
    // A look that has just been added has no theme until AddLook assigns it.
    if (button == nullptr || theme == nullptr) {
        return;
    }
    const Selectable::State state = button->state();
    // Contents copy the face's tint, so label and icon darken together with the button. Without a
    // target graphic they get a default Color.
    const Color tint = button->targetGraphic != nullptr ? button->targetGraphic->tint : Color{};
    for (Graphic* graphic : contents) {
        graphic->tint = tint;
    }
    // Selected and disabled widgets stay at full size; the focus bar and the lock show those
    // states instead.
    const float scale = !scaleWithState                           ? 1.0f
                        : state == Selectable::State::Pressed     ? theme->pressedScale
                        : state == Selectable::State::Highlighted ? theme->highlightedScale
                                                                  : 1.0f;
    if (transform().localScale().x != scale || transform().localScale().y != scale) {
        transform().SetLocalScale({scale, scale, 1});
    }
    const bool locked = state == Selectable::State::Disabled;
    if (lock != nullptr && lock->activeSelf() != locked) {
        lock->SetActive(locked);
    }
    // This object is shown exactly when the lock is not, so being active while locked, or inactive
    // while unlocked, means it has to flip.
    if (replacedByLock != nullptr && replacedByLock->activeSelf() == locked) {
        replacedByLock->SetActive(!locked);
    }
    // Runs on each refresh because locking changes the room left for the label, and its text may
    // have changed too.
    FitLabel(locked);
    const bool focused = !locked && button->isSelected();
    if (focusBar != nullptr && focusBar->activeSelf() != focused) {
        focusBar->SetActive(focused);
    }
}

// Places the label between its margins, then shrinks its font if the text is too wide. The text is
// measured once at full size and the font is scaled by the ratio of available to needed width.
void UiBuilder::ButtonLook::FitLabel(bool locked) {
    if (label == nullptr) {
        return;
    }
    RectTransform& rect = RectOf(*label);
    const float left = labelLeft + (locked ? lockShift : 0);
    // For a label stretched over the face with a centred pivot, the width shrinks by both margins
    // and the centre moves by half their difference. With margins 40 and 20 on a face 300 wide,
    // the label moves 10 to the right, is 240 wide and covers 40 to 280.
    rect.SetAnchoredPosition({(left - labelRight) * 0.5f, rect.anchoredPosition().y});
    rect.SetSizeDelta({-(left + labelRight), rect.sizeDelta().y});
    // A button placed by its anchors alone knows its width before any layout pass.
    const RectTransform& face = RectOf(*this);
    // When the anchors are apart, sizeDelta is only the difference from the parent's width, so the
    // laid-out size is read instead.
    const float width = face.anchorMin().x == face.anchorMax().x ? face.sizeDelta().x : face.size().x;
    const float available = width - left - labelRight;
    // A labelFontSize of 0 or less turns fitting off. Otherwise text is measured again only when
    // the string or the available width has changed; a new labelFontSize alone does not trigger
    // it.
    if (labelFontSize <= 0 || (label->text() == fittedText && available == fittedWidth)) {
        return;
    }
    fittedText = label->text();
    fittedWidth = available;
    // Measuring starts from the full size again, so a label that was shrunk earlier can grow back
    // when its text gets shorter or the lock goes away.
    label->fontSize = labelFontSize;
    const float needed = label->PreferredSize().x;
    // Font size 40 needing 400 with 300 available becomes 30. With 150 available the ratio gives
    // 15, which is raised to 22, so a very long label can still overflow. If no width is left, the
    // full size stays.
    if (needed > available && needed > 0 && available > 0) {
        constexpr int kSmallestFont = 22;
        label->fontSize =
            std::max(kSmallestFont, static_cast<int>(static_cast<float>(labelFontSize) * available / needed));
    }
}

Canvas& UiBuilder::MakeCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject& object = scene.CreateObject(std::move(name));
    // A canvas takes its drawing order when it is enabled, so the order goes in before that.
    object.SetActive(false);
    object.AddComponent<RectTransform>();
    auto& canvas = object.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    // Every window shape, from a tall phone to an ultra-wide screen, shows the whole layout.
    canvas.expand = true;
    object.SetActive(true);
    return canvas;
}

// Sets only the size; anchors and pivot keep their defaults until the caller uses Place, Stretch
// or SetAnchors.
RectTransform& UiBuilder::Element(RectTransform& parent, std::string name, Vector2 size) {
    GameObject& object = parent.gameObject().scene().CreateObject(std::move(name), &parent.transform());
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

// Climbs `levels` steps and stops early at the root. From a button's label, 1 gives the button and
// 2 the button's parent; 0 gives the component's own rectangle. The object reached must have a
// RectTransform.
RectTransform& UiBuilder::ParentOf(const Component& component, int levels) {
    Transform* at = &component.transform();
    for (int i = 0; i < levels && at->parent() != nullptr; ++i) {
        at = at->parent();
    }
    return *at->gameObject().GetComponent<RectTransform>();
}

// Except for Stretch, anchor and pivot are the same point, so a zero offset puts the rectangle
// flush with that corner or edge of its parent. Leaving out the size keeps the current one.
RectTransform& UiBuilder::Place(RectTransform& rect, Anchor anchor, Vector2 offset,
                                std::optional<Vector2> size) {
    if (anchor == Anchor::Stretch) {
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition(offset);
        // Here the size is added to the parent's: -12 leaves 6 free on either side, and no size
        // fills the parent exactly.
        rect.SetSizeDelta(size.value_or(Vector2{}));
        return rect;
    }
    // Stretch has to be handled before this lookup, because the table has no entry for it.
    const Vector2 point = kAnchorPoints[static_cast<int>(anchor)];
    rect.SetAnchors(point, point);
    rect.SetPivot(point);
    rect.SetAnchoredPosition(offset);
    if (size) {
        rect.SetSizeDelta(*size);
    }
    return rect;
}

Image& UiBuilder::SpriteImage(RectTransform& parent, std::string name, std::string_view sprite) const {
    RectTransform& rect = Element(parent, std::move(name));
    auto& image = rect.gameObject().AddComponent<Image>();
    // An empty name leaves the image without a library sprite, as the focus bar and the list's
    // viewport want. Otherwise the image holds a pointer to the library's sprite, which must
    // outlive it.
    if (!sprite.empty()) {
        image.sprite = &SpritesOf(parent).Get(sprite);
    }
    return image;
}

RectTransform& UiBuilder::Panel(RectTransform& parent, Vector2 size, bool small) const {
    // Name and border travel together in the slice, so the art cannot be paired with the other
    // panel's corner size.
    const Theme::Slice slice = small ? style.panelSmall : style.panel;
    Image& image = SpriteImage(parent, small ? "SmallPanel" : "Panel", slice.sprite);
    image.type = Image::Type::Sliced;
    image.sliceBorder = slice.border;
    image.color = style.panelTint;
    RectTransform& rect = RectOf(image);
    rect.SetSizeDelta(size);
    return rect;
}

Button& UiBuilder::ButtonBase(RectTransform& parent, std::string name, Vector2 size,
                              Theme::Slice face) const {
    // The size asked for is a minimum: 200 by 80 becomes 200 by 120 with the default touch target.
    // Callers therefore read the real size back from the rectangle before laying out contents.
    const Vector2 touch{std::max(size.x, style.minTouchTarget.x), std::max(size.y, style.minTouchTarget.y)};
    Image& image = SpriteImage(parent, std::move(name), face.sprite);
    image.type = Image::Type::Sliced;
    image.sliceBorder = face.border;
    RectTransform& rect = RectOf(image);
    rect.SetSizeDelta(touch);
    GameObject& object = image.gameObject();
    auto& button = object.AddComponent<Button>();
    button.targetGraphic = &image;
    button.colors = style.buttonColors;

    AddLook(button, rect);
    return button;
}

// Adds the state display to a selectable and hangs its focus bar on `under`, which may be a
// smaller part of the widget. `under` must already have its size, as the bar's width is taken from
// it. The look keeps a pointer to the builder's theme, which must outlive it.
UiBuilder::ButtonLook& UiBuilder::AddLook(Selectable& selectable, RectTransform& under) const {
    Image& bar = SpriteImage(under, "FocusBar", {});
    bar.color = style.focusColor;
    bar.raycastTarget = false;
    // The bar's pivot is its bottom edge, so the offset includes its height: gap 10 and height 8
    // give -18, and the bar's top ends 10 below the widget.
    Place(RectOf(bar), Anchor::Bottom, {0, -(style.focusBarGap + style.focusBarHeight)},
          Vector2{under.sizeDelta().x * 0.6f, style.focusBarHeight});
    bar.gameObject().SetActive(false);

    auto& look = selectable.gameObject().AddComponent<ButtonLook>();
    look.theme = &style;
    look.focusBar = &bar.gameObject();
    return look;
}

// Creates the lock hidden and records it in the look, whose Refresh shows it while the selectable
// is disabled. `on` may be a part of the widget, such as a toggle's box.
GameObject& UiBuilder::AddLock(Selectable& selectable, RectTransform& on, Anchor corner, Vector2 offset,
                               float size) const {
    Image& lock = SpriteImage(on, "Lock", style.lockIcon);
    lock.preserveAspect = true;
    lock.raycastTarget = false;
    Place(RectOf(lock), corner, offset, Vector2{size, size});
    lock.gameObject().SetActive(false);
    LookOf(selectable).lock = &lock.gameObject();
    return lock.gameObject();
}

Button& UiBuilder::TextButton(RectTransform& parent, std::string label, Vector2 size,
                              ButtonStyle buttonStyle) const {
    Button& button = ButtonBase(parent, "Button " + label, size, style.ButtonFace(buttonStyle));
    RectTransform& rect = RectOf(button);
    const Vector2 laid = rect.sizeDelta();
    // Side margins follow the height up to a cap: 120 high gives 36, 160 high gives 40 instead of
    // 48.
    const float inset = std::min(laid.y * 0.3f, 40.0f);
    Text& text = Label(rect, std::move(label), TextRole::Body, style.LabelOn(buttonStyle));
    ApplyTextStyle(text, style.buttonLabel);
    // The face's lower rim is thicker than its top: the optical middle sits a little higher.
    text.rect()->SetAnchoredPosition({0, laid.y * 0.03f});

    // At a height of 120 the lock is 50.4 wide and covers 21.6 to 72. lockShift moves the label's
    // left margin from 36 to 86.4 while locked, so the two do not overlap.
    const float lockSize = laid.y * 0.42f;
    AddLock(button, rect, Anchor::Left, {inset * 0.6f, laid.y * 0.03f}, lockSize);
    ButtonLook& look = LookOf(button);
    look.contents.push_back(&text);
    look.label = &text;
    look.labelLeft = inset;
    look.labelRight = inset;
    look.lockShift = lockSize;
    // Taken after the button style has been applied, so fitting starts from the button label's
    // size and not from the body size.
    look.labelFontSize = text.fontSize;
    look.Refresh();
    return button;
}

Button& UiBuilder::IconButton(RectTransform& parent, std::string_view iconSprite, Vector2 size,
                              ButtonStyle buttonStyle) const {
    Button& button =
        ButtonBase(parent, "IconButton " + std::string(iconSprite), size, style.ButtonFace(buttonStyle));
    RectTransform& rect = RectOf(button);
    // Icon and lock are sized from the shorter side, so they stay in proportion on a wide or tall
    // button.
    const float side = std::min(rect.sizeDelta().x, rect.sizeDelta().y);
    Image& icon = SpriteImage(rect, "Icon", iconSprite);
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    Place(RectOf(icon), Anchor::Center, {0, side * 0.03f}, Vector2{side * 0.62f, side * 0.62f});
    // The offset pushes the lock slightly past the corner: with a side of 120 it hangs 2.4 to the
    // right and 4.8 below. It covers part of the icon, which stays visible, so replacedByLock is
    // not set.
    AddLock(button, rect, Anchor::BottomRight, {side * 0.02f, -side * 0.04f}, side * 0.46f);
    ButtonLook& look = LookOf(button);
    look.contents.push_back(&icon);
    look.Refresh();
    return button;
}

Button& UiBuilder::IconTextButton(RectTransform& parent, std::string_view iconSprite, std::string label,
                                  Vector2 size, ButtonStyle buttonStyle) const {
    Button& button = ButtonBase(parent, "Button " + label, size, style.ButtonFace(buttonStyle));
    RectTransform& rect = RectOf(button);
    const Vector2 laid = rect.sizeDelta();
    const float iconSize = laid.y * 0.64f;
    const float iconInset = laid.y * 0.26f;
    Image& icon = SpriteImage(rect, "Icon", iconSprite);
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    Place(RectOf(icon), Anchor::Left, {iconInset, laid.y * 0.03f}, Vector2{iconSize, iconSize});

    Text& text = Label(rect, std::move(label), TextRole::Body, style.LabelOn(buttonStyle));
    ApplyTextStyle(text, style.buttonLabel);
    text.rect()->SetAnchoredPosition({0, laid.y * 0.03f});

    ButtonLook& look = LookOf(button);
    look.label = &text;
    // At a height of 120 the icon covers 31.2 to 108, and the label starts 8 later at 116.
    look.labelLeft = iconInset + iconSize + 8;
    look.labelRight = laid.y * 0.26f;
    look.labelFontSize = text.fontSize;
    // The lock takes the icon's exact place and size, so the label needs no lockShift here.
    look.replacedByLock = &icon.gameObject();
    AddLock(button, rect, Anchor::Left, {iconInset, laid.y * 0.03f}, iconSize);
    look.contents.push_back(&icon);
    look.contents.push_back(&text);
    look.Refresh();
    return button;
}

// Creates text that fills its parent, in the role's size and weight and the theme's text colour
// unless one is given. Callers that need margins change the rectangle afterwards.
Text& UiBuilder::Label(RectTransform& parent, std::string text, TextRole role, std::optional<Color> color,
                       Text::Anchor alignment) const {
    RectTransform& rect = Element(parent, "Label");
    rect.Stretch();
    auto& label = rect.gameObject().AddComponent<Text>(std::move(text));
    ApplyTextStyle(label, style.Style(role));
    label.color = color.value_or(style.text);
    label.alignment = alignment;
    // Presses pass through the text to the widget beneath it.
    label.raycastTarget = false;
    return label;
}

RectTransform& UiBuilder::Counter(RectTransform& parent, std::string_view iconSprite,
                                  std::string initialText) const {
    constexpr Vector2 kSize{280, 100};
    constexpr float kIcon = 100;
    RectTransform& root = Element(parent, "Counter " + std::string(iconSprite), kSize);

    // The pill starts under the icon's middle, so the icon sits on its rounded end.
    Image& pill = SpriteImage(root, "Back", style.progressBack.sprite);
    pill.type = Image::Type::Sliced;
    pill.sliceBorder = style.progressBack.border;
    pill.raycastTarget = false;
    RectTransform& pillRect = RectOf(pill);
    // The pill takes the middle 72% of the height. It is 50 narrower than the counter and shifted
    // by 25, so it covers 50 to 280 of the 280 wide root.
    pillRect.SetAnchors({0, 0.14f}, {1, 0.86f});
    pillRect.SetSizeDelta({-kIcon * 0.5f, 0});
    pillRect.SetAnchoredPosition({kIcon * 0.25f, 0});

    Image& icon = SpriteImage(root, "Icon", iconSprite);
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    Place(RectOf(icon), Anchor::Left, {}, Vector2{kIcon, kIcon});

    Text& value = Label(root, std::move(initialText), TextRole::Body, style.text, Text::Anchor::MiddleLeft);
    value.bold = true;
    // Margins of 114 and 24 shift the text by 45 and narrow it by 138, so it runs from 114 to 256,
    // clear of the icon and of the pill's round end.
    const float left = kIcon + 14;
    const float right = 24;
    value.rect()->SetAnchoredPosition({(left - right) * 0.5f, 0});
    value.rect()->SetSizeDelta({-(left + right), 0});
    return root;
}

// Returns the fill and not the frame, since the fill is the part that shows progress. To place the
// bar, take the fill's parent, for instance with ParentOf and one level.
Image& UiBuilder::ProgressBar(RectTransform& parent, Vector2 size) const {
    Image& back = SpriteImage(parent, "ProgressBar", style.progressBack.sprite);
    back.type = Image::Type::Sliced;
    back.sliceBorder = style.progressBack.border;
    back.raycastTarget = false;
    RectOf(back).SetSizeDelta(size);
    Image& fill = SpriteImage(RectOf(back), "Fill", style.progressFill);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillOrigin = 0;
    fill.raycastTarget = false;
    RectOf(fill).Stretch();
    return fill;
}

// Draws the same ring twice: a dim one as the background and an accent one over it, filled
// clockwise as a sector. Returns the upper ring; its parent is the rectangle to place.
Image& UiBuilder::RadialTimer(RectTransform& parent, Vector2 size, std::string_view iconSprite) const {
    Image& back = SpriteImage(parent, "RadialTimer", style.radialRing);
    back.color = style.radialBack;
    back.raycastTarget = false;
    RectOf(back).SetSizeDelta(size);
    Image& fill = SpriteImage(RectOf(back), "Fill", style.radialRing);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = 2; // from the top
    fill.fillClockwise = true;
    fill.color = style.accent;
    fill.raycastTarget = false;
    RectOf(fill).Stretch();
    if (!iconSprite.empty()) {
        Image& icon = SpriteImage(RectOf(back), "Icon", iconSprite);
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        Place(RectOf(icon), Anchor::Center, {}, Vector2{size.x * 0.56f, size.y * 0.56f});
    }
    return fill;
}

Image& UiBuilder::Slot(RectTransform& parent, Vector2 size, std::string_view iconSprite,
                       bool selected) const {
    // The selected look is chosen once, at creation. Changing it later means setting both sprite
    // and border on the returned image.
    const Theme::Slice slice = selected ? style.slotSelected : style.slot;
    Image& tile = SpriteImage(parent, "Slot", slice.sprite);
    tile.type = Image::Type::Sliced;
    tile.sliceBorder = slice.border;
    RectOf(tile).SetSizeDelta(size);
    if (!iconSprite.empty()) {
        Image& icon = SpriteImage(RectOf(tile), "Icon", iconSprite);
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        Place(RectOf(icon), Anchor::Center, {}, Vector2{size.x * 0.6f, size.y * 0.6f});
    }
    return tile;
}

// `value` serves directly as an anchor fraction, so it is expected between 0 and 1: 0.25 puts the
// fill's end and the handle a quarter of the way along. The height is raised to the touch target,
// the width is taken as given.
Slider& UiBuilder::ValueSlider(RectTransform& parent, Vector2 size, float value) const {
    RectTransform& root = Element(parent, "Slider", {size.x, std::max(size.y, style.minTouchTarget.y)});
    // The whole touch-high strip takes presses, not just the thin rail.
    auto& hitArea = root.gameObject().AddComponent<Image>();
    hitArea.color = {0, 0, 0, 0};

    Image& rail = SpriteImage(root, "Rail", style.progressBack.sprite);
    rail.type = Image::Type::Sliced;
    rail.sliceBorder = style.progressBack.border;
    rail.raycastTarget = false;
    // Anchored to the full width at mid height, the rail follows the strip's width and keeps its
    // own fixed height.
    RectOf(rail).SetAnchors({0, 0.5f}, {1, 0.5f});
    RectOf(rail).SetSizeDelta({0, style.sliderRailHeight});
    Image& fill = SpriteImage(RectOf(rail), "Fill", style.progressFill);
    fill.type = Image::Type::Sliced;
    fill.sliceBorder = style.sliderRailHeight * 0.5f;
    fill.raycastTarget = false;
    RectOf(fill).SetAnchors({0, 0}, {value, 1});
    // With no extra size the fill covers exactly the span between its anchors, so moving the right
    // anchor is enough to resize it.
    RectOf(fill).SetSizeDelta({});

    Image& handle = SpriteImage(root, "Handle", style.sliderHandle);
    handle.preserveAspect = true;
    RectOf(handle).SetAnchors({value, 0.5f}, {value, 0.5f});
    RectOf(handle).SetSizeDelta({style.sliderHandleSize, style.sliderHandleSize});

    auto& slider = root.gameObject().AddComponent<Slider>();
    // State colours go to the handle; the look then copies its tint to the fill.
    slider.targetGraphic = &handle;
    slider.colors = style.buttonColors;
    slider.fillRect = &RectOf(fill);
    slider.handleRect = &RectOf(handle);
    slider.SetValueWithoutNotify(value);
    ButtonLook& look = AddLook(slider, root);
    // Scaling would act on the whole strip and not just the handle, so state shows by tint, lock
    // and focus bar alone.
    look.scaleWithState = false;
    look.contents = {&fill};
    look.Refresh();
    return slider;
}

Toggle& UiBuilder::CheckToggle(RectTransform& parent, std::string label, Vector2 size, bool isOn) const {
    const Vector2 row{std::max(size.x, style.minTouchTarget.x), std::max(size.y, style.minTouchTarget.y)};
    RectTransform& root = Element(parent, "Toggle " + label, row);
    auto& hitArea = root.gameObject().AddComponent<Image>();
    // Invisible, but it covers the whole row, so a press on the label flips the toggle as well as
    // one on the box.
    hitArea.color = {0, 0, 0, 0};

    Text& text = Label(root, std::move(label), TextRole::Body, style.text, Text::Anchor::MiddleLeft);
    const float boxSize = style.toggleBoxSize;
    // The label gives up the box's width and the spacing on its right: with 96 and 24, a row 600
    // wide leaves it 0 to 480.
    text.rect()->SetAnchoredPosition({-(boxSize + style.spacing) * 0.5f, 0});
    text.rect()->SetSizeDelta({-(boxSize + style.spacing), 0});

    Image& box = SpriteImage(root, "Box", style.slot.sprite);
    box.type = Image::Type::Sliced;
    box.sliceBorder = style.slot.border;
    Place(RectOf(box), Anchor::Right, {}, Vector2{boxSize, boxSize});
    Image& check = SpriteImage(RectOf(box), "Check", style.checkIcon);
    check.preserveAspect = true;
    check.raycastTarget = false;
    Place(RectOf(check), Anchor::Center, {0, 2}, Vector2{boxSize * 0.78f, boxSize * 0.78f});

    auto& toggle = root.gameObject().AddComponent<Toggle>();
    toggle.targetGraphic = &box;
    toggle.colors = style.buttonColors;
    toggle.graphic = &check;
    // The check mark is assigned first because Toggle::Set updates it when the state changes. If
    // `isOn` is false nothing changes, and the check mark is switched off by the toggle's next
    // Update.
    toggle.SetIsOnWithoutNotify(isOn);
    // The focus bar sits under the box and takes its width from it, not from the whole row.
    ButtonLook& look = AddLook(toggle, RectOf(box));
    look.scaleWithState = false;
    look.contents = {&check, &text};
    AddLock(toggle, RectOf(box), Anchor::Center, {}, boxSize * 0.6f);
    // The look hides the check mark's object, while the toggle enables and disables its graphic.
    // The two switches are independent, so unlocking brings back whatever the toggle's state calls
    // for.
    look.replacedByLock = &check.gameObject();
    look.Refresh();
    return toggle;
}

InputField& UiBuilder::TextField(RectTransform& parent, Vector2 size, std::string placeholder,
                                 std::string text) const {
    Image& frame = SpriteImage(parent, "TextField", style.field.sprite);
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = style.field.border;
    RectTransform& rect = RectOf(frame);
    rect.SetSizeDelta({std::max(size.x, style.minTouchTarget.x), std::max(size.y, style.minTouchTarget.y)});
    const float inset = style.padding;

    Text& hint =
        Label(rect, std::move(placeholder), TextRole::Body, style.placeholderText, Text::Anchor::MiddleLeft);
    // Hint and value cover the same area, inset on both sides: a padding of 32 makes each 64
    // narrower than the frame.
    hint.rect()->SetSizeDelta({-2 * inset, 0});
    Text& value = Label(rect, {}, TextRole::Body, style.text, Text::Anchor::MiddleLeft);
    value.rect()->SetSizeDelta({-2 * inset, 0});

    auto& field = frame.gameObject().AddComponent<InputField>();
    field.targetGraphic = &frame;
    field.colors = style.buttonColors;
    field.textComponent = &value;
    field.placeholder = &hint;
    field.caretColor = style.accent;
    // The text goes through the field and not straight into the label, once the field knows its
    // text and placeholder components.
    field.SetTextWithoutNotify(text);
    ButtonLook& look = AddLook(field, rect);
    look.scaleWithState = false;
    look.contents = {&value, &hint};
    AddLock(field, rect, Anchor::Right, {-inset, 0}, rect.sizeDelta().y * 0.42f);
    look.Refresh();
    return field;
}

// Builds a row of buttons in which the active one differs by sprite and text colour. Clicking a
// tab restyles the whole row and then reports its index. The returned buttons are in the order of
// `labels`.
std::vector<Button*> UiBuilder::Tabs(RectTransform& parent, const std::vector<std::string>& labels,
                                     Vector2 tabSize, int active, std::function<void(int)> onChange) const {
    constexpr float kGap = 8;
    const Vector2 size{std::max(tabSize.x, style.minTouchTarget.x),
                       std::max(tabSize.y, style.minTouchTarget.y)};
    const auto count = static_cast<float>(labels.size());
    // Three tabs 200 wide need 600 plus two gaps of 8, so 616. The max keeps an empty list at
    // width 0 instead of -8.
    RectTransform& row = Element(parent, "Tabs", {count * size.x + std::max(count - 1, 0.0f) * kGap, size.y});

    struct Shared {
        std::vector<Image*> faces;
        std::vector<Text*> texts;
        const Sprite* normal = nullptr;
        const Sprite* selected = nullptr;
        Color normalText;
        Color selectedText;
        std::function<void(int)> onChange;
    };
    // The click listeners outlive this call, so they share this state by shared_ptr. The images
    // and texts in it are plain pointers and must still exist when a listener runs.
    auto shared = std::make_shared<Shared>();
    shared->normal = &SpritesOf(parent).Get(style.tab.sprite);
    shared->selected = &SpritesOf(parent).Get(style.tabActive.sprite);
    shared->normalText = style.textSecondary;
    shared->selectedText = style.text;
    shared->onChange = std::move(onChange);

    std::vector<Button*> tabs;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The slice border comes from style.tab and stays when the sprite is swapped, so the
        // active sprite needs the same border.
        Button& tab = ButtonBase(row, "Tab " + labels[i], size, style.tab);
        // Each tab starts one width and one gap after the previous: with a width of 200 they start
        // at 0, 208 and 416.
        Place(RectOf(tab), Anchor::Left, {static_cast<float>(i) * (size.x + kGap), 0});
        Text& text = Label(RectOf(tab), labels[i], TextRole::Body, style.textSecondary);
        ApplyTextStyle(text, style.buttonLabel);
        // Above the active tab's underline.
        text.rect()->SetAnchoredPosition({0, size.y * 0.04f});
        ButtonLook& look = LookOf(tab);
        look.contents.push_back(&text);
        look.label = &text;
        look.labelLeft = 12;
        look.labelRight = 12;
        look.labelFontSize = text.fontSize;
        look.Refresh();
        shared->faces.push_back(tab.gameObject().GetComponent<Image>());
        shared->texts.push_back(&text);
        tabs.push_back(&tab);
    }
    // Restyles the tabs before calling onChange, so the listener finds the row up to date. An
    // index outside the row leaves no tab highlighted. Clicking the tab that is already active
    // reports it again.
    auto select = [shared](int index, bool notify) {
        for (std::size_t i = 0; i < shared->faces.size(); ++i) {
            const bool on = static_cast<int>(i) == index;
            shared->faces[i]->sprite = on ? shared->selected : shared->normal;
            shared->texts[i]->color = on ? shared->selectedText : shared->normalText;
        }
        if (notify && shared->onChange) {
            shared->onChange(index);
        }
    };
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabs[i]->AddListener([select, i] { select(static_cast<int>(i), true); });
    }
    // The initial choice is only shown; onChange is left for clicks.
    select(active, false);
    return tabs;
}

// Nests content in a clipping viewport in a visible well, with the ScrollRect on the well. Returns
// the content, because that is where rows belong; the well itself is two levels up.
RectTransform& UiBuilder::List(RectTransform& parent, Vector2 size) const {
    // A dark well, so rows cut at its edges read as scrolled out of view.
    Image& well = SpriteImage(parent, "List", style.field.sprite);
    well.type = Image::Type::Sliced;
    well.sliceBorder = style.field.border;
    RectTransform& root = RectOf(well);
    root.SetSizeDelta(size);
    // The viewport needs a graphic to take drags on the gaps between rows; it draws nothing.
    Image& viewport = SpriteImage(root, "Viewport", {});
    viewport.color = {0, 0, 0, 0};
    RectTransform& viewportRect = RectOf(viewport);
    Place(viewportRect, Anchor::Stretch, {}, Vector2{-2 * style.listInset, -2 * style.listInset});
    viewport.gameObject().AddComponent<RectMask>();

    RectTransform& content = Element(viewportRect, "Content");
    // Anchored and pivoted at the top, the content grows downwards as rows are added, so the first
    // row stays in place.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, size.y});
    auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    column.padding = {8, 8, 8, 8};
    column.childControlWidth = true;
    column.childForceExpandWidth = true;
    // Heights come from the rows' own layout values, and with expansion off a short list leaves
    // empty space below instead of stretching its rows.
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    // Makes the content as tall as its rows, which gives the scroll its range: three rows of 100
    // need 300, two gaps of 10 and 16 of padding, so 336.
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;

    auto& scroll = root.gameObject().AddComponent<ScrollRect>();
    scroll.viewport = &viewportRect;
    scroll.content = &content;
    scroll.horizontal = false;
    scroll.vertical = true;
    return content;
}

RectTransform& UiBuilder::ListRow(RectTransform& content, float height) const {
    Image& tile = SpriteImage(content, "Row", style.slot.sprite);
    tile.type = Image::Type::Sliced;
    // The border is capped at half the height so that upper and lower corners cannot overlap: a
    // row 60 high gets 30 instead of 44.
    tile.sliceBorder = std::min(style.slot.border, height * 0.5f);
    auto& element = tile.gameObject().AddComponent<LayoutElement>();
    // Equal minimum and preferred heights with no flexibility pin the row, whatever space the
    // column has.
    element.minHeight = height;
    element.preferredHeight = height;
    element.flexibleHeight = 0;
    RectTransform& rect = RectOf(tile);
    // The height is also set directly, so it can be read before the first layout pass. The width
    // is left alone, since the column controls it.
    rect.SetSizeDelta({rect.sizeDelta().x, height});
    rect.cullWhenOutsideClip = true;
    return rect;
}

} // namespace Platform
