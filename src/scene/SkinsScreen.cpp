#include "scene/SkinsScreen.h"

#include "meta/SkinController.h"
#include "meta/SkinPanel.h"
#include "meta/SkinScrollItem.h"
#include "meta/SkinSpriteLibrary.h"
#include "meta/SkinSpriteResolver.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"
#include "ui/FlexibleGridLayout.h"

#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::SkinPanel;
using NS_Core::SkinScrollItem;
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

/// Animator states of the astronaut drawn with each category's pictures, by category.
const std::vector<std::string> kCategoryStates[] = {
    {"Idle Standing", "Floating"}, {"Jump", "Ascending"}, {"Descending"}, {"Dead"}};
/// The sprite name of each category's look, after "astronaut_" (and the skin's label).
constexpr const char* kCategorySprites[] = {"idle", "thrust", "fall", "dead"};
/// The size the crew-tab pictures count as their own on the skins screen (reference px).
constexpr Vector2 kCrewIconSize{200, 200};
/// The info area's share of the page's width.
constexpr float kInfoShare = 0.42f;
/// A skin's cell in the grid (reference px).
constexpr float kItemHeight = 300;

/// Spans `rect` across its parent, `left` and `right` in from its sides, `height` high, its top
/// `top` below the parent's top (or its bottom `top` above the parent's bottom when `fromBottom`).
void Span(RectTransform& rect, float left, float right, float top, float height, bool fromBottom = false) {
    const float y = fromBottom ? 0.0f : 1.0f;
    rect.SetAnchors({0, y}, {1, y});
    rect.SetPivot({0.5f, y});
    rect.SetSizeDelta({-(left + right), height});
    rect.SetAnchoredPosition({(left - right) * 0.5f, fromBottom ? top : -top});
}

std::string SkinSpriteName(int category, const char* label) {
    const std::string look = kCategorySprites[category];
    return std::string(label) == "classic" ? "astronaut_" + look
                                           : "astronaut_" + std::string(label) + "_" + look;
}

/// One skin in the grid: the frame (the pressable face), the figure, and the equipped tick.
void BuildItem(const UiBuilder& ui, Platform::SpriteLibrary& sprites, GameObject& root) {
    const Platform::Theme& theme = ui.theme();
    auto& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta({200, 200});
    auto& frame = root.AddComponent<Image>(&sprites.Get(theme.slot.sprite));
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = theme.slot.border;
    auto& button = root.AddComponent<Button>();
    auto& item = root.AddComponent<SkinScrollItem>();
    item.rectTransform = &rect;
    item.frameImage = &frame;
    Image& figure = Art(rect, "Icon", nullptr, kCrewIconSize * 0.7f);
    UiBuilder::Place(RectOf(figure), Anchor::Center);
    item.iconImage = &figure;
    Image& tick = Art(rect, "Equipped", &sprites.Get("ui_icon_check"), {56, 56});
    UiBuilder::Place(RectOf(tick), Anchor::TopRight, {-10, -10});
    item.backgroundGOB = &tick.gameObject();
    button.AddListener([&item] { item.OnClickItem(); });
}

} // namespace

void BuildSkinRig(Platform::Scene& scene, NS_Core::NS_Singleton::SkinController& skins,
                  GameObject& astronaut) {
    Platform::Transform* rigTransform = astronaut.transform().Find("Rig");
    if (rigTransform == nullptr) {
        return;
    }
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    GameObject& rig = rigTransform->gameObject();
    auto& asset = rig.AddComponent<NS_Core::SkinSpriteLibraryAsset>();
    skins.playerGameObject = &astronaut;
    skins.spriteLibrary = &asset.library;
    skins.categorieTitles.clear();
    skins.spriteResolvers.clear();
    skins.skinSpritesCrewTab.clear();
    for (int c = 0; c < static_cast<int>(std::size(kSkinCategories)); ++c) {
        for (const char* label : kSkinLabels) {
            asset.library.AddEntry(kSkinCategories[c], label, &sprites.Get(SkinSpriteName(c, label)));
        }
        auto& resolver = rig.AddComponent<NS_Core::SkinSpriteResolver>();
        resolver.spriteLibrary = &asset.library;
        resolver.states = kCategoryStates[c];
        skins.categorieTitles.emplace_back(kSkinCategories[c]);
        skins.spriteResolvers.push_back(&resolver);
    }
    for (const char* label : kSkinLabels) {
        skins.skinSpritesCrewTab.push_back(&sprites.Get(SkinSpriteName(0, label)));
    }
    skins.PopulateLabels();
}

SkinPanel& BuildSkinsPanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent) {
    const Platform::Theme& theme = ui.theme();
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& area = UiBuilder::Element(parent, "SkinsPanel");
    area.Stretch();

    // The info area, left; every part keeps its place from the area's edges, so a taller page
    // only adds room between them.
    RectTransform& info = UiBuilder::Element(area, "SkinInfo");
    info.SetAnchors({0, 0}, {kInfoShare, 1});
    info.SetSizeDelta({-24, -24});
    info.SetAnchoredPosition({0, 0});
    Image& infoFace = info.gameObject().AddComponent<Image>(&sprites.Get(theme.panelSmall.sprite));
    infoFace.type = Image::Type::Sliced;
    infoFace.sliceBorder = theme.panelSmall.border;
    infoFace.raycastTarget = false;

    Text& title = ui.Label(info, "", Role::Heading);
    title.fontSize = 50;
    title.bold = true;
    Span(RectOf(title), 24, 24, 18, 64);
    Image& icon = Art(info, "Icon", nullptr, kCrewIconSize * 1.2f);
    UiBuilder::Place(RectOf(icon), Anchor::Top, {0, -84});

    Text& description = ui.Label(info, "", Role::Caption, theme.textSecondary);
    description.fontSize = 34;
    description.wrap = true;
    Span(RectOf(description), 30, 30, 160, 84, true);

    Button& unlock = ui.TextButton(info, SkinPanel::kUnlockLabel, {440, 110}, Style::Primary);
    unlock.gameObject().SetName("UnlockSkinButton");
    UiBuilder::Place(RectOf(unlock), Anchor::Bottom, {0, 26});
    auto* look = unlock.gameObject().GetComponent<UiBuilder::ButtonLook>();
    Text* label = look != nullptr ? look->label : nullptr;
    // The price sits on the button beside its label; the gem carries the price, so hiding the
    // gem for an advertisement's skin hides the price with it.
    Image& gem = Art(RectOf(unlock), "Gem", &sprites.Get("ui_icon_gem"), {58, 58});
    UiBuilder::Place(RectOf(gem), Anchor::Right, {-142, 0});
    Text& price = ui.Label(RectOf(gem), "0", Role::Heading, theme.textOnPrimary, Text::Anchor::MiddleLeft);
    price.bold = true;
    UiBuilder::Place(RectOf(price), Anchor::Left, {66, 0}, Vector2{120, 70});
    if (look != nullptr) {
        // The label keeps to the button's left part; the gem and the price take the right.
        look->labelLeft = 20;
        look->labelRight = 200;
    }

    // The grid of skins, right.
    RectTransform& grid = UiBuilder::Element(area, "SkinList");
    grid.SetAnchors({kInfoShare, 0}, {1, 1});
    grid.SetSizeDelta({-24, -24});
    grid.SetAnchoredPosition({0, 0});
    auto& layout = grid.gameObject().AddComponent<NS_Core::FlexibleGridLayout>();
    layout.fitType = NS_Core::FitType::FixedColumns;
    layout.columns = 3;
    layout.fitX = true;
    // Rows keep their height on a tall page, so the skins stay a readable shape.
    layout.fitY = false;
    layout.cellSize = {0, kItemHeight};
    layout.spacing = {20, 20};

    auto& panel = area.gameObject().AddComponent<SkinPanel>();
    panel.infoParent = &info.gameObject();
    panel.icon = &icon;
    panel.title = &title;
    panel.description = &description;
    panel.descriptionRect = &RectOf(description);
    panel.unlockButtonGob = &unlock.gameObject();
    panel.unlockButton = &unlock;
    panel.unlockButtonText = label;
    panel.unlockButtonGemImage = &gem;
    panel.priceText = &price;
    panel.contentParent = &grid;
    panel.imageFrameDefault = &sprites.Get(theme.slot.sprite);
    panel.imageFrameSelected = &sprites.Get("ui_slot_selected");
    panel.crewIconSize = kCrewIconSize;
    const Platform::Theme* themeKept = &theme;
    panel.skinItemTemplate =
        Platform::ObjectTemplate("SkinScrollItem", [themeKept, &sprites](GameObject& root) {
            BuildItem(UiBuilder(*themeKept), sprites, root);
        });
    unlock.AddListener([&panel] { panel.UnlockItem(); });
    return panel;
}

} // namespace QuorvexAstronaut::Scene
