#include "scene/LeaderboardScreen.h"

#include "backend/User.h"
#include "meta/CountryBackLeaderboard.h"
#include "meta/CountrySettingsPanel.h"
#include "meta/GlobalBackLeaderboard.h"
#include "meta/LeaderboardPanelsController.h"
#include "meta/LeagueBackLeaderboard.h"
#include "meta/LeagueScrollItem.h"
#include "platform/math/Format.h"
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
#include "scene/ScreenParts.h"

#include <string>
#include <type_traits>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::BackLeaderboard;
using NS_Core::LeaderboardPanelsController;
using NS_Core::LeagueScrollItem;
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

constexpr float kTabHeight = 100;
/// From the top of the screen's rectangle to the top of the boards: the tabs and a gap.
constexpr float kBoardsTop = 125;
constexpr float kHeaderHeight = 120;
constexpr float kHeadingsHeight = 50;
constexpr float kSideMargin = 20;
constexpr float kRowHeight = 96;
/// Rows in the top block of the distance boards and of the league.
constexpr int kDistanceBlock = 200;
constexpr int kLeagueBlock = 100;
/// Where the league's title starts, right of its badge.
constexpr float kTitleAfterBadge = 140;
constexpr const char* kMedals[] = {"ui_medal_gold", "ui_medal_silver", "ui_medal_bronze"};

std::string UpperCase(std::string text) {
    for (char& c : text) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

/// The league's badge and division over its list, from the player's profile: the badge is the
/// picture named after the league ("ui_league_moon" for "Moon"). Hidden while the profile names no
/// league. Follows the profile as it is fetched again.
class LeagueHeader : public Platform::Component {
public:
    void OnEnable() override { Show(); }
    void LateUpdate() override {
        const NS_Core::NS_BackEnd::User& profile = NS_Core::CountrySettingsPanel::PlayerProfile();
        if (profile.leagueName != shownLeague || profile.divisionName != shownDivision) {
            Show();
        }
    }

    Image* badge = nullptr;
    Text* leagueText = nullptr;
    Text* divisionText = nullptr;

private:
    void Show() {
        const NS_Core::NS_BackEnd::User& profile = NS_Core::CountrySettingsPanel::PlayerProfile();
        shownLeague = profile.leagueName;
        shownDivision = profile.divisionName;
        const bool known = !shownLeague.empty();
        Platform::SetActive(badge != nullptr ? &badge->gameObject() : nullptr, known);
        if (badge != nullptr && known) {
            std::string name = "ui_league_" + Platform::ToLowerAscii(shownLeague);
            for (char& c : name) {
                c = c == ' ' ? '_' : c;
            }
            badge->sprite = &Platform::RenderWorld::Of(gameObject().scene().engine()).sprites().Get(name);
        }
        if (leagueText != nullptr) {
            // Without a badge (nor a division) the title takes their place.
            RectTransform& title = RectOf(*leagueText);
            title.SetAnchoredPosition(known ? Vector2{kTitleAfterBadge, 22} : Vector2{10, 0});
            leagueText->SetText(known ? UpperCase(shownLeague) + " LEAGUE" : "GALAXY COMPETITION");
        }
        if (divisionText != nullptr) {
            divisionText->SetText(shownDivision);
        }
    }

    std::string shownLeague;
    std::string shownDivision;
};

/// Shrinks a rank's font as its digits grow, so a long rank stays inside its column.
class RankFit : public Platform::Component {
public:
    void LateUpdate() override {
        if (rank == nullptr || rank->text().size() == fittedLength) {
            return;
        }
        if (fullSize == 0) {
            fullSize = rank->fontSize;
        }
        fittedLength = rank->text().size();
        // Four digits fit at the full size; each digit more shrinks it by a sixth of that.
        const int extra = static_cast<int>(fittedLength) - 4;
        rank->fontSize = extra <= 0 ? fullSize : fullSize * 6 / (6 + extra);
    }

    Text* rank = nullptr;

private:
    int fullSize = 0;
    std::size_t fittedLength = 0;
};

/// What tells the three boards apart on screen.
struct BoardLook {
    const char* name;
    int block;
    bool league;
    /// The value column's heading.
    const char* valueHeading;
    /// Under the tabs, at the left of the header (the league's header is its badge instead).
    const char* caption;
};

/// Places `rect` across the top of its parent, `top` below the parent's top edge, `height` tall,
/// inset by `side` at both ends.
void TopStrip(RectTransform& rect, float top, float height, float side) {
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({-2 * side, height});
    rect.SetAnchoredPosition({0, -top});
}

/// Stretches `rect` over its parent less `top` at the top and `bottom` at the bottom.
void FillBelow(RectTransform& rect, float top, float bottom, float side) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({-2 * side, -(top + bottom)});
    rect.SetAnchoredPosition({0, (bottom - top) * 0.5f});
}

Text& Column(const UiBuilder& ui, RectTransform& parent, const char* text, Anchor anchor, float x,
             float width, Text::Anchor alignment) {
    Text& label = ui.Label(parent, text, Role::Caption, ui.theme().textSecondary, alignment);
    UiBuilder::Place(RectOf(label), anchor, {x, 0}, Vector2{width, kHeadingsHeight});
    return label;
}

/// The column headings just above the list `list`, so they hide with it; the league's prize
/// heading is returned through `prize`.
GameObject& BuildHeadings(const UiBuilder& ui, RectTransform& list, const BoardLook& look,
                          GameObject** prize) {
    RectTransform& headings = UiBuilder::Element(list, "Columns");
    TopStrip(headings, 0, kHeadingsHeight, 10);
    headings.SetPivot({0.5f, 0});
    headings.SetAnchoredPosition({0, 6});
    Column(ui, headings, "RANK", Anchor::Left, 20, 130, Text::Anchor::MiddleCenter);
    Column(ui, headings, "PILOT", Anchor::Left, 290, 400, Text::Anchor::MiddleLeft);
    if (look.league) {
        Column(ui, headings, look.valueHeading, Anchor::Right, -330, 270, Text::Anchor::MiddleRight);
        Text& prizeHeading =
            Column(ui, headings, "PRIZE", Anchor::Right, -120, 180, Text::Anchor::MiddleCenter);
        *prize = &prizeHeading.gameObject();
    } else {
        Column(ui, headings, look.valueHeading, Anchor::Right, -40, 320, Text::Anchor::MiddleRight);
    }
    return headings.gameObject();
}

/// One prepared row: the rank (a medal on the first three), the flag, the name and the value; on
/// the league also the stars' icon, the prize (gem and amount) and the passed or relegated mark.
/// The highlight behind them is what the board colours for the player's own row.
LeagueScrollItem& BuildRow(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& content,
                           const BoardLook& look, int index) {
    RectTransform& rect = ui.ListRow(content, kRowHeight);
    rect.gameObject().SetName("Row " + std::to_string(index + 1));
    auto& row = rect.gameObject().AddComponent<LeagueScrollItem>();

    Image& highlight = Art(rect, "Highlight", &sprites.Get(ui.theme().slotSelected.sprite), {100, 100});
    highlight.preserveAspect = false;
    highlight.type = Image::Type::Sliced;
    highlight.sliceBorder = ui.theme().slotSelected.border;
    highlight.color = {1, 1, 1, 0};
    RectOf(highlight).Stretch();
    row.bgImage = &highlight;

    Text& rank = ui.Label(rect, "", Role::Heading);
    UiBuilder::Place(RectOf(rank), Anchor::Left, {20, 0}, Vector2{130, 80});
    row.rankText = &rank;
    if (index == look.block + 1) {
        // The player's own rank below the list can run to seven digits on a full server.
        UiBuilder::Place(RectOf(rank), Anchor::Left, {8, 0}, Vector2{160, 80});
        rank.gameObject().AddComponent<RankFit>().rank = &rank;
    }
    if (index < 3) {
        // The first three ranks never move to another row, so their medals are part of the row.
        Image& medal = Art(rect, "Medal", &sprites.Get(kMedals[index]), {72, 72});
        UiBuilder::Place(RectOf(medal), Anchor::Left, {49, 0});
        rank.gameObject().SetActive(false);
    }

    Image& flag = Art(rect, "Flag", &sprites.Get("ui_icon_globe"), {84, 56});
    UiBuilder::Place(RectOf(flag), Anchor::Left, {175, 0});
    row.flagImage = &flag;

    Text& name = ui.Label(rect, "", Role::Body, std::nullopt, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(name), Anchor::Left, {290, 0}, Vector2{720, 80});
    row.playerNameText = &name;

    Text& value = ui.Label(rect, "", Role::Heading, std::nullopt, Text::Anchor::MiddleRight);
    row.starPointsText = &value;
    if (!look.league) {
        UiBuilder::Place(RectOf(value), Anchor::Right, {-40, 0}, Vector2{320, 80});
        return row;
    }
    UiBuilder::Place(RectOf(value), Anchor::Right, {-390, 0}, Vector2{210, 80});
    value.color = ui.theme().star;
    Image& star = Art(rect, "Star", &sprites.Get("ui_icon_star"), {48, 48});
    UiBuilder::Place(RectOf(star), Anchor::Right, {-334, 0});

    Image& gem = Art(rect, "Gem", &sprites.Get("ui_icon_gem"), {52, 52});
    UiBuilder::Place(RectOf(gem), Anchor::Right, {-236, 0});
    row.gemIcon = &gem;
    Text& prize = ui.Label(rect, "", Role::Heading, ui.theme().gem, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(prize), Anchor::Right, {-120, 0}, Vector2{110, 80});
    row.prizeText = &prize;
    Image& indicator = Art(rect, "LeagueStatus", nullptr, {72, 72});
    UiBuilder::Place(RectOf(indicator), Anchor::Right, {-30, 0});
    row.leaguePassedStatusIndicator = &indicator;
    row.EnablePrizeView(false);
    row.EnableLeaguePassedIndicator(false);
    return row;
}

/// The row between the top block and the player's own row further down: three dots, no data.
LeagueScrollItem& BuildSeparator(const UiBuilder& ui, Platform::SpriteLibrary& sprites,
                                 RectTransform& content) {
    RectTransform& rect = ui.ListRow(content, kRowHeight * 0.6f);
    rect.gameObject().SetName("Separator");
    rect.gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};
    Image& dots = Art(rect, "Dots", &sprites.Get("ui_row_separator"), {600, 40});
    UiBuilder::Place(RectOf(dots), Anchor::Center);
    return rect.gameObject().AddComponent<LeagueScrollItem>();
}

/// The reason a board shows instead of its list: a picture over a line of text.
struct Reason {
    GameObject& object;
    Image& icon;
    Text& text;
};

Reason BuildReason(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& panel,
                   const char* icon, const char* text) {
    RectTransform& well = ui.Panel(panel, {100, 100}, true);
    well.gameObject().SetName("ErrorBg");
    FillBelow(well, kHeaderHeight, 10, kSideMargin);
    Image& picture = Art(well, "ReasonIcon", &sprites.Get(icon), {160, 160});
    UiBuilder::Place(RectOf(picture), Anchor::Center, {0, 80});
    // One line: the longest reason fits the narrowest panel, and wrapped lines lose the centring.
    Text& line = ui.Label(well, text, Role::Heading);
    UiBuilder::Place(RectOf(line), Anchor::Center, {0, -70}, Vector2{1600, 100});
    well.gameObject().SetActive(false);
    return {well.gameObject(), picture, line};
}

/// The league's badge and division at the left of its header.
void BuildLeagueHeader(const UiBuilder& ui, RectTransform& header, LeaderboardPanelsController& tabs) {
    auto& info = header.gameObject().AddComponent<LeagueHeader>();
    Image& badge = Art(header, "LeagueBadge", nullptr, {110, 110});
    UiBuilder::Place(RectOf(badge), Anchor::Left, {10, 0});
    info.badge = &badge;
    Text& league =
        ui.Label(header, "GALAXY COMPETITION", Role::Heading, ui.theme().accent, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(league), Anchor::Left, {kTitleAfterBadge, 22}, Vector2{900, 64});
    info.leagueText = &league;
    Text& division = ui.Label(header, "", Role::Body, ui.theme().textSecondary, Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(division), Anchor::Left, {kTitleAfterBadge, -30}, Vector2{900, 50});
    info.divisionText = &division;
    tabs.leagueInfoText = &division;
}

/// One tab's panel: its header, column headings, list of prepared rows and the reason shown
/// instead of the list. Returns the board, wired to the tabs.
template <class Board>
Board& BuildBoard(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& boards,
                  LeaderboardPanelsController& tabs, const BoardLook& look) {
    RectTransform& panel = UiBuilder::Element(boards, look.name);
    panel.Stretch();
    auto& board = panel.gameObject().AddComponent<Board>();
    board.leaderboardPanelsController = &tabs;

    RectTransform& header = UiBuilder::Element(panel, "Header");
    TopStrip(header, 0, kHeaderHeight, kSideMargin);
    if (look.league) {
        BuildLeagueHeader(ui, header, tabs);
    } else {
        Text& caption =
            ui.Label(header, look.caption, Role::Heading, ui.theme().accent, Text::Anchor::MiddleLeft);
        UiBuilder::Place(RectOf(caption), Anchor::Left, {10, 0}, Vector2{1000, 80});
    }

    RectTransform& content = ui.List(panel, {100, 100});
    RectTransform& list = UiBuilder::ParentOf(content, 2);
    FillBelow(list, kHeaderHeight + kHeadingsHeight + 6, 10, kSideMargin);
    GameObject* prizeHeading = nullptr;
    GameObject& headings = BuildHeadings(ui, list, look, &prizeHeading);
    for (int i = 0; i < look.block; ++i) {
        board.scrollItems.push_back(&BuildRow(ui, sprites, content, look, i));
    }
    board.scrollItems.push_back(&BuildSeparator(ui, sprites, content));
    board.scrollItems.push_back(&BuildRow(ui, sprites, content, look, look.block + 1));
    // Nothing shows until the first fill says how many rows there are.
    for (LeagueScrollItem* row : board.scrollItems) {
        row->gameObject().SetActive(false);
    }

    if constexpr (std::is_same_v<Board, NS_Core::LeagueBackLeaderboard>) {
        Reason reason =
            BuildReason(ui, sprites, panel, "ui_icon_lock", NS_Core::LeagueBackLeaderboard::kComingSoonText);
        board.errorBg = &reason.object;
        board.comingSoonIcon = &reason.icon;
        board.comingSoonText = &reason.text;
        board.lockSprite = &sprites.Get("ui_icon_lock");
        board.warningSprite = &sprites.Get("ui_icon_offline");
        board.columns = &headings;
        board.prizeColumnText = prizeHeading;
    } else {
        board.errorBg = &BuildReason(ui, sprites, panel, "ui_icon_offline", "PLEASE SIGN IN").object;
    }
    return board;
}

} // namespace

LeaderboardScreen BuildLeaderboardPanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent,
                                        GameObject* countryScreen) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    RectTransform& root = UiBuilder::Element(parent, "LeaderboardScreen");
    root.Stretch();
    // Switched off while it is built, so the tabs wake once, with every panel in place.
    const bool wasActive = root.gameObject().activeSelf();
    root.gameObject().SetActive(false);
    auto& tabs = root.gameObject().AddComponent<LeaderboardPanelsController>();

    std::vector<Button*> tabButtons =
        ui.Tabs(root, {"GALAXY COMPETITION", "GLOBAL", "COUNTRY"}, {560, kTabHeight}, 0);
    UiBuilder::Place(UiBuilder::ParentOf(*tabButtons.front()), Anchor::Top, {0, -10});
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        Button& tab = *tabButtons[i];
        // The tabs' pictures are the controller's to change, and only once it accepts a click.
        tab.RemoveAllListeners();
        tab.AddListener([&tabs, i] { tabs.OnClickTabButton(static_cast<int>(i)); });
        if (Text* label = tab.gameObject().GetComponentInChildren<Text>(true)) {
            label->color = ui.theme().text;
        }
        tabs.buttonImages.push_back(tab.gameObject().GetComponent<Image>());
        tabs.buttons.push_back(&tab);
    }

    RectTransform& boards = UiBuilder::Element(root, "Boards");
    FillBelow(boards, kBoardsTop, 0, 0);
    const BoardLook league{"LeaguePanel", kLeagueBlock, true, "STARS", ""};
    const BoardLook global{"GlobalPanel", kDistanceBlock, false, "METERS", "THE BEST PILOTS OF THE GALAXY"};
    const BoardLook country{"CountryPanel", kDistanceBlock, false, "METERS",
                            "THE BEST PILOTS OF YOUR COUNTRY"};
    tabs.panels.push_back(
        &BuildBoard<NS_Core::LeagueBackLeaderboard>(ui, sprites, boards, tabs, league).gameObject());
    tabs.panels.push_back(
        &BuildBoard<NS_Core::GlobalBackLeaderboard>(ui, sprites, boards, tabs, global).gameObject());
    tabs.panels.push_back(
        &BuildBoard<NS_Core::CountryBackLeaderboard>(ui, sprites, boards, tabs, country).gameObject());
    // Only the open tab's board may wake and fetch.
    for (GameObject* panel : tabs.panels) {
        panel->SetActive(false);
    }

    if (countryScreen != nullptr) {
        Button& change =
            ui.IconTextButton(root, "ui_icon_globe", "CHANGE COUNTRY", {500, 100}, Style::Secondary);
        change.gameObject().SetName("ChangeCountryButton");
        UiBuilder::Place(RectOf(change), Anchor::TopRight, {-kSideMargin - 10, -kBoardsTop - 10});
        change.AddListener([&tabs] { tabs.OnClickChangeCountryButton(); });
        tabs.changeCountryButton = &change;
        tabs.countryPanelGob = countryScreen;
        tabs.countrySettingsPanel =
            countryScreen->GetComponentInChildren<NS_Core::CountrySettingsPanel>(true);
        change.gameObject().SetActive(false);
    }

    root.gameObject().SetActive(wasActive);
    return {root.gameObject(), tabs};
}

} // namespace QuorvexAstronaut::Scene
