/*
 * Builds the main menu under one canvas: a bar of five tabs, a panel for each, and the notice,
 * prompt and settings window that can lie over them. BuildMainMenu makes the bar first, then the
 * panels, and passes the shared MenuPanels object to the parts that switch tabs or open the gem
 * prompt. The builders store pointers to their objects in components and wire the buttons to those
 * components' methods, which do the work at run time. Tabs and panels are matched by their
 * position in two lists, so both must be filled in the same order.
 */
#include "scene/MainMenuScreen.h"

#include "backend/ConnectAgainButton.h"
#include "core/CanvasObjects.h"
#include "core/SettingsMenu.h"
#include "core/StackItemsButton.h"
#include "meta/AchievementPanel.h"
#include "meta/AlbumPanel.h"
#include "meta/CurrentBalanceView.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "meta/ItemPanel.h"
#include "meta/BuyGemsPanel.h"
#include "meta/SkinPanel.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AchievementsScreen.h"
#include "scene/AlbumScreen.h"
#include "scene/CountryScreen.h"
#include "scene/DailyRewardsScreen.h"
#include "scene/LeaderboardScreen.h"
#include "scene/ScreenParts.h"
#include "scene/SkinsScreen.h"
#include "scene/StoreScreen.h"
#include "scene/UpgradesScreen.h"
#include "ui/FlexibleGridLayout.h"
#include "ui/MenuPanels.h"
#include "ui/MyCharacterPanels.h"
#include "ui/ProfilePanel.h"
#include "ui/SafeArea.h"

#include <array>
#include <string>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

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

constexpr Color kMenuDim{0.02f, 0.03f, 0.1f, 0.9f};
constexpr Color kSettingsDim{0.02f, 0.03f, 0.1f, 0.7f};
constexpr Color kGold{1.0f, 0.85f, 0.23f, 1};
constexpr float kBarHeight = 170;
constexpr Vector2 kTabSize{236, 136};
/// Above every screen and the advertisement cards: a purchase is asked for from any of them.
constexpr int kPurchasesOrder = 75;

/// What the builders of one menu share.
struct Menu {
    // Lives on BuildMainMenu's stack and is gone once that returns: the helpers may use it while
    // they build, but no listener may capture it.
    Platform::Scene& scene;
    const UiBuilder& ui;
    Platform::SpriteLibrary& sprites;
};

/// A tab of the bar: its icon over its caption, the glow under it while it is the shown tab, and
/// (for the achievements) the dot that says something can be claimed.
struct Tab {
    Button& button;
    GameObject& glow;
    Image& dot;
};

// Builds one tab, with x counted from the middle of the bar. The glow is a sibling of the button
// and not its child, so it can lie behind the button and be switched separately. Each tab gets a
// dot, switched off, but BuildMainMenu hands on only the achievements tab's.
Tab BuildTab(Menu& m, RectTransform& bar, const char* icon, const char* caption, float x) {
    // The glow goes in first so that it lies behind the button's face.
    RectTransform& glow =
        UiBuilder::Element(bar, std::string("Glow ") + caption, {kTabSize.x + 24, kTabSize.y + 24});
    // The glow is 260 by 160 and starts 6 above the bar's lower edge; the 236 by 136 button starts
    // at 18. That leaves a rim of 12 on each side, and the glow's top, at 166, still fits the
    // bar's 170.
    UiBuilder::Place(glow, Anchor::Bottom, {x, 6});
    auto& face = glow.gameObject().AddComponent<Image>(&m.sprites.Get("ui_tab_active"));
    face.type = Image::Type::Sliced;
    face.raycastTarget = false;
    Image& bar2 = Art(glow, "Bar", &m.sprites.Get("ui_tab_glow"), {kTabSize.x + 40, 24});
    UiBuilder::Place(RectOf(bar2), Anchor::Bottom, {0, -8});

    Button& button = m.ui.IconButton(bar, icon, kTabSize, Style::Secondary);
    button.gameObject().SetName(std::string("Tab ") + caption);
    UiBuilder::Place(RectOf(button), Anchor::Bottom, {x, 18});
    // The icon moves up to make room for the caption under it.
    const Platform::Transform& faceTransform = button.gameObject().transform();
    for (int i = 0; i < faceTransform.childCount(); ++i) {
        GameObject& child = faceTransform.GetChild(i)->gameObject();
        // Found by name, so this depends on IconButton calling its picture "Icon"; under another
        // name it would not be moved. Counted from the button's top, the icon then takes 10 to 86
        // and the caption 90 to 126 of the 136.
        if (child.name() == "Icon") {
            UiBuilder::Place(*child.GetComponent<RectTransform>(), Anchor::Top, {0, -10}, Vector2{76, 76});
        }
    }
    Text& label = m.ui.Label(RectOf(button), caption, Role::Caption);
    UiBuilder::Place(RectOf(label), Anchor::Bottom, {0, 10}, Vector2{kTabSize.x - 16, 36});
    label.bold = true;
    // Small enough for the longest caption to fit the tab.
    label.fontSize = 25;

    Image& dot = Art(RectOf(button), "NotificationDot", &m.sprites.Get("ui_notification_dot"), {40, 40});
    UiBuilder::Place(RectOf(dot), Anchor::TopRight, {-10, -8});
    dot.gameObject().SetActive(false);
    return {button, glow.gameObject(), dot};
}

/// A panel of the menu: the whole content area, empty.
RectTransform& PanelArea(RectTransform& parent, const char* name) {
    RectTransform& panel = UiBuilder::Element(parent, name);
    panel.Stretch();
    return panel;
}

/// The gem store's three packs with their buy buttons, and the purchases' own objects (the
/// controller, the failure pop-up and the test store's dialog) over every screen.
void BuildStorePacks(Menu& m, RectTransform& panel) {
    BuildStorePanel(m.scene, m.ui, panel);
    BuildPurchases(m.scene, m.ui, kPurchasesOrder);
}

/// The player's totals: stars, gems and the best distance.
void BuildProfile(Menu& m, RectTransform& parent) {
    RectTransform& card = m.ui.Panel(parent, {560, 0});
    card.gameObject().SetName("ProfilePanel");
    // The card keeps its width and takes the panel's whole height.
    card.SetAnchors({0, 0}, {0, 1});
    card.SetPivot({0, 0.5f});
    // Both horizontal anchors are 0, so 560 is the real width. The vertical ones run from 0 to 1,
    // so -20 is taken off the panel's height: 800 gives 780, with 10 free at each end.
    card.SetSizeDelta({560, -20});
    card.SetAnchoredPosition({0, 0});
    Image& helmet = Art(card, "Helmet", &m.sprites.Get("ui_icon_profile"), {150, 150});
    UiBuilder::Place(RectOf(helmet), Anchor::Top, {0, -40});
    Text& title = m.ui.Label(card, "PROFILE", Role::Heading);
    UiBuilder::Place(RectOf(title), Anchor::Top, {0, -200}, Vector2{480, 70});

    auto& profile = card.gameObject().AddComponent<NS_Core::ProfilePanel>();
    struct Row {
        const char* icon;
        const char* caption;
        // Names a member of ProfilePanel rather than a label: the loop makes the label and then
        // stores it in the member its row points to. A new total therefore needs a row here and a
        // field there.
        Text* NS_Core::ProfilePanel::*field;
    };
    const Row rows[] = {
        {"ui_icon_star", "STARS", &NS_Core::ProfilePanel::starsCollected},
        {"ui_icon_gem", "GEMS", &NS_Core::ProfilePanel::honorPointsCollected},
        {"ui_icon_trophy", "BEST DISTANCE", &NS_Core::ProfilePanel::metersPassed},
    };
    float y = -300;
    for (const Row& row : rows) {
        RectTransform& line = UiBuilder::Element(card, row.caption, {480, 110});
        UiBuilder::Place(line, Anchor::Top, {0, y});
        Image& icon = Art(line, "Icon", &m.sprites.Get(row.icon), {80, 80});
        UiBuilder::Place(RectOf(icon), Anchor::Left, {0, 0});
        Text& caption = m.ui.Label(line, row.caption, Role::Caption, std::nullopt, Text::Anchor::MiddleLeft);
        UiBuilder::Place(RectOf(caption), Anchor::TopLeft, {100, -4}, Vector2{380, 40});
        Text& value = m.ui.Label(line, "0", Role::Heading, std::nullopt, Text::Anchor::MiddleLeft);
        UiBuilder::Place(RectOf(value), Anchor::BottomLeft, {100, 0}, Vector2{380, 64});
        profile.*row.field = &value;
        // The rows hang at -300, -430 and -560; each is 110 high, which leaves 20 between them.
        y -= 130;
    }
}

/// The character area's three pages, each an empty panel for its list.
struct CharacterPages {
    RectTransform& crew;
    RectTransform& upgrades;
    RectTransform& album;
};

/// The ship tab: the profile on the left, the character's own tabs (crew, upgrades, album) on
/// the right.
CharacterPages BuildShipPanel(Menu& m, RectTransform& panel) {
    BuildProfile(m, panel);
    RectTransform& area = UiBuilder::Element(panel, "Character");
    area.SetAnchors({0, 0}, {1, 1});
    area.SetPivot({0.5f, 0.5f});
    // Right of the profile card, with a gap.
    area.SetSizeDelta({-600, 0});
    // The area is 600 narrower than the panel and its middle moves 300 to the right, so the whole
    // 600 comes off the left. In a panel 1800 wide it runs from 600 to 1800, 40 clear of the 560
    // wide card.
    area.SetAnchoredPosition({300, 0});

    auto& tabs = area.gameObject().AddComponent<NS_Core::MyCharacterPanels>();
    tabs.selectedButtonSprite = &m.sprites.Get("ui_tab_active");
    tabs.defaultButtonSprite = &m.sprites.Get("ui_tab");
    RectTransform& pages = UiBuilder::Element(area, "Pages");
    pages.Stretch();
    // Takes 140 off the top alone: the height shrinks by 140 and the middle drops by half of that.
    // The buttons use 10 to 120 of this strip, so 20 stay free above the pages.
    pages.SetSizeDelta({0, -140});
    pages.SetAnchoredPosition({0, -70});

    struct Page {
        const char* caption;
        const char* icon;
    };
    const Page pageList[] = {
        {"CREW", "ui_icon_skins"}, {"UPGRADES", "ui_icon_upgrades"}, {"ALBUM", "ui_icon_album"}};
    std::vector<RectTransform*> contents;
    float x = -360;
    int index = 0;
    for (const Page& page : pageList) {
        Button& button = m.ui.IconTextButton(area, page.icon, page.caption, {340, 110}, Style::Secondary);
        button.gameObject().SetName(std::string("CharacterTab ") + page.caption);
        UiBuilder::Place(RectOf(button), Anchor::Top, {x, -10});
        tabs.buttonImages.push_back(button.gameObject().GetComponent<Image>());
        // The index is copied because the listener runs long after the loop has moved on; by
        // reference it would not keep this tab's number. It has to match the places of the
        // button's image in buttonImages and of the page in panels.
        button.AddListener([&tabs, index] { tabs.OnClickTabButton(index); });

        RectTransform& content = m.ui.Panel(pages, {0, 0}, true);
        content.Stretch();
        content.gameObject().SetName(std::string(page.caption) + "Page");
        tabs.panels.push_back(&content.gameObject());
        contents.push_back(&content);
        x += 360;
        ++index;
    }
    // Taken by position in pageList: crew, upgrades, album. Reordering that list without changing
    // this line would put a list on the wrong page.
    return {*contents[0], *contents[1], *contents[2]};
}

/// The notice shown in place of a panel that needs the backend while the player is not signed
/// in, with the way to sign in again.
GameObject& BuildOfflineNotice(Menu& m, RectTransform& parent) {
    RectTransform& notice = m.ui.Panel(parent, {1100, 600});
    notice.gameObject().SetName("OfflineNotice");
    UiBuilder::Place(notice, Anchor::Center, {0, 0});
    Image& cloud = Art(notice, "Icon", &m.sprites.Get("ui_icon_offline"), {140, 140});
    UiBuilder::Place(RectOf(cloud), Anchor::Top, {0, -40});
    Text& title = m.ui.Label(notice, "YOU ARE OFFLINE", Role::Heading);
    UiBuilder::Place(RectOf(title), Anchor::Top, {0, -190}, Vector2{1000, 70});
    Text& line = m.ui.Label(
        notice, "Sign in to see this. Your runs still count: what you earn is sent once you are back.",
        Role::Body);
    line.wrap = true;
    UiBuilder::Place(RectOf(line), Anchor::Top, {0, -270}, Vector2{960, 160});
    Button& signIn =
        m.ui.IconTextButton(notice, "ui_icon_user", NS_Core::NS_Buttons::ConnectAgainButton::kSignedOut,
                            {560, 120}, Style::Positive);
    signIn.gameObject().SetName("OfflineSignInButton");
    UiBuilder::Place(RectOf(signIn), Anchor::Bottom, {0, 40});
    auto& connect = signIn.gameObject().AddComponent<NS_Core::NS_Buttons::ConnectAgainButton>();
    // IconTextButton makes the label itself and returns only the button, so the label is looked up
    // beneath it. The sign-in row in the settings has a component of its own, set up in the same
    // way.
    connect.statusText = signIn.gameObject().GetComponentInChildren<Text>(true);
    connect.button = &signIn;
    signIn.AddListener([&connect] { connect.OnClickConnectAgainButton(); });
    notice.gameObject().SetActive(false);
    return notice.gameObject();
}

/// The prompt shown when the player cannot afford something in the menu: the way to the store.
GameObject& BuildBuyGemsPrompt(Menu& m, RectTransform& root, NS_Core::MenuPanels& tabs) {
    // Hangs on the root and not on the area of the panels, so that it covers the tab bar too.
    RectTransform& overlay = UiBuilder::Element(root, "BuyGemsPrompt");
    overlay.Stretch();
    Dimmer(overlay, kSettingsDim);
    RectTransform& window = m.ui.Panel(overlay, {900, 620});
    UiBuilder::Place(window, Anchor::Center, {});
    Image& gem = Art(window, "Gem", &m.sprites.Get("ui_icon_gem"), {130, 130});
    UiBuilder::Place(RectOf(gem), Anchor::Top, {0, -40});
    Text& title = m.ui.Label(window, "NOT ENOUGH GEMS", Role::Heading, kGold);
    UiBuilder::Place(RectOf(title), Anchor::Top, {0, -185}, Vector2{800, 70});
    Text& line =
        m.ui.Label(window, "Get more gems in the store, or earn them in runs and achievements.", Role::Body);
    line.wrap = true;
    UiBuilder::Place(RectOf(line), Anchor::Top, {0, -260}, Vector2{800, 160});
    GameObject& prompt = overlay.gameObject();
    // The component sits on the overlay itself and is given both the overlay and the window inside
    // it. The panels object and the store's tab index are there for the button that leads to the
    // store.
    auto& buyGems = prompt.AddComponent<NS_Core::BuyGemsPanelMainMenu>();
    buyGems.buyGemsPanel = &prompt;
    buyGems.buyGemsChildPanel = &window.gameObject();
    buyGems.menuPanels = &tabs;
    buyGems.storeTab = kStoreTab;
    Button& store = m.ui.IconTextButton(window, "ui_icon_store", "GO TO STORE", {420, 120}, Style::Positive);
    store.gameObject().SetName("BuyGemsStoreButton");
    // Off centre because the two buttons differ in width: this one spans -330 to 90 and the other
    // 130 to 330, so they are 40 apart and centred as a pair.
    UiBuilder::Place(RectOf(store), Anchor::Bottom, {-120, 40});
    store.AddListener([&buyGems] { buyGems.OnClickBuyGems(); });
    Button& later = m.ui.TextButton(window, "LATER", {200, 120}, Style::Secondary);
    later.gameObject().SetName("BuyGemsLaterButton");
    UiBuilder::Place(RectOf(later), Anchor::Bottom, {230, 40});
    later.AddListener([&buyGems] { buyGems.OnClickCancelButton(); });
    prompt.SetActive(false);
    return prompt;
}

/// The settings window over the menu: the sound and vibration switches, the item stack switch
/// and the sign-in row.
GameObject& BuildSettings(Menu& m, RectTransform& root, GameObject* itemStack) {
    RectTransform& overlay = UiBuilder::Element(root, "SettingsOverlay");
    overlay.Stretch();
    Dimmer(overlay, kSettingsDim);
    RectTransform& settings = m.ui.Panel(overlay, {900, 960});
    settings.gameObject().SetName("SettingsPanel");
    UiBuilder::Place(settings, Anchor::Center, {0, 0});
    Text& heading = m.ui.Label(settings, "SETTINGS", Role::Heading);
    UiBuilder::Place(RectOf(heading), Anchor::Top, {0, -45}, Vector2{600, 90});
    Button& close = m.ui.IconButton(settings, "ui_icon_close", {110, 110}, Style::Negative);
    close.gameObject().SetName("CloseSettingsButton");
    UiBuilder::Place(RectOf(close), Anchor::TopRight, {-25, -25});
    GameObject& window = overlay.gameObject();
    // Switches off the whole overlay and not just the panel, so that the dimming goes too.
    close.AddListener([&window] { window.SetActive(false); });

    auto& menu = settings.gameObject().AddComponent<NS_Core::SettingsMenu>();
    // A slot stays null until a row claims it. At most three rows do, so at least one of the four
    // is still null afterwards, and code that walks them has to allow for that.
    menu.fillImages = {nullptr, nullptr, nullptr, nullptr};
    struct Row {
        const char* label;
        const char* icon;
        std::size_t fill;
        // Null marks a row that SettingsMenu does not handle; its fill index is then not read.
        void (NS_Core::SettingsMenu::*press)();
    };
    const Row rows[] = {
        {"Music", "ui_icon_music_on", NS_Core::SettingsMenu::kMusicFill,
         &NS_Core::SettingsMenu::OnClickMusicButton},
        {"Sound", "ui_icon_sound_on", NS_Core::SettingsMenu::kSoundFill,
         &NS_Core::SettingsMenu::OnClickAudioClick},
        {"Vibration", "ui_icon_vibration_on", NS_Core::SettingsMenu::kVibrationFill,
         &NS_Core::SettingsMenu::OnClickVibrationButton},
        {"Item stack", "ui_icon_item_stack", 0, nullptr},
    };
    float y = 220;
    for (const Row& row : rows) {
        Button& button = m.ui.IconTextButton(settings, row.icon, row.label, {720, 120}, Style::Secondary);
        button.gameObject().SetName(std::string(row.label) + "Switch");
        UiBuilder::Place(RectOf(button), Anchor::Center, {0, y});
        // The switch's box at the right end: filled while the setting is on.
        RectTransform& box = UiBuilder::Element(RectOf(button), "Box", {76, 76});
        UiBuilder::Place(box, Anchor::Right, {-30, 0});
        auto& frame = box.gameObject().AddComponent<Image>(&m.sprites.Get("ui_slot"));
        frame.raycastTarget = false;
        Image& fill = Art(box, "Fill", &m.sprites.Get("ui_icon_check"), {56, 56});
        UiBuilder::Place(RectOf(fill), Anchor::Center, {});
        if (row.press != nullptr) {
            menu.fillImages[row.fill] = &fill;
            // Copied out of the row because the table ends with this function, while the listener
            // stays with the button.
            const auto press = row.press;
            button.AddListener([&menu, press] { (menu.*press)(); });
        } else {
            // The item stack has a component of its own. It gets the check mark as an object to
            // switch, and the item stack just as the caller passed it, null included.
            auto& stackSwitch = button.gameObject().AddComponent<NS_Core::StackItemsButton>();
            stackSwitch.stackButtons = itemStack;
            stackSwitch.squareImageGob = &fill.gameObject();
            button.AddListener([&stackSwitch] { stackSwitch.OnClick(); });
        }
        y -= 140;
    }
    // The sign-in row: its label says whether the player is signed in; pressing it signs in again.
    Button& account =
        m.ui.IconTextButton(settings, "ui_icon_user", NS_Core::NS_Buttons::ConnectAgainButton::kSignedOut,
                            {720, 120}, Style::Secondary);
    account.gameObject().SetName("ConnectAgainButton");
    // The four rows above sit at 220, 80, -60 and -200, so y is -340 here. A fifth row would push
    // this one to -480, the lower edge of the 960 high window, leaving half of it outside.
    UiBuilder::Place(RectOf(account), Anchor::Center, {0, y});
    auto& connect = account.gameObject().AddComponent<NS_Core::NS_Buttons::ConnectAgainButton>();
    connect.statusText = account.gameObject().GetComponentInChildren<Text>(true);
    connect.button = &account;
    account.AddListener([&connect] { connect.OnClickConnectAgainButton(); });
    window.SetActive(false);
    return window;
}

} // namespace

MainMenuScreen BuildMainMenu(Platform::Scene& scene, const UiBuilder& ui, NS_Core::CanvasObjects& canvases,
                             GameObject* itemStack, int sortingOrder) {
    Menu m{scene, ui, Platform::RenderWorld::Of(scene.engine()).sprites()};
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "MainMenuCanvas", sortingOrder);
    Dimmer(canvas.rect(), kMenuDim);
    // Everything but the backdrop keeps clear of notches and rounded corners.
    RectTransform& root = UiBuilder::Element(canvas.rect(), "SafeArea");
    root.Stretch();
    root.gameObject().AddComponent<NS_Core::SafeArea>();

    // The tab bar along the top, over the whole width.
    RectTransform& bar = UiBuilder::Element(root, "MenuButtons");
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetSizeDelta({0, kBarHeight});
    bar.SetAnchoredPosition({0, 0});
    RectTransform& gems = ui.Counter(bar, "ui_icon_gem", "0");
    UiBuilder::Place(gems, Anchor::Left, {40, 0});
    // Dereferenced at once, so the counter must contain a label. This one text is shared by the
    // achievements panel, the balance view and the caller.
    Text& gemText = *gems.gameObject().GetComponentInChildren<Text>(true);
    Button& close = ui.IconButton(bar, "ui_icon_close", {120, 120}, Style::Negative);
    close.gameObject().SetName("CloseMenuButton");
    UiBuilder::Place(RectOf(close), Anchor::Right, {-40, 0});
    Button& gear = ui.IconButton(bar, "ui_icon_settings", {120, 120});
    gear.gameObject().SetName("SettingsButton");
    UiBuilder::Place(RectOf(gear), Anchor::Right, {-180, 0});

    // The panels under the bar.
    RectTransform& area = UiBuilder::Element(root, "MenuPanels");
    area.Stretch();
    area.SetSizeDelta({-80, -(kBarHeight + 40)});
    // Under a root 1080 high the panels get 870 and their middle drops by 90: they run from 195 to
    // 1065 counted from the top, 25 below the bar and 15 above the bottom edge.
    area.SetAnchoredPosition({0, -(kBarHeight + 10) * 0.5f});
    auto& tabs = area.gameObject().AddComponent<NS_Core::MenuPanels>();

    struct TabInfo {
        const char* icon;
        const char* caption;
    };
    // The position in this list is the tab's index. kAchievementsTab, kStoreTab and the order in
    // which the panels are pushed further down all have to agree with it.
    const std::array<TabInfo, 5> tabList{{
        {"ui_icon_ship", "SHIP"},
        {"ui_icon_achievements", "ACHIEVEMENTS"},
        {"ui_icon_daily", "DAILY"},
        {"ui_icon_leaderboard", "LEADERBOARDS"},
        {"ui_icon_store", "STORE"},
    }};
    const float step = kTabSize.x + 16;
    for (std::size_t i = 0; i < tabList.size(); ++i) {
        // Subtracting 2 centres five tabs: with a step of 252 they stand at -504, -252, 0, 252 and
        // 504. Another number of tabs needs another middle, 2.5 for six.
        const float x = (static_cast<float>(i) - 2.0f) * step;
        Tab tab = BuildTab(m, bar, tabList[i].icon, tabList[i].caption, x);
        tabs.glowObjects.push_back(&tab.glow);
        const int index = static_cast<int>(i);
        tab.button.AddListener([&tabs, index] { tabs.OnClickTabButton(index); });
        if (index == kAchievementsTab) {
            // Tab holds references, so this is the address of the image in the scene and not of
            // the local tab, which is gone at the end of this pass. The same goes for the glow
            // above.
            tabs.achievementNotificationImage = &tab.dot;
        }
    }

    RectTransform& ship = PanelArea(area, "ShipPanel");
    const CharacterPages pages = BuildShipPanel(m, ship);
    // Each list opens the buy-gems prompt when the player cannot afford what they picked.
    BuildSkinsPanel(scene, ui, pages.crew).menuPanels = &tabs;
    BuildUpgradesPanel(scene, ui, pages.upgrades).menuPanels = &tabs;
    // The prompt is made near the end of this function, so this callback may run only once the
    // menu is complete.
    BuildAlbumPanel(scene, ui, pages.album).openBuyGemsPanel = [&tabs] { tabs.OpenBuyGemsPanelMainMenu(); };
    tabs.panels.push_back(&ship.gameObject());

    RectTransform& achievements = PanelArea(area, "AchievementsPanel");
    AchievementsScreen achievementScreen = BuildAchievementsPanel(scene, ui, achievements, sortingOrder + 2);
    // Read back from tabs, so the loop that builds the tabs must have run before this. Both
    // objects then share the one dot.
    achievementScreen.panel.achievementNotificationImage = tabs.achievementNotificationImage;
    achievementScreen.panel.gemMainMenuCurrencyViewText = &gemText;
    achievementScreen.panel.gemMainMenuCurrencyViewImage =
        gems.gameObject().GetComponentInChildren<Image>(true);
    tabs.panels.push_back(&achievements.gameObject());

    RectTransform& daily = PanelArea(area, "DailyRewardsPanel");
    NS_Core::DailyRewardsHomeScreen& rewards = BuildDailyRewardsPanel(scene, ui, daily);
    // The reward's flight lands on the tab bar's gem balance.
    auto& balance = gems.gameObject().AddComponent<NS_Core::CurrentBalanceView>();
    balance.gems = &gemText;
    rewards.currentBalanceView = &balance;
    // The home screen's daily rewards button opens the menu on this tab.
    rewards.contentCanvas = &canvas.gameObject();
    tabs.panels.push_back(&daily.gameObject());

    // The country settings open over the leaderboards, from their change-country button.
    CountryScreen country = BuildCountryScreen(scene, ui, sortingOrder + 1);
    RectTransform& boards = PanelArea(area, "LeaderboardsPanel");
    BuildLeaderboardPanel(scene, ui, boards, &country.canvas);
    tabs.panels.push_back(&boards.gameObject());

    RectTransform& store = PanelArea(area, "StorePanel");
    BuildStorePacks(m, store);
    tabs.panels.push_back(&store.gameObject());

    // Added after the panels in the same area, so it draws over whichever of them is on.
    tabs.offlineInfoPreview = &BuildOfflineNotice(m, area);
    tabs.buyGemsPanelMainMenu = &BuildBuyGemsPrompt(m, root, tabs);
    // Made after the prompt under the same parent, so the settings window lies in front if both
    // are on.
    GameObject& settings = BuildSettings(m, root, itemStack);
    gear.AddListener([&settings] { settings.SetActive(true); });
    close.AddListener([&tabs] { tabs.OnClickCloseMainMenu(); });
    // Back closes the settings window first, then the menu.
    Platform::EventSystem::Of(scene.engine()).SetBackAction(canvas, [&settings, &tabs] {
        if (settings.activeSelf()) {
            settings.SetActive(false);
        } else if (tabs.buyGemsPanelMainMenu->activeSelf()) {
            tabs.buyGemsPanelMainMenu->SetActive(false);
        } else {
            tabs.OnClickCloseMainMenu();
        }
    });

    canvases.mainMenuCanvas = &canvas.gameObject();
    canvases.menuButtons = &bar.gameObject();
    // The menu starts closed. This switches the canvas as a whole; the parts inside keep their own
    // switches.
    canvas.gameObject().SetActive(false);
    return {tabs, settings, gemText, rewards};
}

} // namespace QuorvexAstronaut::Scene
