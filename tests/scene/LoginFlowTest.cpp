// Whole start-ups of the game scene against the real astronaut-server: the games-service sign-in,
// the backend login or registration, the username screen and the offline choice, as a player
// meets them, with the save file in a real data folder kept from one start to the next.

#include "backend/BackController.h"
#include "backend/LoadingScreen.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "platform/input/InputService.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_LoadingCanvasConfig::LoadingScreen;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

// Press and release must carry the same touch id to count as one finger.
constexpr int kFinger = 9;
// The id decides which account a start belongs to: starting again with the same one means the same
// player, another one means a different account on the same device.
constexpr const char* kPlayerA = "login-flow-player-a-5d1e0c7b9a2f4e8d";
constexpr const char* kPlayerB = "login-flow-player-b-8c3f1a6e2d9b4c70";
constexpr const char* kPlayerC = "login-flow-player-c-2e7a9d4f1b6c8e35";

/// The server of one test, on a SQLite file in its folder, up before the game and down after it.
struct Server {
    // The folder is declared first because the process arguments are built from it, and members
    // are destroyed in reverse, so the process goes before the folder holding its database and
    // log.
    PlatformTest::TempFolder folder;
    TestSupport::ServerProcess process;

    // Port 0 lets the system choose a free port, so the game has to ask the process for its
    // address afterwards. The default token life of 900 seconds outlasts a test; the expiry test
    // passes 2 instead.
    explicit Server(int accessTokenSeconds = 900)
        : process(ASTRONAUT_SERVER_EXECUTABLE,
                  {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(),
                   "--threads", "2", "--access-token-seconds", std::to_string(accessTokenSeconds)},
                  folder.File("server.log").string()) {}
    std::string Log() const {
        // Used as the failure text of assertions, so a log that cannot be read yields a
        // placeholder rather than a second failure.
        return Platform::ReadTextFile(folder.File("server.log")).value_or("(no server log)");
    }
};

/// One start of the app: the game scene of a player whose data folder is `data`, the headless
/// games service signing in as `playerId`, the network as `reachable` says.
struct Start {
    // Declared before the engine so that the services are installed first and outlive it.
    Platform::HeadlessServices services;
    Platform::Engine engine;

    Start(const std::filesystem::path& data, const Server& server, const std::string& playerId,
          bool reachable = true)
        : services(Platform::InstallHeadlessServices(reachable)) {
        // Player id, data folder and server address are all set before LoadScene at the end,
        // because the scene's start-up reads them to sign in and find the save.
        services.games->playerId = playerId;
        Platform::DataFolder::Set(data);
        // The address is static and would carry over from an earlier start, so it is cleared
        // before the new one is set.
        BackController::BaseUrl.clear();
        EXPECT_TRUE(BackController::SetBaseUrl(server.process.Url())) << server.process.FirstLine();
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        engine.LoadScene(1);
    }
    ~Start() {
        // These settings are process-wide and would leak into the next start or test. The body
        // runs while the engine member still exists; the engine is destroyed after it.
        BackController::BaseUrl.clear();
        Platform::Time::SetTimeScale(1);
        Platform::DataFolder::Reset();
    }

    LoadingScreen& screen() const {
        // Looked up afresh on each call, so no pointer is kept across frames. If the scene has no
        // loading screen, at(0) throws instead of reading past the end.
        std::vector<LoadingScreen*> found;
        engine.activeScene()->FindObjectsOfType(found, true);
        return *found.at(0);
    }
    BackController& back() const { return *BackController::controller; }
    NS_Core::CanvasObjects& screens() const { return CanvasController::controller->canvasObjects; }
    static bool Up(const Platform::GameObject* object) {
        // Being active in the hierarchy is what counts: an object switched on under a hidden
        // parent is not up. Null counts as not up.
        return object != nullptr && object->activeInHierarchy();
    }
    bool SplashUp() const { return Up(&screen().splashBg->gameObject()); }
    bool UsernameScreenUp() const { return Up(screen().changeUsernameGui.enterUsernameFrameGob); }
    bool DialogUp() const { return Up(screen().changeUsernameWarningGui.usernameWarningGob); }
    bool OfflineChoiceUp() const { return Up(screen().offlineModeButtons); }
    // Both halves are needed, since the home canvas could be active while the loading canvas still
    // covers it.
    bool Entered() const { return Up(screens().homeCanvas) && !Up(screens().loadingCanvas); }
    std::string Message() const {
        const Platform::Text* text = screen().changeUsernameGui.responseText;
        // A hidden text reads as empty, so tests can wait for a message to appear or check that it
        // has gone without looking at the object itself.
        return Up(&text->gameObject()) ? text->text() : "";
    }

    /// Frames until `done` holds with no request in flight, at most `seconds` of real time.
    bool Until(const std::function<bool()>& done, double seconds = 30) {
        // The limit is real time because the server is a separate process, while each frame
        // advances the game by a fixed 1/60 second. A condition that holds while a request is
        // still in flight does not end the wait, so the answer is processed before the test looks.
        // The condition is evaluated again for the result, so it must have no side effects.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        while (!(done() && web.inFlight() == 0) && std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame(1.0 / 60.0);
        }
        return done() && web.inFlight() == 0;
    }
    /// A finger on the button of that name and off again, once nothing covers it.
    void Tap(const std::string& name) {
        // A failed assertion here returns from Tap only, and the calling test goes on; its next
        // wait or check is then likely to fail too.
        ASSERT_TRUE(Until([this] { return !SplashUp(); })) << "the splash never went";
        std::vector<Platform::Button*> buttons;
        engine.activeScene()->FindObjectsOfType(buttons);
        Platform::Button* button = nullptr;
        for (Platform::Button* candidate : buttons) {
            // Names need not be unique in the scene, so inactive buttons are skipped; if several
            // active ones share the name, the last found is used.
            if (candidate->gameObject().name() == name && candidate->gameObject().activeInHierarchy()) {
                button = candidate;
            }
        }
        ASSERT_NE(button, nullptr) << name << " is not on screen";
        ASSERT_TRUE(button->IsInteractable()) << name << " cannot be pressed";
        auto* rect = button->gameObject().GetComponent<Platform::RectTransform>();
        Platform::Vector2 corners[4];
        rect->GetWorldCorners(corners);
        // The mean of two opposite corners is the centre in canvas units; the scale factor turns
        // it into the screen pixels the input service expects.
        const Platform::Vector2 centre = (corners[0] + corners[2]) * 0.5f * rect->canvas()->scaleFactor();
        auto& input = engine.Service<Platform::InputService>();
        input.PressTouch(kFinger, centre);
        engine.RunFrame(1.0 / 60.0);
        input.ReleaseTouch(kFinger);
        engine.RunFrame(1.0 / 60.0);
    }
    /// Types `name` into the username field as a whole new text.
    void Name(const std::string& name) { screen().changeUsernameGui.inputField->SetText(name); }

    /// A new player's whole first start: the backend's name kept (continue, then yes).
    std::string FirstStartKeepingTheName() {
        // Only EXPECT can be used here, because a fatal gtest assertion needs a function returning
        // void. A failure is recorded and the remaining steps still run.
        EXPECT_TRUE(Until([this] { return UsernameScreenUp() && !SplashUp(); }))
            << back().loginInfo.responseJson;
        const std::string given = screen().changeUsernameGui.initialUsername;
        Tap("ContinueUsernameButton");
        EXPECT_TRUE(Until([this] { return DialogUp(); }));
        Tap("YesButton");
        EXPECT_TRUE(Until([this] { return Entered(); }));
        return given;
    }
};

std::vector<std::string> KeptAside(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test. The live save, zel.astronaut, does not match;
        // only names that go on with the suffix do.
        if (name.rfind("zel.astronaut.unreadable-", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

std::int64_t UnixNow() {
    // Wall-clock time cut down to whole seconds: 1000.9 becomes 1000.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST(LoginFlow, AFirstStartRegistersAsksForANameRefusesATakenOneAndEnters) {
    Server server;
    PlatformTest::TempFolder otherData;
    std::string taken;
    {
        // Another player takes a name of their own first.
        Start other(otherData.Path(), server, kPlayerB);
        // The splash has to be gone as well, since the username screen can already be active
        // beneath it.
        ASSERT_TRUE(other.Until([&other] { return other.UsernameScreenUp() && !other.SplashUp(); }))
            << server.Log();
        other.Name("Taken_Name");
        other.Tap("ContinueUsernameButton");
        ASSERT_TRUE(other.Until([&other] { return other.DialogUp(); })) << other.Message();
        EXPECT_EQ(other.screen().changeUsernameWarningGui.usernameText->text(), "Taken_Name");
        other.Tap("YesButton");
        ASSERT_TRUE(other.Until([&other] { return other.Entered(); }));
        EXPECT_EQ(other.back().loginInfo.loginResponse.user.username, "Taken_Name") << "the changed profile";
        // The change request was really sent. The second player below keeps the given name, and
        // there the same field must stay empty.
        EXPECT_NE(other.back().changeUsernameInfo.jsonToSend.find("Taken_Name"), std::string::npos);
        taken = "Taken_Name";
    }

    PlatformTest::TempFolder data;
    Start s(data.Path(), server, kPlayerA);
    ASSERT_TRUE(s.Until([&s] { return s.UsernameScreenUp() && !s.SplashUp(); })) << server.Log();
    EXPECT_TRUE(s.back().loginInfo.loginResponse.firstTimeLogin);
    EXPECT_FALSE(s.OfflineChoiceUp());
    const std::string given = s.screen().changeUsernameGui.initialUsername;
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given, s.back().loginInfo.loginResponse.user.username);
    EXPECT_EQ(s.screen().changeUsernameGui.inputField->text(), given) << "the backend's name is filled in";

    s.Name(taken);
    s.Tap("ContinueUsernameButton");
    // The taken name is refused at the continue button, before the confirmation dialog opens, so
    // the wait is for the message.
    ASSERT_TRUE(s.Until([&s] { return !s.Message().empty(); }));
    EXPECT_EQ(s.Message(), "Username already exists.");
    EXPECT_FALSE(s.DialogUp());
    EXPECT_TRUE(s.UsernameScreenUp());

    // The given name in other letter case: the backend's own name, so no change is asked for.
    std::string recased = given;
    for (char& c : recased) {
        // Upper and lower case letters lie 32 apart in ASCII, so 'a' (97) becomes 'A' (65) and
        // back. Digits and underscores stay as they are; the assertion below catches a name
        // without letters, which would make this step prove nothing.
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    ASSERT_NE(recased, given);
    s.Name(recased);
    // Read without running a frame: setting the text notifies the screen at once.
    EXPECT_EQ(s.Message(), "") << "a valid name hides the message";
    s.Tap("ContinueUsernameButton");
    ASSERT_TRUE(s.Until([&s] { return s.DialogUp(); })) << s.Message();
    EXPECT_EQ(s.screen().changeUsernameWarningGui.usernameText->text(), recased);
    EXPECT_FALSE(s.UsernameScreenUp()) << "the dialog stands in the entry frame's place";
    // Going back must keep the typed name, because the next tap on continue opens the dialog again
    // with nothing retyped.
    s.Tap("NoButton");
    EXPECT_TRUE(s.UsernameScreenUp());
    EXPECT_FALSE(s.DialogUp());
    s.Tap("ContinueUsernameButton");
    ASSERT_TRUE(s.Until([&s] { return s.DialogUp(); }));
    s.Tap("YesButton");
    ASSERT_TRUE(s.Until([&s] { return s.Entered(); }));
    EXPECT_EQ(s.back().changeUsernameInfo.jsonToSend, "") << "no change request was sent";
    // The profile keeps the backend's spelling, not the recased one shown in the dialog.
    EXPECT_EQ(s.back().loginInfo.loginResponse.user.username, given);
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    EXPECT_TRUE(std::filesystem::exists(data.File("zel.astronaut"))) << "the new player's save";
}

TEST(LoginFlow, AReturningStartLogsInWithTheSavedTokensWithoutAName) {
    Server server;
    PlatformTest::TempFolder data;
    {
        Start first(data.Path(), server, kPlayerA);
        // The first start must end before the second begins, as both use the same process-wide
        // controllers and data folder; the inner block sees to that.
        first.FirstStartKeepingTheName();
    }
    Start again(data.Path(), server, kPlayerA);
    ASSERT_TRUE(again.Until([&again] { return again.Entered(); })) << server.Log();
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    // The provider id is filled in when a login is posted, so an empty one shows that this start
    // never posted any.
    EXPECT_EQ(again.back().loginInfo.loginPost.providerId, "") << "no login: the saved token was taken";
    EXPECT_TRUE(again.back().isProviderValid);
    EXPECT_FALSE(again.back().loginInfo.loginResponse.user.username.empty()) << "the profile came";
    EXPECT_TRUE(KeptAside(data.Path()).empty());
}

TEST(LoginFlow, AnExpiredAccessTokenIsRecoveredWithTheSavedRefreshToken) {
    constexpr int kLifetime = 2;
    Server server(kLifetime);
    PlatformTest::TempFolder data;
    std::int64_t loggedInBy = 0;
    {
        Start first(data.Path(), server, kPlayerA);
        // Kept as given, straight away: the token must still be good for the first start.
        ASSERT_TRUE(first.Until(
            [&first] { return Start::Up(first.screen().changeUsernameGui.enterUsernameFrameGob); }));
        // Taken after the login was answered, so it cannot be earlier than the moment the token
        // was issued.
        loggedInBy = UnixNow();
        // Calls the handler directly, because Tap would first wait for the splash to go and use up
        // part of the token's two seconds.
        first.screen().OnClickYesAreYouSureButton();
        ASSERT_TRUE(first.Until([&first] { return first.Entered(); }));
    }
    // The token carries its expiry in whole seconds.
    {
        // A bare engine with no scene lets time pass while no game is running.
        Platform::Engine clock;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetime + 5);
        // The extra second covers rounding. A login seen at 1000 waits until 1003, past an expiry
        // of 1002 at the latest. The steady-clock deadline ends the loop even if the wall clock is
        // set back.
        while (UnixNow() < loggedInBy + kLifetime + 1 && std::chrono::steady_clock::now() < deadline) {
            clock.RunFrame(1.0 / 60.0);
        }
    }
    Start again(data.Path(), server, kPlayerA);
    ASSERT_TRUE(again.Until([&again] { return again.Entered(); })) << server.Log();
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    // Together with the empty provider id below, this shows that the way in was the refresh token
    // and not a new login.
    EXPECT_FALSE(again.back().backTokenInfo.refreshTokenResponse.access_token.empty())
        << "the refresh answered: " << again.back().backTokenInfo.responseJson;
    EXPECT_EQ(again.back().loginInfo.loginPost.providerId, "") << "no full login was needed";
}

TEST(LoginFlow, WithoutANetworkTheLocalSaveIsPlayedOfflineAndRetryLaterSignsIn) {
    Server server;
    PlatformTest::TempFolder data;
    {
        Start first(data.Path(), server, kPlayerA);
        first.FirstStartKeepingTheName();
        // These amounts exist only in the local save. The backend's balance is still 0, so the
        // value of gemsSum later tells which of the two was used.
        GameController::controller->gemsSum = 37;
        GameController::controller->starsCollectedSum = 140;
        SaveDataController::controller->SaveGame();
    }
    {
        Start offline(data.Path(), server, kPlayerA, false);
        ASSERT_TRUE(offline.Until([&offline] { return offline.OfflineChoiceUp() && !offline.SplashUp(); }));
        EXPECT_FALSE(offline.UsernameScreenUp());
        EXPECT_EQ(offline.services.games->attempts, 0) << "no sign-in is asked for without a network";
        offline.Tap("ContinueOfflineButton");
        // Checked straight after the tap, without waiting: playing offline needs no answer from
        // the server.
        ASSERT_TRUE(offline.Entered());
        EXPECT_FALSE(StoreAuthentication::IsSignedIn());
        EXPECT_EQ(GameController::controller->gemsSum, 37) << "the local save, not the backend's balance";
        EXPECT_EQ(GameController::controller->starsCollectedSum, 140);
    }

    Start retry(data.Path(), server, kPlayerA, false);
    ASSERT_TRUE(retry.Until([&retry] { return retry.OfflineChoiceUp() && !retry.SplashUp(); }));
    retry.Tap("RetryButton");
    // The two frames inside Tap are enough here, as no request is expected to start.
    EXPECT_TRUE(retry.OfflineChoiceUp()) << "still no network: nothing more happens";
    EXPECT_EQ(retry.services.games->attempts, 0);
    // The network is back, and with it the games service.
    retry.services.reachability->reachable = true;
    // Both switches are needed before the next tap: reachability lets the retry go ahead, and the
    // outcome makes the sign-in succeed.
    retry.services.games->outcome = Platform::ScriptedGamesService::Outcome::SignIn;
    retry.Tap("RetryButton");
    ASSERT_TRUE(retry.Until([&retry] { return retry.Entered(); })) << server.Log();
    // One attempt in total, so the earlier retry without a network did not count.
    EXPECT_EQ(retry.services.games->attempts, 1);
    EXPECT_TRUE(StoreAuthentication::IsSignedIn());
    EXPECT_EQ(GameController::controller->gemsSum, 0) << "signed in, the backend's balance is taken";
}

TEST(LoginFlow, AProviderTheBackendDoesNotKnowKeepsTheOldSaveAsideAndRegistersAnew) {
    Server server;
    PlatformTest::TempFolder data;
    {
        Start first(data.Path(), server, kPlayerA);
        first.FirstStartKeepingTheName();
    }
    // Read once the first start has ended, so nothing writes to the file between this copy and the
    // next start.
    const std::string oldSave = Platform::ReadTextFile(data.File("zel.astronaut")).value_or("");
    ASSERT_FALSE(oldSave.empty());

    // Another games-service account on this device: the saved tokens are not its own.
    Start s(data.Path(), server, kPlayerC);
    ASSERT_TRUE(s.Until([&s] { return s.UsernameScreenUp(); })) << server.Log();
    // The saved tokens belong to player A while the games service reports player C, so the start
    // must not go on with them.
    EXPECT_FALSE(s.back().isProviderValid);
    EXPECT_TRUE(s.back().loginInfo.loginResponse.firstTimeLogin) << "registered anew";
    EXPECT_EQ(s.back().loginInfo.loginPost.providerId, kPlayerC);
    const std::vector<std::string> aside = KeptAside(data.Path());
    ASSERT_EQ(aside.size(), 1u) << "the old save is kept, not deleted";
    // The whole content is compared, so a file that was renamed but also rewritten would fail.
    EXPECT_EQ(Platform::ReadTextFile(data.File(aside[0])).value_or(""), oldSave);
    EXPECT_FALSE(SaveDataController::controller->loadedSaveData);
    s.Tap("ContinueUsernameButton");
    ASSERT_TRUE(s.Until([&s] { return s.DialogUp(); }));
    s.Tap("YesButton");
    ASSERT_TRUE(s.Until([&s] { return s.Entered(); }));
    EXPECT_TRUE(std::filesystem::exists(data.File("zel.astronaut"))) << "a new save for the new account";
    // Writing the new account's save must not push another file aside.
    EXPECT_EQ(KeptAside(data.Path()).size(), 1u);
}

TEST(LoginFlow, ARefusedNameChangeLeavesThePlayerOnTheEntryFrameWithTheMessage) {
    Server server;
    PlatformTest::TempFolder data;
    Start s(data.Path(), server, kPlayerA);
    ASSERT_TRUE(s.Until([&s] { return s.UsernameScreenUp() && !s.SplashUp(); })) << server.Log();
    s.Name("Free_Name");
    s.Tap("ContinueUsernameButton");
    ASSERT_TRUE(s.Until([&s] { return s.DialogUp(); }));
    // The backend takes letters, digits and _ only: a name with a blank is refused at the change.
    s.screen().changeUsernameGui.inputField->SetTextWithoutNotify("Bad Name");
    s.Tap("YesButton");
    ASSERT_TRUE(s.Until([&s] { return s.Message() == "There seems to be a problem. Please try again."; }));
    EXPECT_TRUE(s.UsernameScreenUp()) << "the entry frame is back, with something to press";
    EXPECT_FALSE(s.DialogUp());
    EXPECT_FALSE(s.Entered());
    // Falls back to the backend's own name, which needs no change request, to show that the screen
    // still works after a refusal.
    s.Name(s.screen().changeUsernameGui.initialUsername);
    s.Tap("ContinueUsernameButton");
    ASSERT_TRUE(s.Until([&s] { return s.DialogUp(); }));
    s.Tap("YesButton");
    EXPECT_TRUE(s.Until([&s] { return s.Entered(); }));
}
