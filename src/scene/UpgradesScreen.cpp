/*
 * Lays out the upgrades page, a scrolling list on the left and an info area on the right, and
 * hands the widgets to an ItemPanel through its pointers. BuildUpgradesPanel runs first: it
 * creates the page and panel, then the list, then counts the slot marks the info area needs. Texts
 * and pictures that depend on an item start empty. List rows are not created here; the panel
 * receives a template that builds one row per copy.
 */
#include "scene/UpgradesScreen.h"

#include "meta/ItemPanel.h"
#include "meta/ItemScrollItem.h"
#include "meta/ItemUpgradeController.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <algorithm>
#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::ItemPanel;
using NS_Core::ItemScrollItem;
using NS_Core::NS_Singleton::ItemUpgradeController;
using Platform::Button;
using Platform::GameObject;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

// Also the side of the square icon area, so the name's offsets in BuildRow are derived from it.
constexpr float kRowHeight = 132;
/// The list's share of the page's width; the info area takes the rest.
constexpr float kListShare = 0.4f;
// Each column is inset by half of this and then shifted outwards by a quarter. The inner gap is
// therefore 36 (12 + 12 + 6 + 6) and the outer side margin 6.
constexpr float kGap = 24;
/// Marks shown when the scene has no upgradable items to count them from.
constexpr int kDefaultMarks = 5;
/// Between the slot marks' centres: a filled mark is drawn twice its size.
constexpr float kMarkStep = 108;
// The empty size. A filled mark is 96 wide, which leaves 12 between neighbours at a step of 108.
constexpr Vector2 kMarkSize{48, 24};
// The height also feeds the room BuildInfo reserves under the marks, so a taller button pushes
// them up.
constexpr Vector2 kButtonSize{560, 124};
/// Room the button keeps right of its label for the gem and the price.
constexpr float kPriceRoom = 210;

/// Anchors `rect` between the fractions `from` and `to` of its parent's width, inset by `inset`.
void Column(RectTransform& rect, float from, float to, float inset) {
    // With stretched anchors the size delta is added to the anchored span, so the negative value
    // insets all four sides, top and bottom included. The position is reset to zero, so a caller
    // that wants a shift has to apply it after this call.
    rect.SetAnchors({from, 0}, {to, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({-2 * inset, -2 * inset});
    rect.SetAnchoredPosition({});
}

/// One list row under `root`: a framed tile that takes the tap, the power-up's picture in it and
/// its name beside it.
void BuildRow(const UiBuilder& ui, Platform::SpriteLibrary& sprites, GameObject& root) {
    const Platform::Theme& theme = ui.theme();
    auto& row = root.AddComponent<RectTransform>();
    row.SetSizeDelta({600, kRowHeight});
    auto& frame = root.AddComponent<Image>(&sprites.Get(theme.slot.sprite));
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = static_cast<float>(theme.slot.border);
    auto& element = root.AddComponent<Platform::LayoutElement>();
    // Equal minimum and preferred heights with no flexible share keep the layout from squeezing or
    // stretching a row.
    element.minHeight = kRowHeight;
    element.preferredHeight = kRowHeight;
    element.flexibleHeight = 0;
    row.cullWhenOutsideClip = true;
    // Added before the button because the listener refers to it. Both are on the same object, so
    // the reference lasts as long as the button does.
    auto& item = root.AddComponent<ItemScrollItem>();
    auto& button = root.AddComponent<Button>();
    button.targetGraphic = &frame;
    button.AddListener([&item] { item.OnClickItem(); });

    RectTransform& iconArea = UiBuilder::Element(row, "IconArea", {kRowHeight, kRowHeight});
    UiBuilder::Place(iconArea, Anchor::Left, {14, 0});
    Image& icon = Art(iconArea, "Icon", nullptr, {96, 96});
    UiBuilder::Place(RectOf(icon), Anchor::Center);

    Text& name = ui.Label(row, "", Role::Heading, theme.text, Text::Anchor::MiddleLeft);
    // "Slow motion" fits the narrowest list the page gets.
    name.fontSize = 34;
    RectTransform& nameRect = RectOf(name);
    nameRect.SetAnchors({0, 0}, {1, 1});
    nameRect.SetPivot({0.5f, 0.5f});
    // Together with the shift below this gives uneven margins: 172 less width moved right by 76
    // leaves 162 on the left for the picture and 10 on the right.
    nameRect.SetSizeDelta({-(kRowHeight + 40), -20});
    nameRect.SetAnchoredPosition({(kRowHeight + 20) * 0.5f, 0});

    item.rectTransform = &row;
    item.frameImage = &frame;
    item.iconImage = &icon;
    item.nameText = &name;
}

/// The upgrade button: its label, then the gem and the price of the next slot.
void BuildUpgradeButton(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& info,
                        ItemPanel& panel) {
    const Platform::Theme& theme = ui.theme();
    Button& upgrade = ui.TextButton(info, ItemPanel::kUpgradeLabel, kButtonSize, Style::Positive);
    upgrade.gameObject().SetName("UpgradeButton");
    UiBuilder::Place(RectOf(upgrade), Anchor::Bottom, {0, 36});
    // Relies on TextButton having put a ButtonLook on the button, as the result is used without a
    // check.
    auto* look = upgrade.gameObject().GetComponent<UiBuilder::ButtonLook>();
    // The lock is hidden and its pointer cleared, so the look has no lock left to show; the zero
    // shift below then drops the room kept for it.
    if (look->lock != nullptr) {
        look->lock->SetActive(false);
        look->lock = nullptr;
    }
    look->lockShift = 0;
    // Measured from the right edge, the label ends at 210, the gem fills 130 to 202 and the price
    // 16 to 126, so the three sit side by side without overlapping.
    look->labelRight = kPriceRoom;
    look->label->alignment = Text::Anchor::MiddleRight;

    Image& gem = Art(RectOf(upgrade), "Gem", &sprites.Get("ui_icon_gem"), {72, 72});
    UiBuilder::Place(RectOf(gem), Anchor::Right, {-(kPriceRoom - 80), 0});
    Text& price =
        ui.Label(RectOf(upgrade), "", Role::Heading, theme.textOnPositive, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(price), Anchor::Right, {-16, 0}, Vector2{kPriceRoom - 100, 90});
    look->contents.push_back(&gem);
    look->contents.push_back(&price);
    // The panel is on the page that contains this button, so it is there whenever the button can
    // be pressed.
    upgrade.AddListener([&panel] { panel.UnlockItem(); });

    panel.unlockButtonGob = &upgrade.gameObject();
    panel.unlockButton = &upgrade;
    panel.unlockButtonText = look->label;
    panel.priceText = &price;
    panel.starIcon = &gem.gameObject();
}

/// The info area: the picture, the name, the description, the slot marks and the button.
void BuildInfo(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& page, ItemPanel& panel,
               int marks) {
    const Platform::Theme& theme = ui.theme();
    RectTransform& info = ui.Panel(page, {100, 100}, true);
    info.gameObject().SetName("Info");
    Column(info, kListShare, 1, kGap * 0.5f);
    info.SetAnchoredPosition({kGap * 0.25f, 0});

    RectTransform& top = UiBuilder::Element(info, "Top");
    // A strip pinned to the top edge: it starts 30 down and is 200 high, so it ends at 230. The
    // marks area below counts on that number.
    top.SetAnchors({0, 1}, {1, 1});
    top.SetPivot({0.5f, 1});
    top.SetSizeDelta({-60, 200});
    top.SetAnchoredPosition({0, -30});
    RectTransform& iconArea = UiBuilder::Element(top, "IconArea", {200, 200});
    UiBuilder::Place(iconArea, Anchor::Left);
    Image& icon = Art(iconArea, "Icon", nullptr, {160, 160});
    UiBuilder::Place(RectOf(icon), Anchor::Center);

    Text& title = ui.Label(top, "", Role::Heading, theme.text, Text::Anchor::MiddleLeft);
    // The longest name, "Fire barrage", fits beside the picture at this size.
    title.fontSize = 52;
    RectTransform& titleRect = RectOf(title);
    titleRect.SetAnchors({0, 0.5f}, {1, 1});
    titleRect.SetPivot({0.5f, 0.5f});
    // Less width by 230 and a shift of 115 move only the left edge, which clears the 200 wide
    // picture by 30. The description uses the same numbers in the lower half.
    titleRect.SetSizeDelta({-230, 0});
    titleRect.SetAnchoredPosition({115, 0});
    Text& description = ui.Label(top, "", Role::Body, theme.textSecondary, Text::Anchor::MiddleLeft);
    description.wrap = true;
    RectTransform& descriptionRect = RectOf(description);
    descriptionRect.SetAnchors({0, 0}, {1, 0.5f});
    descriptionRect.SetPivot({0.5f, 0.5f});
    descriptionRect.SetSizeDelta({-230, 0});
    descriptionRect.SetAnchoredPosition({115, 0});

    // The marks sit between the texts and the button, in the middle of what the two leave.
    RectTransform& level = UiBuilder::Element(info, "Level");
    level.SetAnchors({0, 0}, {1, 1});
    level.SetPivot({0.5f, 0.5f});
    // Leaves out 230 at the top and 184 at the bottom (the button's 124 plus 60). The shift of -23
    // below moves the area to the middle of the remaining space.
    level.SetSizeDelta({-60, -(230 + kButtonSize.y + 60)});
    level.SetAnchoredPosition({0, (kButtonSize.y + 60 - 230) * 0.5f});
    Text& caption = ui.Label(level, "SLOTS", Role::Caption, theme.textSecondary);
    UiBuilder::Place(RectOf(caption), Anchor::Center, {0, 56}, Vector2{400, 50});
    RectTransform& row = UiBuilder::Element(level, "Marks", {kMarkStep * static_cast<float>(marks), 60});
    UiBuilder::Place(row, Anchor::Center, {0, -10});
    for (int i = 0; i < marks; ++i) {
        Image& mark =
            Art(row, ("Mark " + std::to_string(i + 1)).c_str(), &sprites.Get("ui_slot_pip_empty"), kMarkSize);
        // Placed by its left edge, hence half a mark is taken off the centre: the first has its
        // centre at 54 and its edge at 30, the second its centre at 162.
        UiBuilder::Place(RectOf(mark), Anchor::Left,
                         {kMarkStep * (static_cast<float>(i) + 0.5f) - kMarkSize.x * 0.5f, 0});
        // Stored from left to right, so index 0 is the first slot.
        panel.levelIndicators.push_back(&mark);
    }

    BuildUpgradeButton(ui, sprites, info, panel);

    panel.infoParent = &info.gameObject();
    panel.icon = &icon;
    panel.title = &title;
    panel.description = &description;
}

} // namespace

ItemPanel& BuildUpgradesPanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& page = UiBuilder::Element(parent, "Upgrades");
    page.Stretch();
    auto& panel = page.gameObject().AddComponent<ItemPanel>();
    panel.imageFrameDefault = &sprites.Get(ui.theme().slot.sprite);
    panel.imageFrameSelected = &sprites.Get(ui.theme().slotSelected.sprite);
    panel.levelIndicatorEmptySprite = &sprites.Get("ui_slot_pip_empty");
    panel.levelIndicatorFilledSprite = &sprites.Get("ui_slot_pip_full");
    panel.menuGprahicRaycaster = parent.gameObject().GetComponentInParent<Platform::Canvas>();

    RectTransform& content = ui.List(page, {100, 100});
    // The list call returns the scrolled content; the element to be sized as a column is two
    // levels above it.
    RectTransform& list = UiBuilder::ParentOf(content, 2);
    Column(list, 0, kListShare, kGap * 0.5f);
    list.SetAnchoredPosition({-kGap * 0.25f, 0});
    panel.contentParent = &content;

    // One row of marks serves every item, so it is sized for the item with the most slots: items
    // with 3 and 6 slots give 6 marks. The default applies when there is no controller, no items,
    // or none with a slot. The count is fixed once the page is built.
    int marks = kDefaultMarks;
    if (const ItemUpgradeController* upgrades = ItemUpgradeController::Controller()) {
        int most = 0;
        for (const auto& item : upgrades->itemsUpgradeInfo) {
            most = std::max(most, item.maxSlots);
        }
        marks = most > 0 ? most : kDefaultMarks;
    }
    BuildInfo(ui, sprites, page, panel, marks);

    // The row function runs after this call, when `ui` may be gone, so it keeps the theme's
    // address and makes its own builder from it. The theme and the sprite library have to outlive
    // the panel's template.
    const Platform::Theme* theme = &ui.theme();
    panel.itemTemplate = Platform::ObjectTemplate("ItemScrollItem", [theme, &sprites](GameObject& root) {
        BuildRow(UiBuilder(*theme), sprites, root);
    });
    // Points at the panel's own member, so the pointer is good as long as the panel exists.
    panel.itemPrefab = &panel.itemTemplate;
    return panel;
}

} // namespace QuorvexAstronaut::Scene
