/*
 * Checks the music, sound and vibration switches, both as single buttons and as rows of the
 * settings menu. A test builds a world of controllers, sets their flags, and then enables a switch
 * or the menu, because the icon or fill is first drawn from the flags at that moment. Each click
 * is then judged by its traces: the flag, the picture, the audio source, the number of saves, the
 * click copies reused and the recorded vibrations. The vibration flag and the vibration service
 * are static, so they outlive a world and are put back after use.
 */
#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/IPoolObject.h"
#include "core/MusicButton.h"
#include "core/MusicController.h"
#include "core/PoolManager.h"
#include "core/SettingsMenu.h"
#include "core/SoundButton.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "core/VibrationButton.h"
#include "core/VibrationController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/ui/Image.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::IPoolObject;
using NS_Core::SettingsMenu;
using NS_Core::UiGraphicAssets;
using NS_Core::VibrationController;
using NS_Core::NS_Buttons::MusicButton;
using NS_Core::NS_Buttons::SoundButton;
using NS_Core::NS_Buttons::VibrationButton;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::MusicController;
using NS_Core::NS_Singleton::PoolManager;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::UI_AudioController;

namespace {

/// Counts the saves instead of writing a file.
using CountingSave = TestSupport::SaveCounter;

/// Rides on each copy of the click sound: counts the copies the interface pool hands out.
class ClickHeard : public Platform::Component, public IPoolObject {
public:
    // Reuse of a pooled copy stands for one audible click, so the tests can count clicks without
    // listening to any audio.
    void OnObjectReuse() override { ++*heard; }
    // Points at the world's own counter. It is dereferenced without a check, so the template's
    // builder has to set it before the copy is reused.
    int* heard = nullptr;
};

/// The settings' world: both sound controllers with a pooled click, the music playing a one
/// second loop, a counted save file, the switch sprites and a recording vibrator.
struct SettingsWorld : TestSupport::TestWorld {
    int clicks = 0;
    // The builder captures this world and hands every copy the address of `clicks`, so the counter
    // sums over all copies and the world must stay at one address.
    Platform::ObjectTemplate click{
        "click", [this](Platform::GameObject& root) { root.AddComponent<ClickHeard>().heard = &clicks; }};
    Platform::Sprite musicOn{1, "music on", {}};
    Platform::Sprite musicOff{2, "music off", {}};
    Platform::Sprite soundOn{3, "sound on", {}};
    Platform::Sprite soundOff{4, "sound off", {}};
    Platform::Sprite vibrationOn{5, "vibration on", {}};
    Platform::Sprite vibrationOff{6, "vibration off", {}};

    // These members are initialised in the order written, after the base world exists.
    // `musicObject` therefore has to stay above the two components added to it.
    PoolManager& pools = Create("pools").AddComponent<PoolManager>();
    UI_AudioController& ui = Create("interface sounds").AddComponent<UI_AudioController>();
    FXAudioController& fx = Create("effects").AddComponent<FXAudioController>();
    CountingSave& save = Create("save").AddComponent<CountingSave>();
    UiGraphicAssets& assets = Create("assets").AddComponent<UiGraphicAssets>();
    Platform::GameObject& musicObject = Create("music");
    MusicController& music = musicObject.AddComponent<MusicController>();
    Platform::AudioSource& source = musicObject.AddComponent<Platform::AudioSource>();
    // Not owned: the vibration service holds the recorder, and this pointer is for reading its
    // list. It must not be used once the destructor has replaced the service.
    Platform::RecordingVibration* vibrations = nullptr;

    explicit SettingsWorld(bool musicOnAtStart = true) {
        auto recorder = std::make_unique<Platform::RecordingVibration>();
        // Taken before the move below, which leaves `recorder` empty.
        vibrations = recorder.get();
        Platform::Vibration::SetService(std::move(recorder));
        assets.musicOnSprite = &musicOn;
        assets.musicOffSprite = &musicOff;
        assets.soundOnSprite = &soundOn;
        assets.soundOffSprite = &soundOff;
        assets.vibrationOnSprite = &vibrationOn;
        assets.vibrationOffSprite = &vibrationOff;
        // The click template has to be in place before the first frame, when the pools are built
        // from it.
        ui.guiAudioPool.click = &click;
        source.SetLoop(true);
        music.audioSource = &source;
        music.menuMusic = std::make_shared<const Platform::AudioClip>(
            "menu", std::vector<float>(static_cast<std::size_t>(Platform::kAudioSampleRate), 0.0f), 1);
        // Set before the call to play the menu music, which leaves the source silent when this is
        // false.
        music.isMusicOn = musicOnAtStart;
        Frames(1); // Start: the pools
        music.PlayMainMenuMusic(); // as the loading screen does, when the music is on
    }
    ~SettingsWorld() {
        // Static state that a test may leave off, for instance after one click or a failed check;
        // the next test expects it on.
        VibrationController::isVibrationOn = true;
        Platform::Vibration::SetService(nullptr);
    }

    /// A switch with its icon, enabled once its icon is set.
    template <class T> T& Switch(Platform::Image*& icon) {
        Platform::GameObject& object = Create("switch");
        // Held inactive while it is assembled, so that the enabling code first runs with `image`
        // already set. Adding the button to an active object would enable it with a null icon.
        object.SetActive(false);
        icon = &object.AddComponent<Platform::Image>();
        T& button = object.AddComponent<T>();
        button.image = icon;
        object.SetActive(true);
        return button;
    }

    /// The settings screen; its `fills` are fill images 1 to 3, and entry 0 is left null.
    SettingsMenu& Menu(std::vector<Platform::Image*>& fills) {
        Platform::GameObject& object = Create("settings");
        object.SetActive(false);
        // The menu looks fills up by number from 1, so the null entry keeps index and number
        // equal: 1 is vibration, 2 music and 3 sound.
        fills = {nullptr};
        for (int i = 1; i <= 3; ++i) {
            fills.push_back(&Create("fill", &object).AddComponent<Platform::Image>());
        }
        SettingsMenu& menu = object.AddComponent<SettingsMenu>();
        // Has to come before the activation below, when the menu draws its fills from the current
        // flags.
        menu.fillImages = fills;
        object.SetActive(true);
        return menu;
    }

    // Reads the pool's position for the next copy. If this differs between two moments, a copy was
    // taken, even if nothing was heard. `at` throws when no pool exists for the click, so it needs
    // the frame that builds the pools.
    std::size_t NextClickCopy() const { return pools.poolDictionary.at(click.id()).next; }
};

/// Both clicks of a switch in a world without any controller and without sprites, with and
/// without an icon; the vibration switch ends where it began.
template <class T> void ClickTwiceWithNothingAround(void (T::*onClick)()) {
    TestSupport::TestWorld world;
    // The assets object exists but its sprites are left unset, which is why the icon is expected
    // to stay null.
    world.Create("assets").AddComponent<UiGraphicAssets>();
    Platform::GameObject& object = world.Create("switch");
    object.SetActive(false);
    Platform::Image& icon = object.AddComponent<Platform::Image>();
    T& withIcon = object.AddComponent<T>();
    withIcon.image = &icon;
    // A second component on the same object, with its `image` left null.
    T& bare = object.AddComponent<T>();
    object.SetActive(true);
    // Two clicks on each of two buttons make four in all. For the vibration switch that is an even
    // number of flips, so the flag ends on again.
    for (T* button : {&withIcon, &bare}) {
        (button->*onClick)();
        (button->*onClick)();
    }
    EXPECT_EQ(icon.sprite, nullptr) << "no sprite to show";
    EXPECT_TRUE(VibrationController::isVibrationOn);
    // Restores the static flag even when the check above has failed, so that the failure doesn't
    // spread to later tests.
    VibrationController::isVibrationOn = true;
}

} // namespace

TEST(MusicButton, OffPausesTheMusicAndOnCarriesItOnWhereItPaused) {
    SettingsWorld w;
    Platform::Image* icon = nullptr;
    MusicButton& button = w.Switch<MusicButton>(icon);
    EXPECT_EQ(icon->sprite, &w.musicOn);
    ASSERT_TRUE(w.source.isPlaying());
    // Half a second of the one second loop, which puts the playing position near 0.5.
    w.Frames(30);

    button.OnClickMusicButton();
    EXPECT_FALSE(w.music.isMusicOn);
    EXPECT_EQ(icon->sprite, &w.musicOff);
    EXPECT_FALSE(w.source.isPlaying());
    w.Frames(30);

    button.OnClickMusicButton();
    EXPECT_TRUE(w.music.isMusicOn);
    EXPECT_EQ(icon->sprite, &w.musicOn);
    EXPECT_TRUE(w.source.isPlaying());
    // The second 30 frames must not count. Had the music run on, 60 frames would have wrapped the
    // loop to about 0, and a restart would also read 0; a true pause leaves about 0.5.
    EXPECT_GT(w.source.time(), 0.4f) << "resumed, not restarted from 0";

    EXPECT_EQ(w.save.saves, 2);
    EXPECT_EQ(w.clicks, 2);
    // Both clicks vibrate, the one that turns the music off as well as the one that turns it on.
    EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{100, 100}));
}

TEST(MusicButton, OnStartsMusicThatNeverPlayed) {
    // The music starts switched off, so the source has not played when the button is enabled.
    SettingsWorld w(false);
    Platform::Image* icon = nullptr;
    MusicButton& button = w.Switch<MusicButton>(icon);
    EXPECT_EQ(icon->sprite, &w.musicOff);
    ASSERT_FALSE(w.source.isPlaying());
    button.OnClickMusicButton();
    EXPECT_TRUE(w.source.isPlaying());
    // The test gives the source no clip itself, so a match shows that the controller handed over
    // its menu clip.
    EXPECT_EQ(w.source.clip(), w.music.menuMusic);
    EXPECT_EQ(icon->sprite, &w.musicOn);
}

TEST(MusicButton, WorksWithoutControllersIconOrSprites) {
    ClickTwiceWithNothingAround(&MusicButton::OnClickMusicButton);
}

TEST(SoundButton, OffOnlyWhenBothAreOnElseBothOnWithAClick) {
    // The flags before the click, the picture on enabling, and the state both controllers share
    // after one click.
    struct Case {
        const char* name;
        bool fxOn, uiOn;
        bool shownOnAtEnable;
        bool onAfter;
        int clicksHeard;
    };
    // The picture is on when either flag is on, but a click turns the sound off only when both
    // are. With effects only, the icon shows on, the click sets both flags to on, and it is heard
    // once.
    const Case cases[] = {
        {"both on", true, true, true, false, 0},
        {"both off", false, false, false, true, 1},
        {"effects only", true, false, true, true, 1},
        {"interface only", false, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWorld w;
        w.fx.isAudioOn = c.fxOn;
        w.ui.isAudioOn = c.uiOn;
        Platform::Image* icon = nullptr;
        SoundButton& button = w.Switch<SoundButton>(icon);
        EXPECT_EQ(icon->sprite, c.shownOnAtEnable ? &w.soundOn : &w.soundOff);

        button.OnClickSoundButton();
        EXPECT_EQ(w.fx.isAudioOn, c.onAfter);
        EXPECT_EQ(w.ui.isAudioOn, c.onAfter);
        EXPECT_EQ(icon->sprite, c.onAfter ? &w.soundOn : &w.soundOff);
        // The sound is asked for after the flags change: turning off from both on is silent, while
        // turning on from both off is heard.
        EXPECT_EQ(w.clicks, c.clicksHeard);
        EXPECT_EQ(w.save.saves, 1);
        EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{100}));
    }
}

TEST(SoundButton, WithTheSoundOffOtherSwitchesTakeNoClickFromThePool) {
    SettingsWorld w;
    Platform::Image* icon = nullptr;
    // Both controllers start on, so this one click turns both off.
    w.Switch<SoundButton>(icon).OnClickSoundButton();
    // Read after the sound is off, so the comparison at the end covers just the three clicks that
    // follow.
    const std::size_t next = w.NextClickCopy();
    w.Switch<MusicButton>(icon).OnClickMusicButton();
    w.Switch<VibrationButton>(icon).OnClickVibrationButton();
    std::vector<Platform::Image*> fills;
    w.Menu(fills).OnClickVibrationButton();
    EXPECT_EQ(w.clicks, 0);
    // A stricter check than the count: the pool's position must not have moved either.
    EXPECT_EQ(w.NextClickCopy(), next);
}

TEST(SoundButton, WorksWithoutControllersIconOrSprites) {
    ClickTwiceWithNothingAround(&SoundButton::OnClickSoundButton);
}

TEST(VibrationButton, OffIsSilentAndOnVibrates100Ms) {
    SettingsWorld w;
    Platform::Image* icon = nullptr;
    VibrationButton& button = w.Switch<VibrationButton>(icon);
    EXPECT_EQ(icon->sprite, &w.vibrationOn);

    button.OnClickVibrationButton();
    EXPECT_FALSE(VibrationController::isVibrationOn);
    EXPECT_EQ(icon->sprite, &w.vibrationOff);
    // The flag is flipped before the vibration is asked for, so switching off produces none, and
    // the second click gives the single entry expected below.
    EXPECT_TRUE(w.vibrations->vibrations.empty());

    button.OnClickVibrationButton();
    EXPECT_TRUE(VibrationController::isVibrationOn);
    EXPECT_EQ(icon->sprite, &w.vibrationOn);
    EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{100}));
    EXPECT_EQ(w.clicks, 2);
    EXPECT_EQ(w.save.saves, 2);
}

TEST(VibrationButton, WorksWithoutControllersIconOrSprites) {
    ClickTwiceWithNothingAround(&VibrationButton::OnClickVibrationButton);
}

TEST(SettingsMenu, EnablingShowsVibrationMusicAndSoundOnFills1To3) {
    SettingsWorld w;
    // The flags are set before the menu is made, since enabling is what copies them to the fills.
    VibrationController::isVibrationOn = false;
    w.music.isMusicOn = true;
    w.ui.isAudioOn = false; // the sound fill is on only when both are on
    std::vector<Platform::Image*> fills;
    w.Menu(fills);
    EXPECT_FALSE(fills[1]->enabled());
    EXPECT_TRUE(fills[2]->enabled());
    EXPECT_FALSE(fills[3]->enabled());
}

TEST(SettingsMenu, VibrationSwitchedOnVibrates250Ms) {
    SettingsWorld w;
    std::vector<Platform::Image*> fills;
    SettingsMenu& menu = w.Menu(fills);
    menu.OnClickVibrationButton();
    EXPECT_FALSE(VibrationController::isVibrationOn);
    EXPECT_FALSE(fills[1]->enabled());
    // As with the single button, switching off is silent; the menu's own switch then vibrates for
    // 250 ms where the button uses 100.
    EXPECT_TRUE(w.vibrations->vibrations.empty());

    menu.OnClickVibrationButton();
    EXPECT_TRUE(VibrationController::isVibrationOn);
    EXPECT_TRUE(fills[1]->enabled());
    EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{250}));
    EXPECT_EQ(w.clicks, 2);
    EXPECT_EQ(w.save.saves, 2);
}

TEST(SettingsMenu, MusicSwitchLeavesTheSourceAloneWhileTheRunIsPaused) {
    enum class Run { None, Running, Paused };
    // `sourceFollows` tells whether the audio source is expected to stop together with the
    // setting.
    struct Case {
        const char* name;
        Run run;
        bool sourceFollows;
    };
    const Case cases[] = {
        {"no run controller", Run::None, true},
        {"running", Run::Running, true},
        {"paused", Run::Paused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWorld w;
        // For `None` no run controller is created at all, which is a different case from one that
        // is present and not paused.
        if (c.run != Run::None) {
            w.Create("game").AddComponent<GameController>().isGamePaused = c.run == Run::Paused;
        }
        std::vector<Platform::Image*> fills;
        SettingsMenu& menu = w.Menu(fills);
        EXPECT_TRUE(fills[2]->enabled());

        menu.OnClickMusicButton();
        EXPECT_FALSE(w.music.isMusicOn);
        EXPECT_FALSE(fills[2]->enabled());
        // In the paused case the setting goes off but the source, left untouched, still plays. In
        // the other two it stops.
        EXPECT_EQ(w.source.isPlaying(), !c.sourceFollows);

        menu.OnClickMusicButton();
        EXPECT_TRUE(w.music.isMusicOn);
        EXPECT_TRUE(fills[2]->enabled());
        // The source plays in all cases here: it was resumed by the second click, or in the paused
        // case was not stopped by the first.
        EXPECT_TRUE(w.source.isPlaying());

        EXPECT_EQ(w.clicks, 2);
        EXPECT_EQ(w.save.saves, 2);
        EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{100, 100}));
    }
}

TEST(SettingsMenu, SoundSwitchFollowsTheEffectsAndShowsOnOnlyWhenBothAreOn) {
    struct Case {
        const char* name;
        bool fxOn, uiOn;
        bool onAfter;
        int clicksHeard;
    };
    // The effects flag alone decides: the click inverts it and gives the result to both
    // controllers. So effects only goes to both off without a sound, whereas the single sound
    // button would turn both on.
    const Case cases[] = {
        {"both on", true, true, false, 0},
        {"both off", false, false, true, 1},
        {"effects only", true, false, false, 0},
        {"interface only", false, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWorld w;
        w.fx.isAudioOn = c.fxOn;
        w.ui.isAudioOn = c.uiOn;
        std::vector<Platform::Image*> fills;
        SettingsMenu& menu = w.Menu(fills);
        // The fill needs both flags, unlike the icon of the single button, which shows on with
        // either one.
        EXPECT_EQ(fills[3]->enabled(), c.fxOn && c.uiOn);

        menu.OnClickAudioClick();
        EXPECT_EQ(w.fx.isAudioOn, c.onAfter);
        EXPECT_EQ(w.ui.isAudioOn, c.onAfter);
        EXPECT_EQ(fills[3]->enabled(), c.onAfter);
        EXPECT_EQ(w.clicks, c.clicksHeard);
        EXPECT_EQ(w.save.saves, 1);
        EXPECT_EQ(w.vibrations->vibrations, (std::vector<int>{100}));
    }
}

TEST(SettingsMenu, WorksWithoutControllersOrFillImages) {
    TestSupport::TestWorld world;
    Platform::GameObject& object = world.Create("settings");
    object.SetActive(false);
    SettingsMenu& empty = object.AddComponent<SettingsMenu>();
    SettingsMenu& shortList = object.AddComponent<SettingsMenu>();
    Platform::Image& vibrationFill = world.Create("fill").AddComponent<Platform::Image>();
    // Holds entries 0 and 1 and no more, so the music and sound switches look for fills 2 and 3
    // past the end of the list.
    shortList.fillImages = {nullptr, &vibrationFill};
    object.SetActive(true);
    // The order matters for the checks below: the empty menu turns vibration off, then the short
    // one turns it on again and lights its fill.
    for (SettingsMenu* menu : {&empty, &shortList}) {
        menu->OnClickVibrationButton();
        menu->OnClickMusicButton();
        menu->OnClickAudioClick();
    }
    EXPECT_TRUE(VibrationController::isVibrationOn) << "switched twice";
    EXPECT_TRUE(vibrationFill.enabled());
    VibrationController::isVibrationOn = true;
}
