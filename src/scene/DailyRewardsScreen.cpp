/*
 * Builds the widgets of a reward week and wires them to the components that run it. The panel
 * builder lays the heading, the row of tiles, the hidden claim frame and the gem flight into one
 * area, then gives the tiles that same frame and flight to share. Tiles and frame show their
 * amounts through one reward-area builder, at different scales. Presses travel through button
 * listeners to the tile, frame or home button component. The home button is built after the panel,
 * because it takes the finished screen and links the two both ways.
 */
#include "scene/DailyRewardsScreen.h"

#include "meta/CurrencyFillAnimator.h"
#include "meta/DailyRewardItem.h"
#include "meta/DailyRewardsController.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CurrencyFlight.h"
#include "scene/ScreenParts.h"

#include <string>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::DailyRewardClaimFrame;
using NS_Core::DailyRewardItem;
using NS_Core::DailyRewardsHomeScreen;
using Platform::Button;
using Platform::Color;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

// Sets both the number of tiles and the width of a column, so the tiles fill the row exactly
// whatever the value.
constexpr int kDays = 7;
constexpr float kTileHeight = 470;
/// Room between two tiles, reference pixels.
constexpr float kTileGap = 18;
constexpr Color kBackdrop{0.02f, 0.03f, 0.1f, 0.86f};
/// Gem pictures of a claim's flight; a bigger reward lands some of its gems unseen.
constexpr int kFlyingGems = 12;

/// One currency's part of a reward area: the amount (element 0) and its icon (element 1), side
/// by side, centred on `x`.
std::vector<RectTransform*> Part(const UiBuilder& ui, RectTransform& area, const char* name,
                                 const Platform::Sprite* sprite, Color color, float x, float scale) {
    // Right-aligned so that the number ends next to its icon however many digits it has. At scale
    // 1 the amount's box is centred 34 left of `x` and is 120 wide, so it ends at x + 26; the
    // icon, centred at x + 52 and 52 wide, begins at x + 26.
    Text& amount = ui.Label(area, "0", Role::Heading, color, Text::Anchor::MiddleRight);
    amount.gameObject().SetName(std::string(name) + "Amount");
    // The cast drops the fraction: a scale of 0.9 gives 39.6 and so size 39, a scale of 1.3 gives
    // 57.2 and so 57.
    amount.fontSize = static_cast<int>(44 * scale);
    amount.bold = true;
    UiBuilder::Place(RectOf(amount), Anchor::Center, {x - 34 * scale, 0}, Vector2{120 * scale, 60 * scale});
    Image& icon = Art(area, name, sprite, {52 * scale, 52 * scale});
    UiBuilder::Place(RectOf(icon), Anchor::Center, {x + 52 * scale, 0});
    return {&RectOf(amount), &RectOf(icon)};
}

/// A reward area: the star part over the gem part, the divider between them. Both parts are
/// laid out for the combined reward; a single one shows alone in its own row.
struct RewardArea {
    // These pointers refer to objects in the scene and own nothing. The lists are copied into a
    // tile or the claim frame, so this struct can go once the copying is done.
    std::vector<RectTransform*> starGroup;
    std::vector<RectTransform*> gemGroup;
    RectTransform* divider = nullptr;
};

RewardArea BuildRewardArea(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& area,
                           float scale) {
    const Platform::Theme& theme = ui.theme();
    RewardArea result;
    RectTransform& stars = UiBuilder::Element(area, "StarPart", {220 * scale, 60 * scale});
    // The rows sit 40 above and below the middle and are 60 high, all times the scale, which
    // leaves a gap of 20 at scale 1. The plus is centred on that gap.
    UiBuilder::Place(stars, Anchor::Center, {0, 40 * scale});
    RectTransform& gems = UiBuilder::Element(area, "GemPart", {220 * scale, 60 * scale});
    UiBuilder::Place(gems, Anchor::Center, {0, -40 * scale});
    result.starGroup = Part(ui, stars, "Star", &sprites.Get("ui_icon_star"), theme.star, 0, scale);
    result.gemGroup = Part(ui, gems, "Gem", &sprites.Get("ui_icon_gem"), theme.gem, 0, scale);
    RectTransform& divider = UiBuilder::Element(area, "Divider", {60 * scale, 44 * scale});
    UiBuilder::Place(divider, Anchor::Center);
    Text& plus = ui.Label(divider, "+", Role::Caption, theme.textSecondary);
    plus.fontSize = static_cast<int>(34 * scale);
    result.divider = &divider;
    return result;
}

/// One day's tile in its column of the row, filled by the screen when the details arrive.
DailyRewardItem& BuildTile(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& row,
                           int index, DailyRewardsHomeScreen& screen) {
    const Platform::Theme& theme = ui.theme();
    RectTransform& tile = UiBuilder::Element(row, "DailyRewardItem" + std::to_string(index + 1));
    // Seven equal columns: the row spans the whole width at every window shape.
    const float left = static_cast<float>(index) / kDays;
    // The cast comes before the division because whole numbers would give 0 for nearly every
    // column. Index 2 runs from 2/7 to 3/7 of the row, about 0.286 to 0.429.
    const float right = static_cast<float>(index + 1) / kDays;
    tile.SetAnchors({left, 0}, {right, 1});
    tile.SetPivot({0.5f, 0.5f});
    // With stretched anchors the size is a difference from the column, so the tile is 18 narrower,
    // 9 on each side thanks to the centred pivot. In an area 1700 wide the row is 1680, a column
    // 240 and a tile 222.
    tile.SetSizeDelta({-kTileGap, 0});
    tile.SetAnchoredPosition({0, 0});
    auto& frame = tile.gameObject().AddComponent<Image>(&sprites.Get("ui_day_frame"));
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = 40;
    frame.raycastTarget = false;
    auto& item = tile.gameObject().AddComponent<DailyRewardItem>();
    // The id counts from 0 while the day number, the object's name and the visible label count
    // from 1: index 0 is "Day 1".
    item.id = index;
    item.dayNumber = index + 1;
    item.dailyRewardsHomeScreen = &screen;
    item.frameImage = &frame;

    Text& day = ui.Label(tile, "Day " + std::to_string(index + 1), Role::Heading, theme.text);
    day.fontSize = 40;
    day.bold = true;
    UiBuilder::Place(RectOf(day), Anchor::Top, {0, -18}, Vector2{220, 56});
    item.dayText = &day;

    // Created before the icon so that it draws behind it.
    Image& flare = Art(tile, "ClaimFlare", &sprites.Get("ui_popup_rays"), {230, 230});
    UiBuilder::Place(RectOf(flare), Anchor::Top, {0, -50});
    item.claimFlareAdditions.push_back(&flare);
    Image& icon = Art(tile, "Icon", &sprites.Get("ui_icon_gem"), {120, 120});
    UiBuilder::Place(RectOf(icon), Anchor::Top, {0, -105});
    item.icon = &icon;

    RectTransform& reward = UiBuilder::Element(tile, "Reward", {220, 150});
    UiBuilder::Place(reward, Anchor::Bottom, {0, 120});
    RewardArea area = BuildRewardArea(ui, sprites, reward, 0.9f);
    item.starGroup = area.starGroup;
    item.gemGroup = area.gemGroup;
    item.rewardDivider = area.divider;

    Button& claim = ui.TextButton(tile, "CLAIM", {200, 90}, Style::Positive);
    claim.gameObject().SetName("ClaimRewardButton");
    UiBuilder::Place(RectOf(claim), Anchor::Bottom, {0, 18});
    // The listener holds a reference to the component, not a copy, so the component must live as
    // long as the button can be pressed.
    claim.AddListener([&item] { item.OnClickClaimButton(); });
    item.claimRewardButton = &claim;

    Text& status = ui.Label(tile, DailyRewardItem::kLaterText, Role::Caption, theme.textSecondary);
    status.fontSize = 30;
    status.bold = true;
    status.wrap = true;
    // Takes the same place and size as the claim button, so the two must not be shown together;
    // the text starts hidden.
    UiBuilder::Place(RectOf(status), Anchor::Bottom, {0, 18}, Vector2{200, 90});
    status.gameObject().SetActive(false);
    item.statusText = &status;
    return item;
}

/// The frame over the week that shows a claimed day's reward, with its close button.
DailyRewardClaimFrame& BuildClaimFrame(const UiBuilder& ui, Platform::SpriteLibrary& sprites,
                                       RectTransform& parent) {
    RectTransform& root = UiBuilder::Element(parent, "DailyRewardClaimFrame");
    // The root covers the whole parent, while the visible panel is a smaller child in its centre.
    // Hiding the root therefore removes the panel and the press-blocking backdrop together.
    root.Stretch();
    // The backdrop takes every press meant for the tiles below.
    root.gameObject().AddComponent<Image>().color = kBackdrop;
    auto& frame = root.gameObject().AddComponent<DailyRewardClaimFrame>();
    RectTransform& body = ui.Panel(root, {760, 640});
    UiBuilder::Place(body, Anchor::Center);
    Image& rays = Art(body, "Rays", &sprites.Get("ui_popup_rays"), {420, 420});
    UiBuilder::Place(RectOf(rays), Anchor::Top, {0, -10});
    Image& icon = Art(body, "Icon", &sprites.Get("ui_icon_gem"), {200, 200});
    UiBuilder::Place(RectOf(icon), Anchor::Top, {0, -120});
    RectTransform& reward = UiBuilder::Element(body, "Reward", {360, 180});
    UiBuilder::Place(reward, Anchor::Center, {0, -80});
    // The same layout as in a tile, enlarged from 0.9 to 1.3; the frame receives its groups in the
    // same amount-then-icon order.
    RewardArea area = BuildRewardArea(ui, sprites, reward, 1.3f);
    Button& close = ui.TextButton(body, "COLLECT", {400, 120}, Style::Positive);
    close.gameObject().SetName("CloseClaimFrameButton");
    // Replaces the label colour that came with the button's style by the theme's plain text
    // colour.
    close.gameObject().GetComponent<UiBuilder::ButtonLook>()->label->color = ui.theme().text;
    UiBuilder::Place(RectOf(close), Anchor::Bottom, {0, 40});
    close.AddListener([&frame] { frame.OnClickCloseButton(); });
    frame.iconImage = &icon;
    frame.starGroup = area.starGroup;
    frame.gemGroup = area.gemGroup;
    frame.divider = area.divider;
    root.gameObject().SetActive(false);
    return frame;
}

} // namespace

DailyRewardsHomeScreen& BuildDailyRewardsPanel(Platform::Scene& scene, const UiBuilder& ui,
                                               RectTransform& parent) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& area = UiBuilder::Element(parent, "DailyRewardsHomeScreen");
    area.Stretch();
    auto& screen = area.gameObject().AddComponent<DailyRewardsHomeScreen>();

    Text& heading = ui.Label(area, "DAILY REWARDS", Role::Title);
    UiBuilder::Place(RectOf(heading), Anchor::Top, {0, -10}, Vector2{1200, 100});
    Text& line = ui.Label(area, "Check in every day: the reward grows with your streak of days.", Role::Body,
                          ui.theme().textSecondary);
    line.wrap = true;
    UiBuilder::Place(RectOf(line), Anchor::Top, {0, -110}, Vector2{1500, 70});

    RectTransform& row = UiBuilder::Element(area, "DailyRewardsContent");
    // The anchors span the full width but meet at mid-height. The width delta of -20 is therefore
    // a margin, 10 at each end, while the height is kTileHeight itself.
    row.SetAnchors({0, 0.5f}, {1, 0.5f});
    row.SetPivot({0.5f, 0.5f});
    row.SetSizeDelta({-20, kTileHeight});
    row.SetAnchoredPosition({0, -80});
    screen.contentPanel = &row;

    // Built after the row of tiles, so the frame and the flight draw over them.
    DailyRewardClaimFrame& frame = BuildClaimFrame(ui, sprites, area);
    // Tiles are added in day order, so a tile's position in `dailyRewardItems` equals its `id`.
    // Keep the two in step when changing this loop.
    for (int i = 0; i < kDays; ++i) {
        DailyRewardItem& item = BuildTile(ui, sprites, row, i, screen);
        item.dailyRewardClaimFrame = &frame;
        screen.dailyRewardItems.push_back(&item);
    }
    // As the last child of the area, the flight draws over the claim frame too. It does not exist
    // yet while the tiles are being built, hence the second pass that hands it to them.
    NS_Core::CurrencyFillAnimator& flight = BuildCurrencyFlight(scene, area, area, kFlyingGems);
    for (DailyRewardItem* item : screen.dailyRewardItems) {
        item->currencyFillAnimator = &flight;
    }
    screen.dailyRewardClaimFrame = &frame;
    // The tab is usually built hidden, and a hidden screen does not wake to register itself; the
    // streak asks it for the week's details at sign-in all the same.
    if (NS_Core::NS_Singleton::DailyRewardsController* daily =
            NS_Core::NS_Singleton::DailyRewardsController::controller) {
        // Replaces whatever screen the controller held, so the panel built last is the one it
        // talks to. With no controller yet, this step is skipped and the panel is still returned.
        daily->dailyRewardsHomeScreen = &screen;
    }
    return screen;
}

Button& BuildDailyRewardsHomeButton(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent,
                                    DailyRewardsHomeScreen& screen) {
    (void)scene;
    Button& button = ui.IconButton(parent, "ui_icon_daily_inactive", {160, 160});
    button.gameObject().SetName("DailyRewardsHomeScreenButton");
    // The stretched placement with a zero size delta leaves no margin, so the parent's rectangle
    // decides the size of the face rather than the 160 by 160 given above.
    UiBuilder::Place(RectOf(button), Anchor::Stretch, {}, Vector2{0, 0});
    auto& home = button.gameObject().AddComponent<NS_Core::DailyRewardsHomeScreenButton>();
    home.dailyRewardsHomeScreen = &screen;
    // Copies the canvas as it is now; setting `contentCanvas` on the screen afterwards does not
    // reach this button, so it has to be set before this call.
    home.dailyRewardsContentCanvas = screen.contentCanvas;
    // The face is the button's own image; the calendar is the picture the look shows on it.
    auto* look = button.gameObject().GetComponent<UiBuilder::ButtonLook>();
    // Takes the first content of the look as the icon. The result is null when there is no look,
    // when its contents are empty or when that first entry is not an Image.
    home.icon =
        look != nullptr && !look->contents.empty() ? dynamic_cast<Image*>(look->contents.front()) : nullptr;
    // The screen keeps one home button: building a second for the same screen replaces this link,
    // though the first button still points to the screen.
    screen.dailyRewardsHomeScreenButton = &home;
    button.AddListener([&home] { home.OnClickDailyRewardHomeScreenButton(); });
    return button;
}

} // namespace QuorvexAstronaut::Scene
