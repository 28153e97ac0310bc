// The country settings screen as the game builds it: its rows, search and apply button, and the
// country list and changes against the real astronaut-server.

#include "backend/BackController.h"
#include "backend/CountryController.h"
#include "backend/StoreAuthentication.h"
#include "meta/CountryScrollItem.h"
#include "meta/CountrySettingsPanel.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CountryScreen.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::BackCountriesInfo;
using NS_Core::CountryScrollItem;
using NS_Core::CountrySettingsPanel;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::CountryController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

// Entry i gets the id 100 + i and the list position i, so "Belgium" at index 3 has id 103 and
// position 3. Because the two numbers differ for every entry, code that takes an id for a position
// or the reverse fails the tests.
std::vector<BackCountriesInfo> Catalogue(const std::vector<std::string>& names) {
    std::vector<BackCountriesInfo> countries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int position = static_cast<int>(i);
        countries.emplace_back(100 + position, position, names[i], "C" + std::to_string(i),
                               "/flags/" + std::to_string(i) + ".svg", nullptr);
    }
    return countries;
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("Country " + std::to_string(i));
    }
    return names;
}

/// The game scene's part that the country screen needs: the backend client (whose profile
/// names the player's country) and the screen built with the given catalogue and rows.
struct CountryWorld : TestSupport::TestWorld {
    // Members are initialised in the order they are declared, so the backend client already exists
    // when the screen is built. Keep it above the screen.
    BackController& back;
    Scene::CountryScreen screen;

    // The number of prepared rows is given apart from the names, so a test can ask for more rows
    // than there are countries. The player's country is stored after the screen is built but
    // before Open activates the canvas.
    explicit CountryWorld(const std::vector<std::string>& names, int rows, int playerPosition = 0)
        : back(Create("BackController").AddComponent<BackController>()), screen(Build(names, rows)) {
        SetPlayer(playerPosition);
    }

    Scene::CountryScreen Build(const std::vector<std::string>& names, int rows) {
        // The sprites are loaded before the screen is built from them.
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        Scene::CountriesTuning tuning;
        tuning.rows = rows;
        tuning.countries = Catalogue(names);
        return Scene::BuildCountryScreen(scene, Platform::UiBuilder{}, 17, tuning);
    }
    // Writes the position and the id with the same offset of 100 that Catalogue uses; change both
    // together. These are plain fields, so a screen that is already open needs RefreshData to take
    // the new country.
    void SetPlayer(int position) {
        back.loginInfo.loginResponse.user.countryFlagArrayId = position;
        back.loginInfo.loginResponse.user.countryId = 100 + position;
    }
    CountrySettingsPanel& panel() { return screen.panel; }
    void Open() {
        screen.canvas.SetActive(true);
        Frames(2);
    }
    // Rows that a search has hidden are left out and the rest keep the list's order, so comparing
    // the result checks both which rows show and in what sequence.
    std::vector<std::string> ShownNames() {
        std::vector<std::string> shown;
        for (CountryScrollItem* row : panel().countryScrollItems) {
            if (row->gameObject().activeSelf()) {
                shown.push_back(row->countryName->text());
            }
        }
        return shown;
    }
    // Gives a list rather than one index, so that two marks at once, or none, show up as a failed
    // comparison.
    std::vector<int> CheckedRows() {
        std::vector<int> checked;
        for (std::size_t i = 0; i < panel().countryScrollItems.size(); ++i) {
            if (panel().countryScrollItems[i]->isChecked()) {
                checked.push_back(static_cast<int>(i));
            }
        }
        return checked;
    }
    bool ApplyClickable() { return panel().applyButton->IsInteractable(); }
};

const std::vector<std::string> kNames = {"International", "Austria", "Bangladesh", "Belgium",
                                         "Bulgaria",      "Chad",    "Colombia",   "Estonia"};

} // namespace

TEST(CountrySettings, ASearchShowsEveryCountryWhoseNameHoldsTheLettersInAnyCase) {
    // Twelve rows for eight names: the empty search must show the eight countries without the four
    // spare rows.
    CountryWorld world(kNames, 12);
    world.Open();
    struct Case {
        const char* search;
        std::vector<std::string> shown;
    };
    // The searches run one after another on the same open screen, so each starts from what the
    // last one hid. After "zz" has hidden every row, the empty text must bring them all back. "b"
    // also finds Colombia, so a match may lie inside the name.
    const Case cases[] = {
        {"an", {"Bangladesh"}},
        {"NA", {"International"}},
        {"bUl", {"Bulgaria"}},
        {"ia", {"Austria", "Bulgaria", "Colombia", "Estonia"}},
        {"b", {"Bangladesh", "Belgium", "Bulgaria", "Colombia"}},
        {"zz", {}},
        {"", kNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // Typed into the field as a player would, so the field's binding runs the search.
        world.panel().countrySearchBar->SetText(c.search);
        world.Frames(1);
        EXPECT_EQ(world.ShownNames(), c.shown);
    }
}

TEST(CountrySettings, ReopeningClearsASearchLeftFromBefore) {
    CountryWorld world(kNames, 8);
    world.Open();
    world.panel().countrySearchBar->SetText("chad");
    world.Frames(1);
    // Without this check the test could pass on a search that had filtered nothing, as the full
    // list is also what it expects at the end.
    ASSERT_EQ(world.ShownNames(), std::vector<std::string>{"Chad"});
    world.screen.canvas.SetActive(false);
    world.Frames(1);
    world.Open();
    EXPECT_EQ(world.panel().countrySearchBar->text(), "");
    EXPECT_EQ(world.ShownNames(), kNames);
}

TEST(CountrySettings, OnlyAnotherCountryThanThePlayersMakesApplyClickable) {
    CountryWorld world(kNames, 8, 3);
    world.Open();
    EXPECT_EQ(world.CheckedRows(), std::vector<int>{3}) << "the player's row is checked on opening";
    EXPECT_FALSE(world.ApplyClickable());
    EXPECT_EQ(world.panel().currentCountryNameText->text(), "CURRENT COUNTRY: Belgium");

    struct Case {
        int pressed;
        bool clickable;
    };
    // The presses follow each other on one panel. Going from 5 back to 3, the player's own row,
    // must take the clickable state away again, and the mark must move rather than add up.
    const Case cases[] = {{3, false}, {5, true}, {3, false}, {0, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        world.panel().countryScrollItems[static_cast<std::size_t>(c.pressed)]->SelectCountry();
        EXPECT_EQ(world.ApplyClickable(), c.clickable);
        EXPECT_EQ(world.CheckedRows(), std::vector<int>{c.pressed}) << "one mark, on the pressed row";
        EXPECT_EQ(world.panel().CurrentPointer(), c.pressed);
    }
    // Apply on the player's own country does nothing but stay unclickable.
    world.panel().countryScrollItems[3]->SelectCountry();
    // Called directly, because a button that cannot be clicked would not pass the press on.
    world.panel().OnClickApplyButton();
    EXPECT_FALSE(world.ApplyClickable());
}

TEST(CountrySettings, RowsBeyondTheListAreDestroyedFromTheLast) {
    CountryWorld world(Numbered(50), 60);
    // A copy, because the panel's own list is shortened when the screen opens. Past that point
    // only the first fifty of these pointers are used.
    const std::vector<CountryScrollItem*> prepared = world.panel().countryScrollItems;
    Platform::Transform& content =
        prepared.front()->gameObject().transform().parent()->gameObject().transform();
    // All sixty rows are still there before the screen opens, which shows that the trimming
    // belongs to opening and not to building.
    ASSERT_EQ(content.childCount(), 60);
    world.Open();

    const std::vector<CountryScrollItem*> kept(prepared.begin(), prepared.begin() + 50);
    ASSERT_EQ(world.panel().countryScrollItems, kept) << "the first fifty rows stay, in order";
    EXPECT_EQ(content.childCount(), 50) << "the ten surplus rows are gone from the list";
    for (int i = 0; i < 50; ++i) {
        const CountryScrollItem& row = *kept[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.countryName->text(), "Country " + std::to_string(i));
        // A row carries both numbers: its position in the list and the catalogue's id. Row 7 has
        // id 7 and countryId 107.
        EXPECT_EQ(row.id, i);
        EXPECT_EQ(row.countryId, 100 + i);
    }
}

TEST(CountrySettings, ThePlayersRowIsCentredInTheView) {
    // Position 30 of 40 has enough rows above and below it for the view to bring it to the middle.
    CountryWorld world(Numbered(40), 40, 30);
    world.Open();
    CountrySettingsPanel& panel = world.panel();
    ASSERT_NE(panel.maskTransform, nullptr);
    ASSERT_NE(panel.playerPos, nullptr);
    const float rowY = CountrySettingsPanel::GetWidgetWorldPoint(*panel.playerPos).y;
    const float maskY = CountrySettingsPanel::GetWidgetWorldPoint(*panel.maskTransform).y;
    EXPECT_NEAR(rowY, maskY, 1.0f);

    // The first and the last rows cannot reach the middle: the view stops at the list's ends.
    struct Case {
        int position;
        float normalized;
    };
    // A normalized position of 1 is the top of the list and 0 its bottom. The screen stays open
    // here, so RefreshData is what moves the view to the new player's row.
    for (const Case c : {Case{0, 1.0f}, Case{39, 0.0f}}) {
        SCOPED_TRACE(c.position);
        world.SetPlayer(c.position);
        panel.RefreshData();
        EXPECT_FLOAT_EQ(panel.scrollRect->verticalNormalizedPosition(), c.normalized);
    }
}

TEST(CountrySettings, KeysReachTheSearchEveryRowAndApplyAndKeepTheSelectedRowInView) {
    CountryWorld world(Numbered(20), 20);
    world.Open();
    CountrySettingsPanel& panel = world.panel();
    Platform::EventSystem& events = Platform::EventSystem::Of(world.engine);
    // With the search field selected first, the move numbered i lands on row i, so twenty moves
    // reach the whole list.
    events.SetSelected(panel.countrySearchBar);
    // Down from the search walks the rows in order, each brought into view as it is reached.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        events.Navigate(0, -1);
        // The frame gives the panel time to scroll to the newly selected row before its place is
        // checked.
        world.Frames(1);
        const CountryScrollItem& row = *panel.countryScrollItems[static_cast<std::size_t>(i)];
        ASSERT_EQ(events.selected(), row.gameObject().GetComponent<Platform::Button>());
        const auto* rect = row.gameObject().GetComponent<Platform::RectTransform>();
        EXPECT_TRUE(
            panel.maskTransform->ContainsCanvasPoint(CountrySettingsPanel::GetWidgetWorldPoint(*rect)));
    }
    // Confirm on a row picks it, which lets apply be pressed; apply is to the right of the list.
    panel.countryScrollItems[19]->gameObject().GetComponent<Platform::Button>()->OnSubmit();
    EXPECT_EQ(panel.CurrentPointer(), 19);
    // The player's country is at position 0, so picking row 19 leaves apply clickable when the
    // selection moves right.
    events.Navigate(1, 0);
    EXPECT_EQ(events.selected(), panel.applyButton);
}

TEST(CountryController, AnUnknownCountryIdGivesTheFirstPosition) {
    TestSupport::TestWorld world;
    auto& countries = world.Create("CountryController").AddComponent<CountryController>();
    countries.countryFlags = Catalogue({"A", "B", "C"});
    // Positions need not follow the ids: the entry's own position counts, the first match wins.
    countries.countryFlags[2].countryFlagArrayId = 7;
    // A second entry with id 101, placed later and given position 9. Asking for 101 must still
    // give 1, from the earlier entry.
    countries.countryFlags.push_back(countries.countryFlags[1]);
    countries.countryFlags.back().countryFlagArrayId = 9;
    struct Case {
        int countryId;
        int position;
    };
    // The ids 555, 0 and -1 are not in the list and give 0, the same answer as the known id 100. A
    // caller cannot tell an unknown country from the first one by the result.
    for (const Case c : {Case{100, 0}, Case{101, 1}, Case{102, 7}, Case{555, 0}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.countryId);
        EXPECT_EQ(countries.GetArrayIdByCountryId(c.countryId), c.position);
    }
}
