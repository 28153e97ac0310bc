/*
 * Runs a TutorialController through its two flows, the controls screen before a run and the item
 * cards during one, and checks what the player would see, the time scale, the start event and the
 * saves. Each test builds a TutorialWorld, which wires a fresh controller to plain scene objects,
 * then calls the controller or raises a UI event. A SaveLog in that world copies the flags at each
 * save, and passing such a copy to a second world plays the part of a restart. The time scale, the
 * UI events and the controller pointer are static, so they outlive a world and link one test to
 * the next.
 */
#include "spawning/TutorialController.h"
#include "backend/SaveDataController.h"
#include "backend/TutorialChecksInfo.h"
#include "core/CanvasController.h"
#include "core/UIEvents.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/EventCounter.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

using QuorvexAstronaut::NS_Core::TutorialChecksInfo;
using QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController;
using QuorvexAstronaut::NS_Core::NS_Singleton::SaveDataController;
using QuorvexAstronaut::NS_Core::NS_Singleton::TutorialController;
using QuorvexAstronaut::NS_Events::UIEvents;
using QuorvexAstronaut::NS_Items::ItemType;
using TutorialFlag = bool TutorialChecksInfo::*;

namespace {

/// Counts the saves and keeps the tutorial flags as they were written, standing in for the file.
class SaveLog final : public TestSupport::SaveCounter {
public:
    // Empty until a save happens while a controller exists; a later save overwrites it. Tests
    // assert has_value() before they dereference it.
    std::optional<TutorialChecksInfo> saved;

private:
    // The flags are copied at the moment of the save, so a flag cleared only after saving would
    // still read true here. That is how the tests check that clearing comes first.
    void OnSaved() override {
        if (TutorialController::controller != nullptr) {
            saved = TutorialController::controller->tutorialChecksInfo;
        }
    }
};

/// The run screen as the tutorial sees it: home and game canvases, the run's buttons, the controls
/// screen and the item card, all wired into one tutorial controller. Starts on the home screen.
struct TutorialWorld : TestSupport::TestWorld {
    // ItemType::None is a real index here, the one the gem card uses, so the array needs None + 1
    // entries.
    static constexpr std::size_t kKinds = ItemType::None + 1;

    SaveLog& save = Create("save").AddComponent<SaveLog>();
    CanvasController& canvases = Create("canvases").AddComponent<CanvasController>();
    Platform::GameObject& home = Create("home");
    Platform::GameObject& game = Create("game");
    Platform::GameObject& pause = Create("pause");
    Platform::GameObject& items = Create("item buttons");
    Platform::GameObject& controls = Create("controls tutorial");
    Platform::GameObject& background = Create("tutorial background");
    Platform::GameObject& close = Create("close");
    // Declared before the picture and the text, which take its address as their parent while the
    // members are initialised in order.
    Platform::GameObject& panel = Create("item panel");
    Platform::Image& picture = Create("picture", &panel).AddComponent<Platform::Image>();
    Platform::Text& text = Create("dialog", &panel).AddComponent<Platform::Text>();
    std::array<Platform::Sprite, kKinds> sprites{};
    Platform::ParticleSystem& laserFx = Create("laser fx").AddComponent<Platform::ParticleSystem>();
    Platform::GameObject& tutorialObject = Create("tutorial");
    TutorialController& tutorial;

    // With default flags the controls are still due; pass ControlsSeen() to skip them. The frame
    // at the end runs only after all references and flags are set, so the controller's first frame
    // finds them in place.
    explicit TutorialWorld(const TutorialChecksInfo& flags = {})
        : tutorial(tutorialObject.AddComponent<TutorialController>()) {
        canvases.canvasObjects.homeCanvas = &home;
        canvases.canvasObjects.gameCanvas = &game;
        game.SetActive(false);
        controls.SetActive(false);
        background.SetActive(false);
        panel.SetActive(false);
        tutorial.controlsTutorialScreen = &controls;
        tutorial.tutorialBackground = &background;
        tutorial.closeButton = &close;
        tutorial.itemPanel = &panel;
        tutorial.tutorialPanelItemImage = &picture;
        tutorial.dialogBoxText = &text;
        // Pushed in index order, so itemSprites[i] is &sprites[i] and a test can tell by address
        // which picture a kind was given.
        for (Platform::Sprite& sprite : sprites) {
            tutorial.itemSprites.push_back(&sprite);
        }
        // The effect must start out stopped, or a card that never touched it could still find it
        // playing.
        laserFx.playOnAwake = false;
        tutorial.itemButtonsFX = {nullptr, &laserFx};
        tutorial.itemButtons = &items;
        tutorial.pauseButton = &pause;
        tutorial.tutorialChecksInfo = flags;
        Frames(1);
    }
    // A test may end frozen, as the first one does at scale 0. The scale is static, so without
    // this reset the next world would begin frozen too.
    ~TutorialWorld() { Platform::Time::SetTimeScale(1); }

    bool CardShown() const { return panel.activeSelf(); }
};

// Clears just the controls flag. The item card flags keep their defaults, so the cards are still
// due.
TutorialChecksInfo ControlsSeen() {
    TutorialChecksInfo flags;
    flags.isControlsOverlayTutorialOn = false;
    return flags;
}

} // namespace

// Start is split in two while the controls are due: the first call only shows the screen and
// freezes time, and the start event waits for CloseTutorial.
TEST(TutorialController, TheFirstStartShowsTheControlsFrozenAndDoesNotStartTheRun) {
    TutorialWorld w;
    TestSupport::EventCounter starts(UIEvents::OnClickStartButton);
    w.tutorial.StartTutorialFirstTime();
    EXPECT_EQ(starts.calls, 0);
    EXPECT_TRUE(w.controls.activeSelf());
    EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 0);
    EXPECT_FALSE(w.pause.activeSelf());
    EXPECT_FALSE(w.items.activeSelf());
    EXPECT_FALSE(w.close.activeSelf());
    EXPECT_TRUE(w.game.activeSelf());
    EXPECT_FALSE(w.home.activeSelf());
    EXPECT_EQ(w.save.saves, 0) << "nothing is seen yet";
    // Nothing but the player may close the screen, so it must still be up after thirty frames.
    w.Frames(30);
    EXPECT_TRUE(w.controls.activeSelf()) << "it waits for the player";
}

TEST(TutorialController, OnceTheControlsWereSeenTheStartButtonStartsTheRunAtOnce) {
    TutorialWorld w(ControlsSeen());
    // Raised by hand, since the world hides it; otherwise the check that it ends up hidden would
    // pass without the controller doing anything.
    w.background.SetActive(true);
    TestSupport::EventCounter starts(UIEvents::OnClickStartButton);
    w.tutorial.StartTutorialFirstTime();
    EXPECT_EQ(starts.calls, 1);
    EXPECT_FALSE(w.controls.activeSelf());
    EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_TRUE(w.close.activeSelf());
    EXPECT_FALSE(w.background.activeSelf()) << "a run starts without a backdrop";
    EXPECT_EQ(w.save.saves, 0);
}

// Closing is the step that clears the flag, saves and raises the start event, each once. The copy
// in SaveLog shows that the flag was cleared before the save.
TEST(TutorialController, ClosingTheControlsSavesOnceStartsTheRunAndNeverShowsThemAgain) {
    TutorialWorld w;
    TestSupport::EventCounter starts(UIEvents::OnClickStartButton);
    w.tutorial.StartTutorialFirstTime();
    w.background.SetActive(true);

    w.tutorial.CloseTutorial();
    EXPECT_FALSE(w.controls.activeSelf());
    EXPECT_FALSE(w.background.activeSelf());
    EXPECT_TRUE(w.pause.activeSelf());
    EXPECT_TRUE(w.items.activeSelf());
    EXPECT_TRUE(w.close.activeSelf());
    EXPECT_TRUE(w.game.activeSelf());
    EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_FALSE(w.tutorial.tutorialChecksInfo.isControlsOverlayTutorialOn);
    EXPECT_EQ(w.save.saves, 1);
    ASSERT_TRUE(w.save.saved.has_value());
    EXPECT_FALSE(w.save.saved->isControlsOverlayTutorialOn) << "the save holds the cleared flag";
    EXPECT_EQ(starts.calls, 1);

    // The screen is hidden by now, so the second close must stop early: saves and starts both stay
    // at 1.
    w.tutorial.CloseTutorial();
    EXPECT_EQ(w.save.saves, 1) << "a second close does nothing";
    EXPECT_EQ(starts.calls, 1);

    // The cleared flag now selects the direct path. The count of 2 is one start from the close
    // plus one from this call.
    w.tutorial.StartTutorialFirstTime();
    EXPECT_EQ(starts.calls, 2);
    EXPECT_FALSE(w.controls.activeSelf());
    EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 1);
}

TEST(TutorialController, CloseDoesNothingUnlessTheControlsAreShown) {
    struct Case {
        const char* name;
        std::function<void(TutorialWorld&)> before;
    };
    // Three ways for the controls not to be on screen: not opened yet, hidden again by an earlier
    // close, or no screen wired at all, where the pointer has to be checked before use.
    const Case cases[] = {
        {"never opened", [](TutorialWorld&) {}},
        {"already closed",
         [](TutorialWorld& w) {
             w.tutorial.StartTutorialFirstTime();
             w.tutorial.CloseTutorial();
         }},
        {"no controls screen", [](TutorialWorld& w) { w.tutorial.controlsTutorialScreen = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialWorld w;
        c.before(w);
        // An item card is up: closing the controls must not unfreeze it or start anything.
        w.tutorial.ShowTutorialOverlay(ItemType::Laser, "laser");
        // Compared with values taken here, not with constants, because the cases differ: "already
        // closed" arrives with a save made and its flag cleared, "never opened" with the flag
        // still set.
        const int savesBefore = w.save.saves;
        const bool flagBefore = w.tutorial.tutorialChecksInfo.isControlsOverlayTutorialOn;
        // Created after the setup step, so the start event raised by the first close in "already
        // closed" is not counted.
        TestSupport::EventCounter starts(UIEvents::OnClickStartButton);
        w.tutorial.CloseTutorial();
        EXPECT_EQ(starts.calls, 0);
        EXPECT_EQ(w.save.saves, savesBefore);
        EXPECT_EQ(w.tutorial.tutorialChecksInfo.isControlsOverlayTutorialOn, flagBefore);
        EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 0);
        EXPECT_FALSE(w.pause.activeSelf());
        EXPECT_TRUE(w.background.activeSelf());
    }
}

TEST(TutorialController, AnItemCardFreezesTheGameWithItsPictureAndTextUntilClosed) {
    struct Case {
        ItemType type;
        const char* text;
    };
    // None stands for the gem and expects the last entry of sprites, which shows that the kind is
    // used directly as the index.
    for (const Case c : {Case{ItemType::FireBarrage, "fire"}, Case{ItemType::Laser, "laser"},
                         Case{ItemType::Star, "star"}, Case{ItemType::None, "gem"}}) {
        SCOPED_TRACE(c.text);
        TutorialWorld w(ControlsSeen());
        w.tutorial.ShowTutorialOverlay(c.type, c.text);
        EXPECT_TRUE(w.CardShown());
        EXPECT_TRUE(w.background.activeSelf());
        EXPECT_FALSE(w.pause.activeSelf());
        EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 0);
        EXPECT_TRUE(w.tutorial.isTutorialCurrentlyOn);
        EXPECT_EQ(w.picture.sprite, &w.sprites[static_cast<std::size_t>(c.type)]);
        EXPECT_EQ(w.text.text(), c.text);
        EXPECT_EQ(w.laserFx.isPlaying(), c.type == ItemType::Laser) << "only the laser has an effect";

        // Closing has to undo each change the card made, including the laser effect, which would
        // otherwise play on into the run.
        w.tutorial.CloseItemTutorialOverlay();
        EXPECT_FALSE(w.CardShown());
        EXPECT_FALSE(w.background.activeSelf());
        EXPECT_TRUE(w.pause.activeSelf());
        EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 1);
        EXPECT_FALSE(w.tutorial.isTutorialCurrentlyOn);
        EXPECT_FALSE(w.laserFx.isPlaying());
    }
}

TEST(TutorialController, AKindWithoutAPictureKeepsTheLastOne) {
    TutorialWorld w(ControlsSeen());
    // Gives the picture a known sprite first, so that "unchanged" can be told from "never set".
    w.tutorial.ShowTutorialOverlay(ItemType::Rocket, "rocket");
    w.tutorial.CloseItemTutorialOverlay();
    // Leaves the indexes 0 to Star - 1, so None falls past the end and must not be looked up. Only
    // the controller's pointer list shrinks; the sprites themselves stay, so the rocket picture is
    // still valid.
    w.tutorial.itemSprites.resize(ItemType::Star);
    w.tutorial.ShowTutorialOverlay(ItemType::None, "gem");
    EXPECT_EQ(w.picture.sprite, &w.sprites[ItemType::Rocket]);
    EXPECT_EQ(w.text.text(), "gem");
    EXPECT_TRUE(w.CardShown());
}

TEST(TutorialController, EachCardShowsOnlyTheFirstTimeAlsoAfterARestart) {
    struct Case {
        const char* name;
        // A pointer to member lets one test body read and clear whichever flag the case names.
        TutorialFlag flag;
        ItemType type;
        // A flag that must stay set, to catch code that clears more than the card it showed.
        TutorialFlag other;
    };
    // Flag and kind are separate arguments: the star pickup has its own flag but shows the Score
    // picture.
    const Case cases[] = {
        {"rocket", &TutorialChecksInfo::isRocketTutorialOn, ItemType::Rocket,
         &TutorialChecksInfo::isShieldTutorialOn},
        {"star pickup", &TutorialChecksInfo::isStarBasicPickUpTutorialOn, ItemType::Score,
         &TutorialChecksInfo::isStarTutorialOn},
        {"gem", &TutorialChecksInfo::isGemTutorialOn, ItemType::None,
         &TutorialChecksInfo::isMagnetTutorialOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Carries the flags from the first world to the second. The inner block destroys the first
        // world before the second is built, so the two never share the static controller pointer
        // and time scale.
        TutorialChecksInfo saved;
        {
            TutorialWorld w(ControlsSeen());
            w.tutorial.ShowOverlayOnce(c.flag, c.type, c.name);
            EXPECT_TRUE(w.CardShown());
            EXPECT_EQ(w.text.text(), c.name);
            EXPECT_FALSE(w.tutorial.tutorialChecksInfo.*c.flag);
            EXPECT_EQ(w.save.saves, 1);
            ASSERT_TRUE(w.save.saved.has_value());
            EXPECT_FALSE((*w.save.saved).*c.flag) << "saved after clearing";
            EXPECT_TRUE((*w.save.saved).*c.other) << "the other cards are still due";
            w.tutorial.CloseItemTutorialOverlay();

            // The flag is already cleared, so the call must neither show the card nor save; the
            // save count stays at 1.
            w.tutorial.ShowOverlayOnce(c.flag, c.type, "again");
            EXPECT_FALSE(w.CardShown()) << "a second pickup of the same kind";
            EXPECT_FLOAT_EQ(Platform::Time::timeScale(), 1);
            EXPECT_EQ(w.save.saves, 1);
            saved = *w.save.saved;
        }
        TutorialWorld restarted(saved);
        restarted.tutorial.ShowOverlayOnce(c.flag, c.type, "after restart");
        EXPECT_FALSE(restarted.CardShown());
        EXPECT_EQ(restarted.save.saves, 0);
        // Same kind as before but another flag, and the card appears: the flag decides whether it
        // shows, the kind does not.
        restarted.tutorial.ShowOverlayOnce(c.other, c.type, "still due");
        EXPECT_TRUE(restarted.CardShown());
        EXPECT_EQ(restarted.save.saves, 1);
    }
}

// The controller is not called here. The events alone must reach it, which holds only while it is
// subscribed.
TEST(TutorialController, StartWithTheControlsSeenAndQuitHideTheBackdrop) {
    struct Case {
        const char* name;
        void (*raise)();
    };
    for (const Case c :
         {Case{"start", &UIEvents::RaiseOnClickStartButton}, Case{"quit", &UIEvents::RaiseOnClickQuitGame}}) {
        SCOPED_TRACE(c.name);
        TutorialWorld w(ControlsSeen());
        w.background.SetActive(true);
        c.raise();
        EXPECT_FALSE(w.background.activeSelf());

        // A disabled controller no longer listens, and a destroyed one is not called.
        w.background.SetActive(true);
        // Disabling must drop the subscription. The backdrop is a separate object, so it survives
        // both this and the destroy below, and staying visible proves that no handler ran.
        w.tutorialObject.SetActive(false);
        c.raise();
        EXPECT_TRUE(w.background.activeSelf());
        Platform::Destroy(w.tutorialObject);
        w.Frames(1);
        c.raise();
        EXPECT_TRUE(w.background.activeSelf());
    }
}
