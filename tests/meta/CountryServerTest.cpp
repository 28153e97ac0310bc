// The country screen against the real astronaut-server: the list fetched at login, the flags it
// names, and the change of country with the backend's 180-day rule.

#include "backend/BackController.h"
#include "backend/CountryController.h"
#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CountryScreen.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/SettingsFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::CountryScrollItem;
using NS_Core::CountrySettingsPanel;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::CountryController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

/// The server of this test, on a SQLite file of the test's data folder, started before the
/// engine and stopped after it.
struct WithServer {
    // Must stay ahead of `server`, whose command line is built from paths in this folder. It is
    // also destroyed later, so the database is not removed under a running server.
    PlatformTest::SettingsFolder data;
    TestSupport::ServerProcess server;

    // Port 0 lets the system choose a free port, so tests can run side by side. The address
    // actually in use comes from server.Url().
    WithServer()
        : server(ASTRONAUT_SERVER_EXECUTABLE,
                 {"--listen", "127.0.0.1:0", "--database", data.folder.File("server.sqlite").string(),
                  "--threads", "2"},
                 data.folder.File("server.log").string()) {}
    std::string ServerLog() const {
        return Platform::ReadTextFile(data.folder.File("server.log")).value_or("(no server log)");
    }
};

/// The game signed in to the games service, its backend client pointed at the server, and the
/// country screen built with the game's own catalogue.
struct OnlineGame : WithServer, TestSupport::TestWorld {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    // Declared last, because its initialiser calls Build() on an object that is still being
    // constructed.
    Scene::CountryScreen screen = Build();

    OnlineGame() {
        // The address is static and shared by all tests of the process, so a leftover is cleared
        // before the new one is set, and the destructor clears it again.
        BackController::BaseUrl.clear();
        EXPECT_NE(server.Port(), 0) << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        Frames(1);
        // Signs in to the games service only. The backend login is left to Login(), so a test can
        // still look at the country list as it is before the server's arrives.
        store.SocialLogin({}, {});
    }
    ~OnlineGame() { BackController::BaseUrl.clear(); }

    // Runs during construction, so it may use only the bases and the members declared above
    // `screen`. The engine and the scene come from TestWorld.
    Scene::CountryScreen Build() {
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        return Scene::BuildCountryScreen(scene, Platform::UiBuilder{}, 17);
    }
    CountrySettingsPanel& panel() { return screen.panel; }
    /// Shows the screen and waits for its flags.
    void Open() {
        screen.canvas.SetActive(true);
        // FramesUntil() below looks before it runs a frame. Without these two, the flag requests
        // might not have started and the wait would end at once.
        Frames(2);
        EXPECT_TRUE(FramesUntil([] { return true; }));
    }

    /// Frames until `done()` holds with no request left in flight, for at most 20 s of real time.
    template <class Done> bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        const Platform::ImageDownloader& pictures = Platform::ImageDownloader::Of(engine);
        auto settled = [&] { return done() && web.inFlight() == 0 && pictures.fetchCount() == 0; };
        // The condition is checked first, so no frame runs when it already holds. After the time
        // limit it is checked once more, so success in the last frame still counts.
        while (!settled() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        return settled();
    }
    void Login() {
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        // Either answer, success or error, ends the wait. The next line then tells them apart and
        // prints what the server said.
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
    }
    /// Picks the row of `name`, applies and confirms; true once the answer has been handled.
    bool ChangeTo(const std::string& name) {
        // A name that is not in the list selects nothing, and whether the function goes on is then
        // decided by the apply button.
        for (CountryScrollItem* row : panel().countryScrollItems) {
            if (row->countryName->text() == name) {
                row->SelectCountry();
                break;
            }
        }
        // A disabled button means there is no change to apply. The function returns false before
        // anything is sent to the server.
        if (!panel().applyButton->IsInteractable()) {
            return false;
        }
        // Apply only brings up the warning, and the request goes out with the yes that follows, so
        // the order is fixed.
        panel().OnClickApplyButton();
        panel().OnClickYesButton();
        // The message appears for an accepted change and for a refused one, so true means
        // answered, not changed.
        return FramesUntil([&] { return panel().messageText->gameObject().activeSelf(); });
    }
};

} // namespace

TEST(CountryServer, TheListComesAtLoginAndEveryRowShowsItsFlag) {
    OnlineGame game;
    ASSERT_NE(CountryController::controller, nullptr);
    // The size of the list before any login, taken as a number because the login puts the server's
    // longer list in its place.
    const std::size_t catalogue = CountryController::controller->countryFlags.size();
    game.Login();
    ASSERT_TRUE(game.FramesUntil([] { return CountryController::controller->countryFlags.size() > 6; }))
        << "the login brings the backend's list: " << game.ServerLog();
    const auto& countries = CountryController::controller->countryFlags;
    EXPECT_GT(countries.size(), catalogue);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        // Each country carries its own position in the list. The profile refers to a country by
        // that number, and it is used below as an index for rows and countries alike.
        EXPECT_EQ(countries[i].countryFlagArrayId, static_cast<int>(i)) << countries[i].name;
    }

    game.Open();
    ASSERT_EQ(game.panel().countryScrollItems.size(), countries.size());
    const Platform::ImageDownloader& pictures = Platform::ImageDownloader::Of(game.engine);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const CountryScrollItem& row = *game.panel().countryScrollItems[i];
        SCOPED_TRACE(countries[i].name);
        EXPECT_EQ(row.countryName->text(), countries[i].name);
        EXPECT_EQ(row.countryId, countries[i].id);
        EXPECT_NE(row.flag->sprite, nullptr) << "the flag arrived";
        EXPECT_TRUE(pictures.IsInMemory(BackController::Url(countries[i].imgPath)));
    }
    // The player's country comes from the login answer, and the panel must start with that row
    // selected, checked and named.
    const int own = game.back.loginInfo.loginResponse.user.countryFlagArrayId;
    EXPECT_EQ(game.panel().CurrentPointer(), own);
    EXPECT_TRUE(game.panel().countryScrollItems[static_cast<std::size_t>(own)]->isChecked());
    EXPECT_EQ(game.panel().currentCountryNameText->text(),
              "CURRENT COUNTRY: " + countries[static_cast<std::size_t>(own)].name);
}

TEST(CountryServer, AChangeIsAcceptedAndASecondOneRefusedByThe180DayRule) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.FramesUntil([] { return CountryController::controller->countryFlags.size() > 6; }));
    game.Open();
    const std::string first = game.back.loginInfo.loginResponse.user.countryName;
    // The change needs a different country to start from: with France already set there would be
    // nothing to apply.
    ASSERT_NE(first, "France");

    ASSERT_TRUE(game.ChangeTo("France")) << game.ServerLog();
    // A reference, not a copy, so the checks after the second attempt read the profile as it is
    // then.
    const auto& user = game.back.loginInfo.loginResponse.user;
    EXPECT_EQ(user.countryName, "France") << "the profile was fetched again";
    EXPECT_EQ(game.panel().messageText->text(), "Your country is now France.");
    EXPECT_EQ(game.panel().currentCountryNameText->text(), "CURRENT COUNTRY: France");
    EXPECT_EQ(game.panel().CurrentPointer(), user.countryFlagArrayId);
    EXPECT_TRUE(
        game.panel().countryScrollItems[static_cast<std::size_t>(user.countryFlagArrayId)]->isChecked());
    EXPECT_FALSE(game.panel().countryWarningGob->activeSelf());
    // The new country is now the player's own, so there is nothing left to apply until another row
    // is picked.
    EXPECT_FALSE(game.panel().applyButton->IsInteractable());

    // True although the change is refused, because the refusal is an answer too and shows its
    // message.
    ASSERT_TRUE(game.ChangeTo("Austria"));
    const std::string& refusal = game.panel().messageText->text();
    // rfind() with position 0 matches only at the very start, so this compares the beginning of
    // the message. The date after it depends on the day of the run and is left out.
    EXPECT_EQ(
        refusal.rfind("Your country can change only once in 180 days. The country can change again from ", 0),
        0u)
        << refusal;
    EXPECT_EQ(user.countryName, "France") << "the refused change left the player where they were";
    // The attempt had moved the selection to Austria. The refusal must move it back, or the screen
    // would show a country the profile does not have.
    EXPECT_EQ(game.panel().CurrentPointer(), user.countryFlagArrayId)
        << "the pick goes back to the player's row";
    EXPECT_FALSE(game.panel().applyButton->IsInteractable());
    EXPECT_FALSE(game.panel().countryWarningGob->activeSelf());
}
