#include "scene/AchievementsScreen.h"

#include "meta/AchievementItem.h"
#include "meta/AchievementPanel.h"
#include "meta/AchievementPopUp.h"
#include "meta/CurrencyFillAnimator.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CurrencyFlight.h"
#include "scene/ScreenParts.h"

#include <optional>
#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::AchievementItem;
using NS_Core::AchievementPanel;
using NS_Core::AchievementPopUp;
using Platform::Button;
using Platform::Color;
using Platform::GameObject;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

constexpr Color kPopUpBackdrop{0.02f, 0.03f, 0.1f, 0.86f};
constexpr float kCardHeight = 200;
/// Room the card keeps at its right end for the reward and the claim button.
constexpr float kRightArea = 610;
/// Where the texts and the bar start, right of the icon.
constexpr float kTextLeft = 212;
/// Room right of the bar for its count.
constexpr float kCountWidth = 170;
/// Gem pictures of a claimed reward's flight; a bigger reward lands some of its gems unseen.
constexpr int kFlyingGems = 12;

/// Spans `rect` across its parent from `left` to `right` in from the parent's edges, `height`
/// high, its top `top` below the parent's top (or its bottom `-top` above the bottom when
/// `fromBottom`).
void Span(RectTransform& rect, float left, float right, float top, float height, bool fromBottom = false) {
    const float y = fromBottom ? 0.0f : 1.0f;
    rect.SetAnchors({0, y}, {1, y});
    rect.SetPivot({0.5f, y});
    rect.SetSizeDelta({-(left + right), height});
    rect.SetAnchoredPosition({(left - right) * 0.5f, fromBottom ? top : -top});
}

/// The claim button: a green face reading "CLAIM", with no lock (an unavailable claim dims its
/// label instead), and the card's dot on its corner.
Button& BuildClaimButton(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& card,
                         AchievementItem& item) {
    Button& claim = ui.TextButton(card, AchievementItem::kClaimLabel, {270, 116}, Style::Positive);
    claim.gameObject().SetName("ClaimButton");
    UiBuilder::Place(RectOf(claim), Anchor::Right, {-36, 0});
    auto* look = claim.gameObject().GetComponent<UiBuilder::ButtonLook>();
    if (look->lock != nullptr) {
        look->lock->SetActive(false);
        look->lock = nullptr;
    }
    look->lockShift = 0;
    // A light label: an unavailable claim shows its reward in the label's colour, dimmed, and a
    // dark one would vanish into the card.
    look->label->color = ui.theme().text;
    Image& dot = Art(RectOf(claim), "Notification", &sprites.Get("ui_notification_dot"), {44, 44});
    UiBuilder::Place(RectOf(dot), Anchor::TopRight, {14, 14});
    dot.gameObject().SetActive(false);

    item.claimButton = &claim.gameObject();
    item.claimButtonBtn = &claim;
    item.buttonText = look->label;
    item.notification = &dot.gameObject();
    claim.AddListener([&item] { item.OnClickClaimButton(); });
    return claim;
}

/// The progress bar: a rail with a fill up to the value, the count on it. It takes no presses,
/// so drags on it scroll the list.
void BuildProgressBar(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& card,
                      AchievementItem& item) {
    const Platform::Theme& theme = ui.theme();
    RectTransform& bar = UiBuilder::Element(card, "Progress");
    Span(bar, kTextLeft, kRightArea + kCountWidth, 28, 42, true);
    auto& slider = bar.gameObject().AddComponent<Platform::Slider>();
    slider.SetInteractable(false);
    slider.navigable = false;

    RectTransform& rail = UiBuilder::Element(bar, "Back");
    rail.Stretch();
    auto& back = rail.gameObject().AddComponent<Image>(&sprites.Get(theme.progressBack.sprite));
    back.type = Image::Type::Sliced;
    back.sliceBorder = 22;
    back.raycastTarget = false;
    RectTransform& fillRect = UiBuilder::Element(rail, "Fill");
    fillRect.SetAnchors({0, 0}, {0, 1});
    fillRect.SetSizeDelta({0, 0});
    auto& fill = fillRect.gameObject().AddComponent<Image>(&sprites.Get(theme.progressFill));
    fill.type = Image::Type::Sliced;
    fill.sliceBorder = 20;
    fill.raycastTarget = false;
    slider.fillRect = &fillRect;

    // Beside the bar rather than on it: the bright fill would take the light text's contrast.
    Text& count = ui.Label(card, "0/0", Role::Caption, theme.textSecondary);
    count.bold = true;
    count.fontSize = 34;
    UiBuilder::Place(RectOf(count), Anchor::BottomRight, {-(kRightArea + 10), 22},
                     Vector2{kCountWidth - 20, 54});

    item.slider = &slider;
    item.loadingBG = &back;
    item.sliderImage = &fill;
    item.percentText = &count;
}

/// One card, under `root` (the template's object): the level icon in its frame, the title and
/// description, the progress bar, the reward with its gem and the claim button.
void BuildCard(const UiBuilder& ui, Platform::SpriteLibrary& sprites, GameObject& root,
               NS_Core::CurrencyFillAnimator& flight) {
    const Platform::Theme& theme = ui.theme();
    auto& card = root.AddComponent<RectTransform>();
    card.SetSizeDelta({1700, kCardHeight});
    auto& face = root.AddComponent<Image>(&sprites.Get("ui_card"));
    face.type = Image::Type::Sliced;
    face.sliceBorder = 44;
    auto& element = root.AddComponent<Platform::LayoutElement>();
    element.minHeight = kCardHeight;
    element.preferredHeight = kCardHeight;
    element.flexibleHeight = 0;
    // A card lies wholly inside its rectangle, so cards scrolled out of the view cost nothing.
    card.cullWhenOutsideClip = true;
    auto& item = root.AddComponent<AchievementItem>();
    item.currencyFillAnimator = &flight;

    Image& frame = Art(card, "CupFrame", &sprites.Get(theme.slot.sprite), {156, 156});
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = theme.slot.border;
    UiBuilder::Place(RectOf(frame), Anchor::Left, {30, 0});
    Image& cup = Art(RectOf(frame), "Cup", &sprites.Get("ui_cup_outline"), {124, 124});
    UiBuilder::Place(RectOf(cup), Anchor::Center);
    item.cupFrame = &frame;
    item.cup = &cup;

    Text& title = ui.Label(card, "", Role::Heading, theme.text, Text::Anchor::MiddleLeft);
    title.fontSize = 50;
    Span(RectOf(title), kTextLeft, kRightArea, 16, 62);
    Text& description = ui.Label(card, "", Role::Caption, theme.textSecondary, Text::Anchor::MiddleLeft);
    description.fontSize = 36;
    Span(RectOf(description), kTextLeft, kRightArea, 80, 46);
    item.titleText = &title;
    item.descriptionText = &description;

    BuildProgressBar(ui, sprites, card, item);

    RectTransform& reward = UiBuilder::Element(card, "Reward", {220, 90});
    UiBuilder::Place(reward, Anchor::Right, {-330, 0});
    Image& gem = Art(reward, "Gem", &sprites.Get("ui_icon_gem"), {72, 72});
    UiBuilder::Place(RectOf(gem), Anchor::Left, {10, 0});
    Text& amount = ui.Label(reward, "0", Role::Heading, theme.gem, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(amount), Anchor::Left, {96, 0}, Vector2{124, 80});
    item.rewardArea = &reward.gameObject();
    item.gemIcon = &gem;
    item.rewardText = &amount;
    item.rewardColor = theme.gem;

    BuildClaimButton(ui, sprites, card, item);
}

/// The claim pop-up on its own canvas: the dimmed screen, the panel with rays behind the big
/// icon, the title, the gems won and the close button, which fades in.
AchievementPopUp& BuildPopUp(Platform::Scene& scene, const UiBuilder& ui, Platform::SpriteLibrary& sprites,
                             int sortingOrder) {
    const Platform::Theme& theme = ui.theme();
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "AchievementPopUpCanvas", sortingOrder);
    RectTransform& root = canvas.rect();
    // The backdrop takes every press meant for the menu below.
    root.gameObject().AddComponent<Image>().color = kPopUpBackdrop;
    auto& popUp = root.gameObject().AddComponent<AchievementPopUp>();

    RectTransform& body = ui.Panel(root, {1040, 940});
    body.gameObject().SetName("AchievementPopUp");
    UiBuilder::Place(body, Anchor::Center, {0, -10});
    Image& rays = Art(body, "Rays", &sprites.Get("ui_popup_rays"), {600, 600});
    UiBuilder::Place(RectOf(rays), Anchor::Center, {0, 190});
    Image& icon = Art(body, "Icon", &sprites.Get("ui_cup_full"), {280, 280});
    UiBuilder::Place(RectOf(icon), Anchor::Center, {0, 190});

    Text& name = ui.Label(body, "", Role::Heading);
    name.wrap = true;
    UiBuilder::Place(RectOf(name), Anchor::Center, {0, -90}, Vector2{900, 120});

    RectTransform& won = UiBuilder::Element(body, "Reward", {360, 100});
    UiBuilder::Place(won, Anchor::Center, {0, -200});
    Image& gem = Art(won, "Gem", &sprites.Get("ui_icon_gem"), {92, 92});
    UiBuilder::Place(RectOf(gem), Anchor::Left, {40, 0});
    Text& amount = ui.Label(won, "+0", Role::Title, theme.gem, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(amount), Anchor::Left, {150, 0}, Vector2{210, 100});

    Button& close = ui.TextButton(body, "COLLECT", {440, 130}, Style::Positive);
    close.gameObject().SetName("CloseAchievementPopUpButton");
    // Light, as the cards' claim labels are.
    close.gameObject().GetComponent<UiBuilder::ButtonLook>()->label->color = theme.text;
    UiBuilder::Place(RectOf(close), Anchor::Bottom, {0, 54});
    auto& closeGroup = close.gameObject().AddComponent<Platform::CanvasGroup>();
    close.AddListener([&popUp] { popUp.OnClickCloseButton(); });
    // Back closes it too, but only once the close button may be pressed.
    Platform::EventSystem::Of(scene.engine()).SetBackAction(canvas, [&popUp, &closeGroup] {
        if (closeGroup.interactable && closeGroup.alpha > 0) {
            popUp.OnClickCloseButton();
        }
    });

    popUp.achievementName = &name;
    popUp.icon = &icon;
    popUp.rewardText = &amount;
    popUp.closeButton = &close;
    popUp.closeButtonCanvasGroup = &closeGroup;
    closeGroup.alpha = 0;
    closeGroup.interactable = false;
    canvas.gameObject().SetActive(false);
    return popUp;
}

} // namespace

AchievementsScreen BuildAchievementsPanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent,
                                          int popUpSortingOrder) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& area = UiBuilder::Element(parent, "AchievementList");
    area.Stretch();
    auto& panel = area.gameObject().AddComponent<AchievementPanel>();
    panel.cupOutlineSprite = &sprites.Get("ui_cup_outline");
    panel.cupFullSprite = &sprites.Get("ui_cup_full");

    RectTransform& content = ui.List(area, {100, 100});
    RectTransform& list = UiBuilder::ParentOf(content, 2);
    UiBuilder::Place(list, Anchor::Stretch, {}, Vector2{-12, -12});
    panel.scrollRect = list.gameObject().GetComponent<Platform::ScrollRect>();
    panel.gridLayoutGroup = content.gameObject().GetComponent<Platform::LayoutGroup>();
    panel.contentPanelRectTransform = &content;

    AchievementPopUp& popUp = BuildPopUp(scene, ui, sprites, popUpSortingOrder);
    // The gems fly over the menu once the pop-up has closed, on a canvas that takes no presses;
    // each claim points the flight at the menu's balance.
    Platform::Canvas& flightCanvas =
        UiBuilder::MakeCanvas(scene, "AchievementFlightCanvas", popUpSortingOrder + 1);
    // Off, or keys and pointers would look for widgets on this empty top canvas.
    flightCanvas.raycasterEnabled = false;
    NS_Core::CurrencyFillAnimator& flight =
        BuildCurrencyFlight(scene, flightCanvas.rect(), flightCanvas.rect(), kFlyingGems);
    panel.gemList = flight.gemsToAnimateList;

    const Platform::Theme* theme = &ui.theme();
    NS_Core::CurrencyFillAnimator* cardsFlight = &flight;
    panel.achievementItem =
        Platform::ObjectTemplate("AchievementItem", [theme, &sprites, cardsFlight](GameObject& root) {
            BuildCard(UiBuilder(*theme), sprites, root, *cardsFlight);
        });

    panel.achievementPopUp = &popUp;
    return {panel, popUp.gameObject()};
}

} // namespace QuorvexAstronaut::Scene
