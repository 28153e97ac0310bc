#include "backend/LoadingScreen.h"
#include "backend/SaveDataController.h"
#include "core/CanvasController.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig::LoadingScreen;
using QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController;
using QuorvexAstronaut::NS_Core::NS_Singleton::SaveDataController;

namespace {

/// The five splash durations, seconds of game time, in the order they play.
struct Durations {
    float logoFadeIn;
    float holdLogo;
    float logoFadeOut;
    float holdBg;
    float bgFadeOut;
};

/// What the screen showed at the end of one frame.
struct Sample {
    std::int64_t frame;
    float logoAlpha;
    float bgAlpha;
    bool bgShown;
    bool backStoryShown;
    bool homeShown;
    bool screenShown;
};

/// A fresh start of the app: the loading screen with its splash over hidden home and back story
/// canvases, the data folder pointed at an empty temp folder (or one holding a save file).
struct StartWorld : TestSupport::TestWorld {
    PlatformTest::TempFolder data;
    CanvasController& canvases = Create("canvases").AddComponent<CanvasController>();
    Platform::GameObject& home = Create("home");
    Platform::GameObject& backStory = Create("back story");
    Platform::GameObject& screenObject = Create("loading canvas");
    Platform::Image& bg = Create("splash bg", &screenObject).AddComponent<Platform::Image>();
    Platform::Image& logo = Create("splash logo", &bg.gameObject()).AddComponent<Platform::Image>();
    Platform::GameObject& backdrop = Create("backdrop", &screenObject);
    Platform::GameObject& busy = Create("busy", &screenObject);
    Platform::GameObject& offlineChoice = Create("offline choice", &screenObject);
    LoadingScreen* screen = nullptr;
    /// The frame the offline choice was first seen, -1 before.
    std::int64_t offlineChoiceFrame = -1;
    std::vector<Sample> samples;

    StartWorld(const Durations& d, bool saveFileExists) {
        Platform::DataFolder::Set(data.Path());
        if (saveFileExists) {
            std::ofstream(data.File(std::string(SaveDataController::FILE_NAME))) << "{}";
        }
        canvases.canvasObjects.homeCanvas = &home;
        canvases.canvasObjects.backStoryCanvas = &backStory;
        // As in the game, the save file is read as its controller wakes, before the splash.
        Create("save").AddComponent<SaveDataController>();
        home.SetActive(false);
        backStory.SetActive(false);
        // As the scene was saved: the splash half shown, the logo opaque.
        bg.gameObject().SetActive(false);
        bg.color.a = 0.3f;
        logo.color.a = 1;
        screen = &screenObject.AddComponent<LoadingScreen>();
        screen->splashLogo = &logo;
        screen->splashBg = &bg;
        screen->bgImage = &backdrop;
        screen->loading = &busy;
        offlineChoice.SetActive(false);
        screen->offlineModeButtons = &offlineChoice;
        screen->logoFadeInTime = d.logoFadeIn;
        screen->holdLogoTime = d.holdLogo;
        screen->logoFadeOutTime = d.logoFadeOut;
        screen->holdBgAfterLogoFadeOutTime = d.holdBg;
        screen->bgFadeOutTime = d.bgFadeOut;
    }
    ~StartWorld() {
        Platform::DataFolder::Reset();
        Platform::Time::SetTimeScale(1);
    }

    /// Runs frames until the home screen shows (at most `limit`), sampling after each. Nothing
    /// here signs in, so the offline choice comes; Continue offline is pressed as soon as the
    /// splash no longer covers it.
    void Run(int limit) {
        for (int i = 0; i < limit && !home.activeSelf(); ++i) {
            if (offlineChoice.activeInHierarchy() && !bg.gameObject().activeSelf()) {
                screen->OnClickContinueOffline();
            }
            Frames(1);
            samples.push_back({Platform::Time::frameCount(), logo.color.a, bg.color.a,
                               bg.gameObject().activeSelf(), backStory.activeSelf(), home.activeSelf(),
                               screenObject.activeSelf()});
            if (offlineChoice.activeInHierarchy() && offlineChoiceFrame < 0) {
                offlineChoiceFrame = Platform::Time::frameCount();
            }
        }
    }
    /// The first frame from `from` on where `holds` is true; -1 when none.
    template <class Predicate> std::int64_t First(std::int64_t from, Predicate holds) const {
        for (const Sample& s : samples) {
            if (s.frame >= from && holds(s)) {
                return s.frame;
            }
        }
        return -1;
    }
};

} // namespace

TEST(LoadingScreen, TheSplashPlaysItsFiveStepsInGameTimeThenEntersTheGame) {
    struct Case {
        const char* name;
        Durations durations;
        float timeScale;
        bool saveFileExists;
    };
    const Case cases[] = {
        {"a new player", {0.6f, 1.2f, 0.5f, 0.2f, 0.6f}, 1, false},
        {"a returning player", {0.6f, 1.2f, 0.5f, 0.2f, 0.6f}, 1, true},
        {"other lengths", {0.3f, 0.5f, 0.9f, 0.7f, 0.4f}, 1, false},
        {"half speed", {0.6f, 1.2f, 0.5f, 0.2f, 0.6f}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWorld w(c.durations, c.saveFileExists);
        Platform::Time::SetTimeScale(c.timeScale);
        w.Run(60 * 20);
        ASSERT_TRUE(w.home.activeSelf()) << "the game is entered";
        EXPECT_GE(w.offlineChoiceFrame, 0) << "without a sign-in the offline choice came first";
        ASSERT_FALSE(w.samples.empty());
        EXPECT_FLOAT_EQ(w.samples.front().logoAlpha, 0) << "the logo starts hidden";
        EXPECT_TRUE(w.samples.front().bgShown);
        EXPECT_FLOAT_EQ(w.samples.front().bgAlpha, 1);

        const std::int64_t logoFull = w.First(0, [](const Sample& s) { return s.logoAlpha == 1; });
        const std::int64_t logoFading = w.First(logoFull, [](const Sample& s) { return s.logoAlpha < 1; });
        const std::int64_t logoGone = w.First(logoFading, [](const Sample& s) { return s.logoAlpha == 0; });
        const std::int64_t bgFading = w.First(0, [](const Sample& s) { return s.bgAlpha < 1; });
        const std::int64_t bgHidden = w.First(0, [](const Sample& s) { return !s.bgShown; });
        const std::int64_t homeShown = w.First(0, [](const Sample& s) { return s.homeShown; });
        ASSERT_GT(logoFull, 0);
        ASSERT_GT(logoFading, 0);
        ASSERT_GT(logoGone, 0);
        ASSERT_GT(bgFading, 0);
        ASSERT_GT(bgHidden, 0);

        const auto frames = [&c](float seconds) { return seconds / c.timeScale * 60.0f; };
        const Durations& d = c.durations;
        constexpr float kSlack = 3; // each step shows on the frame after its wait ends
        EXPECT_NEAR(static_cast<float>(logoFull - 1), frames(d.logoFadeIn), kSlack);
        EXPECT_NEAR(static_cast<float>(logoFading - logoFull), frames(d.holdLogo), kSlack);
        EXPECT_NEAR(static_cast<float>(logoGone - logoFading), frames(d.logoFadeOut), kSlack);
        EXPECT_NEAR(static_cast<float>(bgFading - logoGone), frames(d.holdBg), kSlack);
        EXPECT_NEAR(static_cast<float>(bgHidden - bgFading), frames(d.bgFadeOut), kSlack);
        EXPECT_GE(homeShown, bgHidden);
        EXPECT_LE(homeShown, bgHidden + 1) << "Continue offline enters the game as the splash ends";

        // The logo's path: 0 up to 1, held, down to 0; the backdrop waits for the logo.
        bool sawFadeIn = false;
        for (std::size_t i = 1; i < w.samples.size(); ++i) {
            const Sample& s = w.samples[i];
            const float before = w.samples[i - 1].logoAlpha;
            SCOPED_TRACE("frame " + std::to_string(s.frame));
            if (s.frame < logoFull) {
                EXPECT_GE(s.logoAlpha, before);
                sawFadeIn = sawFadeIn || (s.logoAlpha > 0 && s.logoAlpha < 1);
            } else if (s.frame < logoFading) {
                EXPECT_FLOAT_EQ(s.logoAlpha, 1);
            } else {
                EXPECT_LE(s.logoAlpha, before);
            }
            if (s.frame < bgFading) {
                EXPECT_FLOAT_EQ(s.bgAlpha, 1);
            } else if (s.bgShown) {
                EXPECT_LE(s.bgAlpha, w.samples[i - 1].bgAlpha);
            }
            EXPECT_EQ(s.homeShown, s.frame >= homeShown);
            EXPECT_EQ(s.screenShown, s.frame < homeShown) << "the loading screen goes as the home comes";
        }
        EXPECT_TRUE(sawFadeIn) << "the logo fades in, it does not pop";

        // The back story comes for a new player only, as the backdrop starts to fade.
        const std::int64_t story = w.First(0, [](const Sample& s) { return s.backStoryShown; });
        if (c.saveFileExists) {
            EXPECT_EQ(story, -1);
        } else {
            EXPECT_GE(story, logoGone);
            EXPECT_LE(story, bgFading);
        }
        EXPECT_FALSE(w.backdrop.activeSelf());
        EXPECT_FALSE(w.busy.activeSelf());
        EXPECT_FALSE(w.offlineChoice.activeSelf());
    }
}

TEST(LoadingScreen, TheUsernameIsCheckedAsItIsTyped) {
    struct Case {
        const char* typed;
        const char* kept;
        const char* message; // "" when the name may be sent
    };
    const Case cases[] = {
        {"Pilot ", "Pilot", ""},
        {"Pilot  ", "Pilot ", ""},
        {"ab", "ab", "Username can't be less than 3 characters."},
        {"ab ", "ab", "Username can't be less than 3 characters."},
        {"abc", "abc", ""},
        {"Sixteen_Letters1", "Sixteen_Letters1", ""},
        {"Seventeen_Letters", "Seventeen_Letters", "Username is longer than 16 characters."},
        {"", "", "Username is not valid."},
        {" ", "", "Username is not valid."},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", ""}, // three letters in five bytes
    };
    TestSupport::TestWorld world;
    Platform::GameObject& root = world.Create("username screen");
    auto& screen = root.AddComponent<LoadingScreen>();
    auto& field = world.Create("field", &root).AddComponent<Platform::InputField>();
    auto& message = world.Create("message", &root).AddComponent<Platform::Text>();
    auto& next = world.Create("continue", &root).AddComponent<Platform::Button>();
    field.onValueChanged = [&screen](const std::string&) { screen.OnFieldValueChanged(); };
    screen.changeUsernameGui.usernameMaxLength = 16;
    screen.changeUsernameGui.usernameMinCharacterLength = 3;
    screen.changeUsernameGui.inputField = &field;
    screen.changeUsernameGui.responseText = &message;
    screen.changeUsernameGui.continueButton = &next;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // From a valid name each time, so that every case changes the text.
        field.SetText("Valid_Name");
        ASSERT_TRUE(next.interactable());
        field.SetText(c.typed);
        EXPECT_EQ(field.text(), c.kept);
        const bool valid = std::string(c.message).empty();
        EXPECT_EQ(message.gameObject().activeSelf(), !valid);
        EXPECT_EQ(message.text(), c.message);
        EXPECT_EQ(next.interactable(), valid);
    }
}
