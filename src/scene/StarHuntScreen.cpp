/*
 * Builds the star hunt's event screen and its button for the home screen, and wires the widgets
 * into the components that drive them. The builders only lay out objects and fill pointer fields;
 * texts such as names, ranks and scores start empty or as placeholders for those components to
 * replace. The event screen is assembled on a switched-off canvas and handed back that way, while
 * the home button is switched off only during its assembly. BuildBoard and BuildRow make the
 * leaderboard, whose item order is part of its contract. The returned structs hold references into
 * the scene, so they must not outlive its objects.
 */
#include "scene/StarHuntScreen.h"

#include "meta/ClaimPrizeStarHunt.h"
#include "meta/LeagueScrollItem.h"
#include "meta/StarHuntBackLeaderboard.h"
#include "meta/StarHuntButton.h"
#include "meta/StarHuntCanvas.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::LeagueScrollItem;
using Platform::GameObject;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

// Lengths here are in canvas units. The same margin separates the standing panel from the screen's
// edge and from the board, so changing it moves both.
constexpr float kRowHeight = 90;
constexpr float kMargin = 30;
constexpr float kTopBar = 130;
/// The standing panel's width at the left; the board takes the rest.
constexpr float kStandingWidth = 520;

/// Stretches `rect` over its parent between the insets given from each edge.
void Inset(RectTransform& rect, float left, float top, float right, float bottom) {
    // Anchors on the parent's corners make the size delta relative to the parent's size, so the
    // insets hold at any resolution.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    // With a centred pivot, unequal insets also shift the centre by half their difference. Insets
    // of 20, 80, 20 and 20 give a size delta of (-40, -100) and a position of (0, -30), which
    // leaves 80 free at the top and 20 at the bottom.
    rect.SetSizeDelta({-(left + right), -(top + bottom)});
    rect.SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

// Makes a label and places it in one call. The colour goes on to the builder as given, so leaving
// it out lets the builder choose.
Text& LabelAt(const UiBuilder& ui, RectTransform& parent, std::string text, Role role, Anchor anchor,
              Vector2 offset, Vector2 size, std::optional<Platform::Color> color = std::nullopt,
              Text::Anchor alignment = Text::Anchor::MiddleCenter) {
    Text& label = ui.Label(parent, std::move(text), role, color, alignment);
    UiBuilder::Place(RectOf(label), anchor, offset, size);
    return label;
}

// Builds one player row with blank texts and stores its widgets in the row's component. Offsets
// count from the near edge: the rank covers 10 to 130, the flag 145 to 221 and the name starts at
// 245. From the right, the prize covers 20 to 170, the gem 180 to 228, the star 278 to 322 and the
// star count 330 to 510.
LeagueScrollItem& BuildRow(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& content,
                           int index) {
    RectTransform& rect = ui.ListRow(content, kRowHeight);
    // Names count from one while the index counts from zero, so index 0 becomes "Row 1".
    rect.gameObject().SetName("Row " + std::to_string(index + 1));
    auto& row = rect.gameObject().AddComponent<LeagueScrollItem>();
    Image& highlight = Art(rect, "Highlight", &sprites.Get(ui.theme().slotSelected.sprite), {100, 100});
    // The highlight is stretched over a wide row, so it is sliced by the theme's border to keep
    // its corners from distorting, and keeping its aspect would stop it from filling the row.
    highlight.preserveAspect = false;
    highlight.type = Image::Type::Sliced;
    highlight.sliceBorder = ui.theme().slotSelected.border;
    // Zero alpha keeps the highlight invisible until its colour is changed; the object itself
    // stays active.
    highlight.color = {1, 1, 1, 0};
    RectOf(highlight).Stretch();
    row.bgImage = &highlight;
    row.rankText = &LabelAt(ui, rect, "", Role::Heading, Anchor::Left, {10, 0}, {120, 80});
    Image& flag = Art(rect, "Flag", &sprites.Get("ui_icon_globe"), {76, 50});
    UiBuilder::Place(RectOf(flag), Anchor::Left, {145, 0});
    row.flagImage = &flag;
    row.playerNameText = &LabelAt(ui, rect, "", Role::Body, Anchor::Left, {245, 0}, {520, 80}, std::nullopt,
                                  Text::Anchor::MiddleLeft);
    Text& stars = LabelAt(ui, rect, "", Role::Heading, Anchor::Right, {-330, 0}, {180, 80}, ui.theme().star,
                          Text::Anchor::MiddleRight);
    row.starPointsText = &stars;
    Image& star = Art(rect, "Star", &sprites.Get("ui_icon_star"), {44, 44});
    UiBuilder::Place(RectOf(star), Anchor::Right, {-278, 0});
    Image& gem = Art(rect, "Gem", &sprites.Get("ui_icon_gem"), {48, 48});
    UiBuilder::Place(RectOf(gem), Anchor::Right, {-180, 0});
    row.gemIcon = &gem;
    row.prizeText = &LabelAt(ui, rect, "", Role::Heading, Anchor::Right, {-20, 0}, {150, 80}, ui.theme().gem,
                             Text::Anchor::MiddleLeft);
    // Shares the right end of the row with the prize text, so it is built without a sprite and
    // switched off.
    Image& indicator = Art(rect, "LeagueStatus", nullptr, {60, 60});
    UiBuilder::Place(RectOf(indicator), Anchor::Right, {-10, 0});
    row.leaguePassedStatusIndicator = &indicator;
    indicator.gameObject().SetActive(false);
    return row;
}

/// The board: column headings over a list of prepared rows, and the reason shown instead.
NS_Core::StarHuntBackLeaderboard& BuildBoard(const UiBuilder& ui, Platform::SpriteLibrary& sprites,
                                             RectTransform& area) {
    RectTransform& panel = ui.Panel(area, {100, 100});
    panel.gameObject().SetName("StarHuntBoard");
    panel.Stretch();
    auto& board = panel.gameObject().AddComponent<NS_Core::StarHuntBackLeaderboard>();

    RectTransform& headings = UiBuilder::Element(panel, "Columns");
    // Anchored to the top edge and 40 narrower than the panel, the headings have the same 20 inset
    // at each side as the list below. That is why their offsets can repeat those of the rows, such
    // as 10 for the rank and 245 for the name. Change both together.
    headings.SetAnchors({0, 1}, {1, 1});
    headings.SetPivot({0.5f, 1});
    headings.SetSizeDelta({-40, 50});
    headings.SetAnchoredPosition({0, -20});
    const Platform::Color dim = ui.theme().textSecondary;
    LabelAt(ui, headings, "RANK", Role::Caption, Anchor::Left, {10, 0}, {120, 50}, dim);
    LabelAt(ui, headings, "HUNTER", Role::Caption, Anchor::Left, {245, 0}, {300, 50}, dim,
            Text::Anchor::MiddleLeft);
    // Covers 290 to 510 from the right, so its right-aligned text ends over the star icon while
    // its left end meets that of the star count.
    LabelAt(ui, headings, "STARS", Role::Caption, Anchor::Right, {-290, 0}, {220, 50}, dim,
            Text::Anchor::MiddleRight);
    LabelAt(ui, headings, "PRIZE", Role::Caption, Anchor::Right, {-20, 0}, {210, 50}, dim);
    board.columns = &headings.gameObject();

    RectTransform& content = ui.List(panel, {100, 100});
    // The list builder returns the content, so the inset goes to the rect two levels above it. The
    // headings end 70 below the panel's top (20 + 50), and the list begins at 80.
    Inset(UiBuilder::ParentOf(content, 2), 20, 80, 20, 20);
    // The order of scrollItems matters: indices 0 to kBlockSize - 1 are the leading rows,
    // kBlockSize is the separator and kBlockSize + 1 is the player's own row.
    for (int i = 0; i < NS_Core::StarHuntBackLeaderboard::kBlockSize; ++i) {
        board.scrollItems.push_back(&BuildRow(ui, sprites, content, i));
    }
    // The separator is 54 high (90 * 0.6), which leaves room for the 40 high dots.
    RectTransform& separator = ui.ListRow(content, kRowHeight * 0.6f);
    separator.gameObject().SetName("Separator");
    // Hides the row's background so that only the dots show. This relies on ListRow having put an
    // Image on the row.
    separator.gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};
    Image& dots = Art(separator, "Dots", &sprites.Get("ui_row_separator"), {600, 40});
    UiBuilder::Place(RectOf(dots), Anchor::Center);
    // The separator carries a row component so that it can sit in the same list, but none of that
    // component's text or image fields is set here. Code that fills rows has to treat this index
    // apart.
    board.scrollItems.push_back(&separator.gameObject().AddComponent<LeagueScrollItem>());
    // The index passed equals the row's place in scrollItems. With a block of 100 the separator is
    // at 100 and this row at 101, named "Row 102".
    board.scrollItems.push_back(
        &BuildRow(ui, sprites, content, NS_Core::StarHuntBackLeaderboard::kBlockSize + 1));
    // Hides the separator and the player's own row as well, so an unfilled board shows no blank
    // rows.
    for (LeagueScrollItem* row : board.scrollItems) {
        row->gameObject().SetActive(false);
    }

    RectTransform& reason = ui.Panel(panel, {100, 100}, true);
    reason.gameObject().SetName("ErrorBg");
    // Lies over the headings and the list alike, leaving a 20 border of the panel visible.
    Inset(reason, 20, 20, 20, 20);
    // The sprites are stored before the icon is made because the icon starts with the lock.
    // Keeping both on the board lets it swap the picture without a sprite lookup.
    board.lockSprite = &sprites.Get("ui_icon_lock");
    board.warningSprite = &sprites.Get("ui_icon_offline");
    Image& icon = Art(reason, "ReasonIcon", board.lockSprite, {150, 150});
    UiBuilder::Place(RectOf(icon), Anchor::Center, {0, 80});
    board.comingSoonIcon = &icon;
    board.comingSoonText = &LabelAt(ui, reason, NS_Core::StarHuntBackLeaderboard::kComingSoonText,
                                    Role::Heading, Anchor::Center, {0, -60}, {1100, 90});
    reason.gameObject().SetActive(false);
    board.errorBg = &reason.gameObject();
    return board;
}

} // namespace

StarHuntScreen BuildStarHuntScreen(Platform::Scene& scene, const UiBuilder& ui, int sortingOrder) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "StarHuntCanvas", sortingOrder);
    GameObject& root = canvas.gameObject();
    // Switched off before the components are added, so the screen is not switched on with its
    // fields still unset. Nothing below switches it back on; that is left to the caller.
    root.SetActive(false);
    Dimmer(canvas.rect(), {0.02f, 0.03f, 0.1f, 0.96f});
    auto& screen = root.AddComponent<NS_Core::StarHuntCanvas>();

    Platform::Button& back = ui.IconButton(canvas.rect(), "ui_icon_back", {100, 100});
    back.gameObject().SetName("StarHuntBackButton");
    UiBuilder::Place(RectOf(back), Anchor::TopLeft, {kMargin, -kMargin});
    auto& backButton = back.gameObject().AddComponent<NS_Core::StarHuntBackButton>();
    // Capturing the local reference binds to the component itself, so the listener stays valid
    // after this function returns, for as long as the component exists.
    back.AddListener([&backButton] { backButton.OnClickStarHuntBackButton(); });
    LabelAt(ui, canvas.rect(), "STAR HUNT", Role::Title, Anchor::Top, {0, -kMargin}, {900, 100},
            ui.theme().star);

    // The standing at the left, the board at the right.
    RectTransform& standing = ui.Panel(canvas.rect(), {100, 100});
    standing.gameObject().SetName("Standing");
    // Anchored along the left edge with a fixed width and a height that follows the canvas. The
    // height is 160 less than the canvas (130 + 30) and the centre sits 50 below the middle, which
    // leaves 130 free at the top and 30 at the bottom.
    standing.SetAnchors({0, 0}, {0, 1});
    standing.SetPivot({0, 0.5f});
    standing.SetSizeDelta({kStandingWidth, -(kTopBar + kMargin)});
    standing.SetAnchoredPosition({kMargin, -(kTopBar - kMargin) * 0.5f});
    // The group sits on the standing panel alone, so changing its alpha fades the player's
    // standing and the countdown but not the board.
    auto& players = standing.gameObject().AddComponent<Platform::CanvasGroup>();
    screen.playersPanel = &players;
    Image& star = Art(standing, "Star", &sprites.Get("ui_icon_star"), {130, 130});
    UiBuilder::Place(RectOf(star), Anchor::Top, {0, -40});
    screen.usernameText = &LabelAt(ui, standing, "", Role::Heading, Anchor::Top, {0, -190}, {480, 70});
    screen.positionText =
        &LabelAt(ui, standing, "POS. 0#", Role::Title, Anchor::Top, {0, -270}, {480, 90}, ui.theme().accent);
    screen.currentScoreText =
        &LabelAt(ui, standing, "0", Role::Title, Anchor::Top, {0, -370}, {480, 90}, ui.theme().star);
    LabelAt(ui, standing, "HUNT STARS", Role::Caption, Anchor::Top, {0, -450}, {480, 50},
            ui.theme().textSecondary);
    RectTransform& timeLapse = UiBuilder::Element(standing, "TimeLapse", {480, 130});
    UiBuilder::Place(timeLapse, Anchor::Bottom, {0, 30});
    LabelAt(ui, timeLapse, "ENDS IN", Role::Caption, Anchor::Top, {0, 0}, {480, 50},
            ui.theme().textSecondary);
    Text& countdown =
        LabelAt(ui, timeLapse, "0D / 0H / 0MIN", Role::Heading, Anchor::Bottom, {0, 0}, {480, 70});
    // The same label is also returned to the caller as the countdown, so the screen and the
    // caller's timer write to one text.
    screen.timeLapseText = &countdown;
    screen.timeLapseInfoPanel = &timeLapse.gameObject();

    RectTransform& boardArea = UiBuilder::Element(canvas.rect(), "BoardArea");
    // The left inset is 580 (30 * 2 + 520): the standing panel ends at 550 and a margin of 30
    // follows. Top and bottom match that panel.
    Inset(boardArea, kMargin * 2 + kStandingWidth, kTopBar, kMargin, kMargin);
    NS_Core::StarHuntBackLeaderboard& board = BuildBoard(ui, sprites, boardArea);

    // An ended hunt without a prize for the player.
    RectTransform& comingSoon = ui.Panel(boardArea, {100, 100});
    comingSoon.gameObject().SetName("ComingSoon");
    // Covers the board's whole area. It belongs to the screen and is separate from the reason
    // panel that the board keeps for itself.
    comingSoon.Stretch();
    Image& lock = Art(comingSoon, "Lock", &sprites.Get("ui_icon_lock"), {150, 150});
    UiBuilder::Place(RectOf(lock), Anchor::Center, {0, 90});
    LabelAt(ui, comingSoon, "THE NEXT STAR HUNT IS COMING SOON", Role::Heading, Anchor::Center, {0, -50},
            {1100, 90});
    comingSoon.gameObject().SetActive(false);
    screen.comingSoonPanel = &comingSoon.gameObject();

    // The prize of an ended hunt, over everything.
    RectTransform& rewardLayer = UiBuilder::Element(canvas.rect(), "RewardLayer");
    rewardLayer.Stretch();
    Dimmer(rewardLayer, {0, 0, 0, 0.7f});
    RectTransform& reward = ui.Panel(rewardLayer, {900, 620});
    reward.gameObject().SetName("RewardPanel");
    // The component goes on the full-screen layer rather than on the panel, so switching that one
    // object shows or hides the dimmer and the prize together.
    auto& prize = rewardLayer.gameObject().AddComponent<NS_Core::ClaimPrizeStarHunt>();
    LabelAt(ui, reward, "STAR HUNT PRIZE", Role::Title, Anchor::Top, {0, -40}, {800, 100}, ui.theme().star);
    Image& gem = Art(reward, "Gem", &sprites.Get("ui_icon_gem"), {150, 150});
    UiBuilder::Place(RectOf(gem), Anchor::Center, {-120, -20});
    prize.gemText = &LabelAt(ui, reward, "0", Role::Title, Anchor::Center, {90, -20}, {260, 110},
                             ui.theme().gem, Text::Anchor::MiddleLeft);
    RectTransform& balance = ui.Counter(reward, "ui_icon_gem", "0");
    // The balance under the title, so the title keeps the panel's whole width.
    UiBuilder::Place(balance, Anchor::Top, {0, -150});
    // The prize component gets the balance as a rect for its group and, on the next line, the
    // label inside it. Counter returns only the rect, so the label has to be looked up among its
    // children.
    prize.gemGroup.push_back(&balance);
    prize.sideGemText = balance.gameObject().GetComponentInChildren<Text>(true);
    Platform::Button& close = ui.TextButton(reward, "COLLECT", {360, 110});
    UiBuilder::Place(RectOf(close), Anchor::Bottom, {0, 40});
    close.AddListener([&prize] { prize.OnClickCloseButton(); });
    // The screen and the prize point at each other, so both must exist before either link can be
    // set.
    prize.starHuntCanvas = &screen;
    rewardLayer.gameObject().SetActive(false);
    screen.starHuntRewardPanel = &rewardLayer.gameObject();
    screen.starHuntRewardPanelScript = &prize;

    return {canvas, screen, board, prize, countdown};
}

StarHuntHomeButton BuildStarHuntHomeButton(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent,
                                           NS_Core::StarHuntBackLeaderboard* board) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& root = UiBuilder::Element(parent, "StarHuntButton");
    root.Stretch();
    // The active state is remembered and restored at the end, so that the button component is not
    // switched on before its fields are filled.
    const bool wasActive = root.gameObject().activeSelf();
    root.gameObject().SetActive(false);
    // The clickable face is a child of the root, while the component that handles its clicks sits
    // on the root. Its built-in caption stays empty because the title is a separate label.
    Platform::Button& face = ui.TextButton(root, "", {100, 100}, Style::Secondary);
    face.gameObject().SetName("StarHuntHomeButton");
    RectOf(face).Stretch();
    auto& button = root.gameObject().AddComponent<NS_Core::StarHuntButton>();
    face.AddListener([&button] { button.OnClickStarHuntButton(); });
    // Stored as given, null included.
    button.starHuntBackLeaderboard = board;
    RectTransform& faceRect = RectOf(face);

    Image& star = Art(faceRect, "Star", &sprites.Get("ui_icon_star"), {90, 90});
    UiBuilder::Place(RectOf(star), Anchor::TopLeft, {24, -20});
    // The title takes the face's width right of the star, whatever the slot's width.
    Text& title = LabelAt(ui, faceRect, "STAR HUNT", Role::Heading, Anchor::TopLeft, {130, -26}, {380, 70},
                          ui.theme().star, Text::Anchor::MiddleLeft);
    title.fontSize = 46;
    RectTransform& titleRect = RectOf(title);
    // Replaces the fixed 380 width with one tied to the face. On a face 560 wide the title is 410
    // wide (560 - 150), starts at 130 and ends 20 short of the right edge.
    titleRect.SetAnchors({0, 1}, {1, 1});
    titleRect.SetSizeDelta({-150, 70});
    titleRect.SetAnchoredPosition({130, -26});

    // The running hunt's content, faded out in the other states.
    RectTransform& content = UiBuilder::Element(faceRect, "Content");
    // The title ends 96 below the top (26 + 70), so the content starts at 110. In a slot of 560 by
    // 300 this leaves 512 by 170, enough for the 230 wide name beside the 180 wide rank, and for
    // the score up to 196 beside the 260 wide countdown.
    Inset(content, 24, 110, 24, 20);
    auto& group = content.gameObject().AddComponent<Platform::CanvasGroup>();
    button.starHuntCanvasGroups.push_back(&group);
    // Body-sized, so that the name, the rank and the score fit a button beside the home logo.
    button.username = &LabelAt(ui, content, "", Role::Body, Anchor::TopLeft, {0, 0}, {230, 56}, std::nullopt,
                               Text::Anchor::MiddleLeft);
    button.userStarHuntPosition = &LabelAt(ui, content, "POS. 0", Role::Body, Anchor::TopRight, {0, 0},
                                           {180, 56}, ui.theme().accent, Text::Anchor::MiddleRight);
    button.userStarHuntPosition->bold = true;
    button.starHuntCurrentHighScore = &LabelAt(ui, content, "0", Role::Body, Anchor::BottomLeft, {56, 0},
                                               {140, 56}, ui.theme().star, Text::Anchor::MiddleLeft);
    button.starHuntCurrentHighScore->bold = true;
    Image& small = Art(content, "ScoreStar", &sprites.Get("ui_icon_star"), {44, 44});
    UiBuilder::Place(RectOf(small), Anchor::BottomLeft, {0, 6});
    Text& countdown = LabelAt(ui, content, "0D / 0H / 0MIN", Role::Caption, Anchor::BottomRight, {0, 0},
                              {260, 56}, ui.theme().textSecondary, Text::Anchor::MiddleRight);
    button.starHuntTimelapse = &countdown;

    // The panels that take the content's place.
    auto statePanel = [&](const char* name, const char* text, const char* icon, Platform::Color color) {
        RectTransform& panel = UiBuilder::Element(faceRect, name);
        // The same insets as the content, so a state panel covers exactly its place. In a 560 wide
        // slot the text ends at 500 (80 + 420), within the 512 available.
        Inset(panel, 24, 110, 24, 20);
        Image& picture = Art(panel, "Icon", &sprites.Get(icon), {64, 64});
        UiBuilder::Place(RectOf(picture), Anchor::Left, {0, 0});
        LabelAt(ui, panel, text, Role::Body, Anchor::Left, {80, 0}, {420, 80}, color,
                Text::Anchor::MiddleLeft);
        // The state panels start hidden, which leaves the button component to choose the one to
        // show.
        panel.gameObject().SetActive(false);
        return &panel.gameObject();
    };
    button.noInternetPanel =
        statePanel("NoInternet", "SIGN IN TO HUNT", "ui_icon_offline", ui.theme().textSecondary);
    button.starHuntStartingSoon =
        statePanel("StartingSoon", "STARTING SOON", "ui_icon_lock", ui.theme().textSecondary);
    button.starHuntFinished = statePanel("Finished", "YOUR PRIZE WAITS!", "ui_icon_gem", ui.theme().gem);

    Image& dot = Art(faceRect, "Notification", &sprites.Get("ui_notification_dot"), {44, 44});
    UiBuilder::Place(RectOf(dot), Anchor::TopRight, {-14, -14});
    dot.gameObject().SetActive(false);
    button.notificationImage = &dot;

    // Comes last, after the dot and the state panels are wired, because this is where the button
    // component may first become active.
    root.gameObject().SetActive(wasActive);
    return {root.gameObject(), button, countdown};
}

} // namespace QuorvexAstronaut::Scene
