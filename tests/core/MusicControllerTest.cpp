/*
 * Drives the music controller through interface events and reads back which clip its source plays
 * and which snapshot the mixer is in. MusicWorld wires controller, source and clips before the
 * first frame, then starts the menu music itself, so its tests begin in the state the home screen
 * has. The last test builds its own world because it needs the music switched off from the start.
 */
#include "core/MusicController.h"

#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QuorvexAstronaut::NS_Core::NS_Singleton::MusicController;
using QuorvexAstronaut::NS_Events::UIEvents;

namespace {

// Silent samples are enough, since the tests compare clips by pointer and never by sound. Two
// calls give two distinct clips, whatever their names.
std::shared_ptr<const Platform::AudioClip> Loop(const char* name) {
    return std::make_shared<const Platform::AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(Platform::kAudioSampleRate), 0.0f), 1);
}

struct MusicWorld {
    // Declared first, so it exists before the references below are bound to its objects and is
    // still there when they go.
    TestSupport::TestWorld world;
    Platform::GameObject& object = world.Create("music");
    MusicController& music = object.AddComponent<MusicController>();
    Platform::AudioSource& source = object.AddComponent<Platform::AudioSource>();
    Platform::AudioMixer& mixer = world.engine.Service<Platform::AudioSystem>().mixer();

    MusicWorld() {
        source.SetLoop(true);
        music.audioSource = &source;
        music.menuMusic = Loop("menu");
        music.gamePlayMusic = Loop("run");
        world.Frames(1);
        music.PlayMainMenuMusic(); // as the loading screen does at the end of the splash
    }
};

} // namespace

TEST(MusicController, MenuMusicAtHomeRunMusicInARunAndBackAfterAQuit) {
    MusicWorld w;
    EXPECT_EQ(w.source.clip(), w.music.menuMusic);
    EXPECT_TRUE(w.source.isPlaying());
    UIEvents::RaiseOnClickStartButton();
    EXPECT_EQ(w.source.clip(), w.music.gamePlayMusic);
    EXPECT_TRUE(w.source.isPlaying());
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(w.source.clip(), w.music.menuMusic);

    // A restart keeps the run's music playing into the next run.
    UIEvents::RaiseOnClickStartButton();
    // The flag serves for one quit: the event that keeps the run's clip also clears it, so the
    // quit after that leads back to the menu music.
    w.music.isRestart = true;
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(w.source.clip(), w.music.gamePlayMusic);
    EXPECT_FALSE(w.music.isRestart);
}

TEST(MusicController, PauseMufflesTheMixAndResumeClearsIt) {
    MusicWorld w;
    UIEvents::RaiseOnClickPause();
    // At 60 frames a second, 40 frames are about 0.67 s.
    w.world.Frames(40); // beyond the half-second blend
    EXPECT_EQ(w.mixer.current().name, Platform::AudioMixer::kMuffled);
    UIEvents::RaiseOnClickResume();
    w.world.Frames(40);
    EXPECT_EQ(w.mixer.current().name, Platform::AudioMixer::kNormal);
}

TEST(MusicController, WithTheMusicSwitchOffNothingPlays) {
    TestSupport::TestWorld world;
    Platform::GameObject& object = world.Create("music");
    auto& music = object.AddComponent<MusicController>();
    auto& source = object.AddComponent<Platform::AudioSource>();
    music.audioSource = &source;
    music.menuMusic = Loop("menu");
    music.gamePlayMusic = Loop("run");
    // Set before the first frame, so the controller has not yet run with the music on.
    music.isMusicOn = false;
    world.Frames(1);
    UIEvents::RaiseOnClickStartButton();
    EXPECT_FALSE(source.isPlaying());
    UIEvents::RaiseOnClickQuitGame();
}
