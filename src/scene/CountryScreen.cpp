/*
 * Builds the screen where the player searches for a country, picks it and confirms the change. The
 * shorter BuildCountryScreen loads the tuning and passes it to the longer one, which creates the
 * two controllers, then the hidden canvas with its CountrySettingsPanel. BuildRow and BuildWarning
 * add the list rows and the confirmation, and store their widgets in that panel. Presses reach the
 * panel directly, or through the row's CountryScrollItem.
 */
#include "scene/CountryScreen.h"

#include "backend/BackCountriesInfoJson.h"
#include "backend/CountryController.h"
#include "meta/CountryScrollItem.h"
#include "meta/CountrySettingsPanel.h"
#include "meta/LeaderboardsController.h"
#include "platform/json/Tuning.h"
#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <string>

namespace QuorvexAstronaut::Scene {

// Names the fields the tuning loader fills; a new field of CountriesTuning has to be listed here
// as well to be read from the file.
PLATFORM_JSON_FIELDS(CountriesTuning, rows, countries)

namespace {

using NS_Core::CountryScrollItem;
using NS_Core::CountrySettingsPanel;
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

constexpr Color kBackdrop{0.02f, 0.03f, 0.1f, 0.8f};
constexpr Color kNotice{1.0f, 0.85f, 0.23f, 1};
constexpr float kRowHeight = 100;

/// A pressable list row: the flag, the name and the check box at the right end, whose mark the
/// row shows while its country is the one picked. Keys and controllers see it selected by the
/// accent bar at its left edge.
CountryScrollItem& BuildRow(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& content,
                            CountrySettingsPanel& panel) {
    RectTransform& rect = ui.ListRow(content, kRowHeight);
    rect.gameObject().SetName("CountryRow");
    // The row's own background becomes the button's graphic, so the whole row reacts to a press.
    auto& button = rect.gameObject().AddComponent<Button>();
    button.targetGraphic = rect.gameObject().GetComponent<Image>();
    button.colors = ui.theme().buttonColors;

    // Flag and name start empty; the row component gets their pointers below to fill them with a
    // country.
    Image& flag = Art(rect, "Flag", nullptr, {96, 64});
    UiBuilder::Place(RectOf(flag), Anchor::Left, {28, 0});
    Text& name = ui.Label(rect, "", Role::Body, std::nullopt, Text::Anchor::MiddleLeft);
    // The flag ends at 28 + 96 = 124, so the name starts 26 units after it.
    UiBuilder::Place(RectOf(name), Anchor::Left, {150, 0}, Vector2{440, 80});
    RectTransform& box = UiBuilder::Element(rect, "Box", {68, 68});
    UiBuilder::Place(box, Anchor::Right, {-24, 0});
    auto& frame = box.gameObject().AddComponent<Image>(&sprites.Get("ui_slot"));
    frame.raycastTarget = false;
    Image& mark = Art(box, "Fill", &sprites.Get("ui_icon_check"), {50, 50});
    UiBuilder::Place(RectOf(mark), Anchor::Center);

    // Stands between 6 and 16 units from the left edge, clear of the flag at 28, with 10 units
    // free above and below. It stays off until the look below shows it for the selected row.
    RectTransform& focus = UiBuilder::Element(rect, "FocusBar", {10, kRowHeight - 20});
    UiBuilder::Place(focus, Anchor::Left, {6, 0});
    auto& bar = focus.gameObject().AddComponent<Image>();
    bar.color = ui.theme().focusColor;
    bar.raycastTarget = false;
    focus.gameObject().SetActive(false);
    // A row is not made by TextButton, so its look is put together by hand. The listed contents
    // are the parts styled with the button's state.
    auto& look = rect.gameObject().AddComponent<UiBuilder::ButtonLook>();
    look.theme = &ui.theme();
    look.contents = {&flag, &name, &frame, &mark};
    look.focusBar = &focus.gameObject();
    look.scaleWithState = false;

    auto& row = rect.gameObject().AddComponent<CountryScrollItem>();
    row.flag = &flag;
    row.fill = &mark.gameObject();
    row.countryName = &name;
    row.countrySettingsPanel = &panel;
    // No row is marked until its country is the one picked.
    mark.gameObject().SetActive(false);
    button.AddListener([&row] { row.SelectCountry(); });
    return row;
}

/// The confirmation over the panel: the question and its two answers.
void BuildWarning(const UiBuilder& ui, RectTransform& parent, CountrySettingsPanel& panel) {
    RectTransform& warning = ui.Panel(parent, {980, 480});
    warning.gameObject().SetName("CountryWarning");
    Text& question = ui.Label(warning, "", Role::Heading);
    question.wrap = true;
    UiBuilder::Place(RectOf(question), Anchor::Top, {0, -50}, Vector2{860, 220});
    Button& yes = ui.TextButton(warning, "YES", {300, 120}, Style::Positive);
    yes.gameObject().SetName("CountryYesButton");
    // The centres lie 180 to each side and the buttons are 300 wide, which leaves 60 units between
    // the two answers.
    UiBuilder::Place(RectOf(yes), Anchor::Bottom, {-180, 50});
    Button& no = ui.TextButton(warning, "NO", {300, 120}, Style::Negative);
    no.gameObject().SetName("CountryNoButton");
    UiBuilder::Place(RectOf(no), Anchor::Bottom, {180, 50});
    yes.AddListener([&panel] { panel.OnClickYesButton(); });
    no.AddListener([&panel] { panel.OnClickCancelButton(); });
    // The panel receives the pointers here, before the warning is switched off, and uses them to
    // ask its question later.
    panel.countryWarningGob = &warning.gameObject();
    panel.countryWarningText = &question;
    panel.yesButton = &yes;
    panel.cancelButton = &no;
    warning.gameObject().SetActive(false);
}

} // namespace

// Everything is made once and kept. `tuning` is needed only during the call: the catalogue goes to
// the controller and the row count sets how many rows are built.
CountryScreen BuildCountryScreen(Platform::Scene& scene, const UiBuilder& ui, int sortingOrder,
                                 const CountriesTuning& tuning) {
    // The list's controller, with the game's own catalogue until the backend's list comes, and
    // the holder of the change request, which the leaderboard screen shares.
    auto& countries =
        scene.CreateObject("CountryController").AddComponent<NS_Core::NS_Singleton::CountryController>();
    // Set before the panel exists, so there is a catalogue to show from the first opening on.
    countries.countryFlags = tuning.countries;
    scene.CreateObject("LeaderboardsController")
        .AddComponent<NS_Core::NS_Singleton::LeaderboardsController>();

    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "CountryCanvas", sortingOrder);
    GameObject& screen = canvas.gameObject();
    // Built switched off, so the panel wakes when the player first opens it, with the profile
    // and the list of that moment.
    screen.SetActive(false);
    RectTransform& root = canvas.rect();
    root.gameObject().AddComponent<Image>().color = kBackdrop;

    RectTransform& body = ui.Panel(root, {1600, 960});
    body.gameObject().SetName("CountrySettingsPanel");
    UiBuilder::Place(body, Anchor::Center, {0, -10});
    auto& panel = body.gameObject().AddComponent<CountrySettingsPanel>();
    Text& title = ui.Label(body, "COUNTRY", Role::Title);
    UiBuilder::Place(RectOf(title), Anchor::Top, {0, -30}, Vector2{700, 110});
    Button& close = ui.IconButton(body, "ui_icon_close", {120, 120}, Style::Negative);
    close.gameObject().SetName("CloseCountryButton");
    UiBuilder::Place(RectOf(close), Anchor::TopRight, {-30, -30});
    // Closing only switches the canvas off, so the same panel and rows serve the next opening. The
    // back action below does the same.
    close.AddListener([&screen] { screen.SetActive(false); });
    Platform::EventSystem::Of(scene.engine()).SetBackAction(canvas, [&screen] { screen.SetActive(false); });

    RectTransform& board = UiBuilder::Element(body, "Board");
    board.Stretch();
    // The search field, list, messages and apply button are children of this group, and the
    // warning is not. The panel can therefore change the whole board at once while the question
    // over it stays usable.
    panel.boardGroup = &board.gameObject().AddComponent<Platform::CanvasGroup>();

    Platform::InputField& search = ui.TextField(board, {780, 110}, "Search a country");
    search.gameObject().SetName("CountrySearchBar");
    UiBuilder::Place(RectOf(search), Anchor::TopLeft, {60, -160});
    // The new text is not passed on; the panel has its own pointer to the field.
    search.onValueChanged = [&panel](const std::string&) { panel.OnCountrySearchBarInputChanged(); };
    panel.countrySearchBar = &search;

    RectTransform& content = ui.List(board, {780, 620});
    // Places the list's outer rectangle, two levels above the content. The search field ends at
    // 160 + 110 = 270, so the list starts 30 below it and ends at 920 of the panel's 960.
    UiBuilder::Place(UiBuilder::ParentOf(content, 2), Anchor::TopLeft, {60, -300});
    // The number of rows is fixed here by the tuning, not by the number of countries; zero or less
    // builds none.
    for (int i = 0; i < tuning.rows; ++i) {
        panel.countryScrollItems.push_back(&BuildRow(ui, sprites, content, panel));
    }

    Text& current = ui.Label(board, "CURRENT COUNTRY: ", Role::Heading);
    current.wrap = true;
    // The right column is 620 wide and ends 60 from the edge, so it runs from 920 to 1540. The
    // list on the left ends at 840.
    UiBuilder::Place(RectOf(current), Anchor::TopRight, {-60, -170}, Vector2{620, 160});
    panel.currentCountryNameText = &current;
    Text& message = ui.Label(board, "", Role::Body, kNotice);
    message.wrap = true;
    UiBuilder::Place(RectOf(message), Anchor::Right, {-60, -40}, Vector2{620, 260});
    panel.messageText = &message;
    // Hidden until the panel has something to tell.
    message.gameObject().SetActive(false);
    Button& apply = ui.TextButton(board, "APPLY", {440, 130}, Style::Positive);
    apply.gameObject().SetName("CountryApplyButton");
    // Centred under the right column: 150 + 220 and 60 + 310 both put the middle 370 from the
    // right edge.
    UiBuilder::Place(RectOf(apply), Anchor::BottomRight, {-150, 70});
    apply.AddListener([&panel] { panel.OnClickApplyButton(); });
    panel.applyButton = &apply;

    // Built after the board and beside it under the same parent, so that it lies on top.
    BuildWarning(ui, body, panel);
    return {screen, panel};
}

CountryScreen BuildCountryScreen(Platform::Scene& scene, const UiBuilder& ui, int sortingOrder) {
    CountriesTuning tuning;
    const auto path = Platform::AssetFolder::File("tuning") / "countries.jsonc";
    // Problems in the file are logged and do not stop the build, which goes on with whatever
    // `tuning` holds by then.
    for (const std::string& problem : Platform::LoadTuning(path, tuning)) {
        Platform::Log::Error("tuning: {0}", problem);
    }
    // `tuning` is a local of this function, so nothing built from it may keep a reference to it.
    return BuildCountryScreen(scene, ui, sortingOrder, tuning);
}

} // namespace QuorvexAstronaut::Scene
