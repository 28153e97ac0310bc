#include "scene/ItemStackScreen.h"

#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "player/ItemFunctioning.h"
#include "scene/ScreenParts.h"

#include <iterator>
#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::StackItemButtonElements;
using NS_Player::ItemFunctioning;
using Platform::Image;
using Platform::RectTransform;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;

// Reference pixels. The row is 780 wide: with its margin it stays in the fire half of the screen
// even beside a notch of 150 (a landscape phone's), at the theme's smallest touch target.
constexpr float kButtonSize = 120;
constexpr float kButtonGap = 12;
/// From the safe area's right and bottom edges.
constexpr Vector2 kMargin{24, 20};
constexpr float kIconSize = 78;
constexpr float kCountSize = 42;
/// The count's disc hangs this far out over the button's top-right corner.
constexpr float kCountOverhang = 7;
constexpr int kCountFont = 26;
/// The most charges an upgraded power-up holds.
constexpr int kSlotCount = 4;
constexpr Vector2 kSlotSize{27, 18};
constexpr Vector2 kPipSize{22, 11};
constexpr float kSlotGap = 3;
constexpr Vector2 kKeySize{44, 40};
constexpr int kKeyFont = 26;
/// Between the key, the slot row and the button, stacked from the bottom up.
constexpr float kRowGap = 5;
constexpr float kCellHeight = kKeySize.y + kRowGap + kSlotSize.y + kRowGap + kButtonSize;

struct PowerUp {
    StackItemButtonElements ItemFunctioning::*entry;
    NS_Items::ItemType type;
    const char* name;
    const char* badge;
    /// Nothing for an indicator.
    void (ItemFunctioning::*press)();
};

constexpr PowerUp kPowerUps[] = {
    {&ItemFunctioning::burstButton, NS_Items::FireBarrage, "FireBarrage", "badge_fire_barrage",
     &ItemFunctioning::ActivateBurstFireStackButton},
    {&ItemFunctioning::shieldButton, NS_Items::Shield, "Shield", "badge_shield",
     &ItemFunctioning::ActivateShieldStackButton},
    {&ItemFunctioning::laserButton, NS_Items::Laser, "Laser", "badge_laser",
     &ItemFunctioning::ActivateLaserStackButton},
    {&ItemFunctioning::matrixButton, NS_Items::Matrix, "Matrix", "badge_matrix",
     &ItemFunctioning::ActivateMatrixStackButton},
    {&ItemFunctioning::rocketButton, NS_Items::Rocket, "Rocket", "badge_rocket",
     &ItemFunctioning::ActivateRocketStackButton},
    {&ItemFunctioning::magnetButton, NS_Items::Magnet, "Magnet", "badge_magnet", nullptr},
};

/// Shows the count's disc only while the entry writes a number on it: an empty power-up has none.
class CountDisc : public Platform::Component {
public:
    void LateUpdate() override {
        const bool shown = !count->text().empty();
        if (disc->enabled() != shown) {
            disc->SetEnabled(shown);
        }
    }

    Image* disc = nullptr;
    Platform::Text* count = nullptr;
};

/// A picture that takes no pointers.
Image& Picture(RectTransform& parent, std::string name, const Platform::Sprite& sprite) {
    RectTransform& rect = UiBuilder::Element(parent, std::move(name));
    auto& image = rect.gameObject().AddComponent<Image>(&sprite);
    image.raycastTarget = false;
    return image;
}

/// The theme's press tint without its disabled one: the entry paints an empty button grey itself,
/// and a running power-up, not pressable while it counts down, must keep its full colour.
Platform::Selectable::Colors ItemButtonColors(const Platform::Theme& theme) {
    Platform::Selectable::Colors colors = theme.buttonColors;
    colors.disabled = colors.normal;
    return colors;
}

void BuildButton(RectTransform& cell, const PowerUp& powerUp, StackItemButtonElements& entry,
                 ItemFunctioning& items, Platform::SpriteLibrary& sprites, const Platform::Theme& theme) {
    RectTransform& face = UiBuilder::Element(cell, std::string("ItemButton ") + powerUp.name);
    UiBuilder::Place(face, Anchor::Top, {}, Vector2{kButtonSize, kButtonSize});
    // The face is the only graphic of the stack that takes pointers: a touch beside it fires.
    auto& back = face.gameObject().AddComponent<Image>(&sprites.Get("ui_item_button"));
    auto& button = face.gameObject().AddComponent<Platform::Button>();
    // Played with the same keys as the menus: keys press these through their own bindings.
    button.navigable = false;
    button.targetGraphic = &back;
    button.colors = ItemButtonColors(theme);

    Image& fill = Picture(face, "Timer", sprites.Get("ui_item_timer"));
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = 2; // from the top, clockwise, as the theme's radial timers
    fill.fillClockwise = true;
    RectOf(fill).Stretch();
    Image& frame = Picture(face, "Ring", sprites.Get("ui_item_ring"));
    RectOf(frame).Stretch();
    Image& icon = Picture(face, "Icon", sprites.Get(powerUp.badge));
    icon.preserveAspect = true;
    UiBuilder::Place(RectOf(icon), Anchor::Center, {}, Vector2{kIconSize, kIconSize});

    RectTransform& countRect = UiBuilder::Element(face, "Count");
    UiBuilder::Place(countRect, Anchor::TopRight, {kCountOverhang, kCountOverhang},
                     Vector2{kCountSize, kCountSize});
    auto& disc = countRect.gameObject().AddComponent<Image>(&sprites.Get("ui_item_count"));
    disc.raycastTarget = false;
    disc.SetEnabled(false);
    auto& count = countRect.gameObject().AddComponent<Platform::Text>();
    count.fontSize = kCountFont;
    count.bold = true;
    count.color = theme.textOnPrimary;
    count.raycastTarget = false;
    auto& countDisc = countRect.gameObject().AddComponent<CountDisc>();
    countDisc.disc = &disc;
    countDisc.count = &count;

    auto& look = face.gameObject().AddComponent<UiBuilder::ButtonLook>();
    look.theme = &theme;
    look.contents = {&fill, &frame, &icon, &disc, &count};

    if (powerUp.press != nullptr) {
        const auto press = powerUp.press;
        button.AddListener([&items, press] { (items.*press)(); });
    } else {
        // Whatever the entry sets on the button, a locked group keeps it from taking a press,
        // and touches on it go through to the game.
        auto& group = face.gameObject().AddComponent<Platform::CanvasGroup>();
        group.interactable = false;
        group.blocksRaycasts = false;
    }

    entry.button = &button;
    entry.bgImage = &back;
    entry.fillImage = &fill;
    entry.frameImage = &frame;
    entry.iconImage = &icon;
    entry.counterText = &count;
}

void BuildSlots(RectTransform& cell, StackItemButtonElements& entry, Platform::SpriteLibrary& sprites) {
    RectTransform& slots = UiBuilder::Element(cell, "Slots");
    UiBuilder::Place(slots, Anchor::Bottom, {0, kKeySize.y + kRowGap}, Vector2{kButtonSize, kSlotSize.y});
    // Centres the slots an upgrade shows (2 to 4) under the button.
    auto& row = slots.gameObject().AddComponent<Platform::HorizontalLayoutGroup>();
    row.spacing = kSlotGap;
    row.childAlignment = Platform::LayoutGroup::Anchor::MiddleCenter;
    row.childControlWidth = false;
    row.childControlHeight = false;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;

    entry.buttonSlots.clear();
    for (int i = 0; i < kSlotCount; ++i) {
        // The dark backing keeps the pips readable over bright nebulae.
        Image& slotBack = Picture(slots, "Slot " + std::to_string(i + 1), sprites.Get("ui_item_pip_back"));
        RectOf(slotBack).SetSizeDelta(kSlotSize);
        Image& pip = Picture(RectOf(slotBack), "Pip", sprites.Get("ui_slot_pip_empty"));
        UiBuilder::Place(RectOf(pip), Anchor::Center, {}, kPipSize);
        entry.buttonSlots.push_back({&slotBack.gameObject(), &pip, &slotBack});
    }
}

void BuildKeyHint(RectTransform& cell, int number, Platform::SpriteLibrary& sprites,
                  const Platform::Theme& theme) {
    Image& key = Picture(cell, "Key", sprites.Get("ui_item_key"));
    UiBuilder::Place(RectOf(key), Anchor::Bottom, {}, kKeySize);
    Platform::Text& label = UiBuilder(theme).Label(RectOf(key), std::to_string(number),
                                                   UiBuilder::TextRole::Caption, theme.textSecondary);
    label.fontSize = kKeyFont;
    label.bold = true;
    // The cap's face sits above its shadow.
    label.rect()->SetAnchoredPosition({0, 2});
}

} // namespace

RectTransform& BuildItemStack(RectTransform& runRoot, ItemFunctioning& items, Platform::SpriteLibrary& sprites) {
    const Platform::Theme& theme = Platform::Theme::Default();
    RectTransform& area = UiBuilder::Element(runRoot, "ItemStackSafeArea");
    area.Stretch();
    area.gameObject().AddComponent<Platform::SafeArea>();

    constexpr int kCount = static_cast<int>(std::size(kPowerUps));
    RectTransform& stack = UiBuilder::Element(area, "ItemStack");
    UiBuilder::Place(stack, Anchor::BottomRight, {-kMargin.x, kMargin.y},
                     Vector2{kCount * kButtonSize + (kCount - 1) * kButtonGap, kCellHeight});
    for (int i = 0; i < kCount; ++i) {
        const PowerUp& powerUp = kPowerUps[i];
        StackItemButtonElements& entry = items.*powerUp.entry;
        RectTransform& cell = UiBuilder::Element(stack, std::string("Item ") + powerUp.name);
        UiBuilder::Place(cell, Anchor::BottomLeft, {static_cast<float>(i) * (kButtonSize + kButtonGap), 0},
                         Vector2{kButtonSize, kCellHeight});
        BuildButton(cell, powerUp, entry, items, sprites, theme);
        BuildSlots(cell, entry, sprites);
        BuildKeyHint(cell, i + 1, sprites, theme);
        entry.itemType = powerUp.type;
        // The empty look until the run starts: slots the upgrades give, greyed button.
        entry.PrepareSlots();
        entry.UpdateButton();
    }
    return stack;
}

} // namespace QuorvexAstronaut::Scene
