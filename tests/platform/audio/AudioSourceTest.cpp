/*
 * Plays generated clips through a source in a test world and checks when it plays, pauses, stops
 * and where in the clip it stands. Time moves only when a test asks the world for frames, so each
 * ending can be pinned to one exact frame. Many tests therefore check twice: still playing one
 * frame before the end, finished one frame later.
 */
#include "AudioTestClips.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::TestWorld;

namespace {

// The members build on one another, so their order matters: the world creates the object, and the
// object creates the source.
struct Rig {
    TestWorld world;
    GameObject& object = world.Create("speaker");
    AudioSource& source = object.AddComponent<AudioSource>();

    AudioSystem& audio() { return world.engine.Service<AudioSystem>(); }
};

} // namespace

TEST(AudioSource, PlaysForItsClipLengthOverItsPitch) {
    struct Case {
        float clipSeconds;
        float pitch;
        bool loop;
        int frames;
        bool playing;
        // Seconds into the clip, not seconds elapsed: 14 frames at pitch 2 give 28 / 60. A clip
        // that has ended reads 0. A looping one wraps, so 45 frames (0.75 s) of a 0.5 s clip give
        // 0.25.
        float time;
    };
    // Frames of 1/60 s: a 0.5 s clip ends on the 30th frame at pitch 1, the 15th at pitch 2.
    const Case cases[] = {
        {0.5f, 1, false, 29, true, 29 / 60.0f},
        {0.5f, 1, false, 30, false, 0},
        {0.5f, 2, false, 14, true, 28 / 60.0f},
        {0.5f, 2, false, 15, false, 0},
        {0.25f, 0.5f, false, 29, true, 14.5f / 60.0f},
        {0.25f, 0.5f, false, 30, false, 0},
        {0.5f, 1, true, 45, true, 0.25f},
        {0.5f, 2, true, 45, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipSeconds << " s at pitch " << c.pitch
                                        << (c.loop ? ", looping" : "") << ", " << c.frames << " frames");
        Rig rig;
        rig.source.SetClip(AudioTest::Sine(c.clipSeconds));
        rig.source.SetPitch(c.pitch);
        rig.source.SetLoop(c.loop);
        rig.source.Play();
        EXPECT_TRUE(rig.source.isPlaying());
        rig.world.Frames(c.frames);
        EXPECT_EQ(rig.source.isPlaying(), c.playing);
        EXPECT_NEAR(rig.source.time(), c.time, 1e-4);
    }
}

TEST(AudioSource, PauseHoldsTheTimeAndUnPauseGoesOn) {
    Rig rig;
    rig.source.SetClip(AudioTest::Sine(0.5f));
    rig.source.Play();
    rig.world.Frames(10);
    rig.source.Pause();
    EXPECT_FALSE(rig.source.isPlaying());
    // Twice the clip's length, so a clock that ran on during the pause would have ended it.
    rig.world.Frames(60);
    EXPECT_NEAR(rig.source.time(), 10 / 60.0f, 1e-4);
    rig.source.UnPause();
    EXPECT_TRUE(rig.source.isPlaying());
    // 10 frames before the pause and 19 after make 29 of the clip's 30; the next one ends it.
    rig.world.Frames(19);
    EXPECT_TRUE(rig.source.isPlaying());
    rig.world.Frames(1);
    EXPECT_FALSE(rig.source.isPlaying());
}

TEST(AudioSource, GlobalPauseFreezesAllButExemptSources) {
    Rig rig;
    AudioSource& menu = rig.world.Create("menu").AddComponent<AudioSource>();
    menu.SetIgnoreListenerPause(true);
    for (AudioSource* source : {&rig.source, &menu}) {
        source->SetClip(AudioTest::Sine(0.5f));
        source->Play();
    }
    rig.world.Frames(10);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // The exempt source reaches 40 frames, past its 30, while the other stays at 10 and has 20
    // left for after the pause.
    rig.world.Frames(30);
    EXPECT_TRUE(rig.source.isPlaying()) << "paused by the listener, not stopped";
    EXPECT_NEAR(rig.source.time(), 10 / 60.0f, 1e-4);
    EXPECT_FALSE(menu.isPlaying()) << "the exempt source played to its end";

    AudioListener::SetPause(false);
    rig.world.Frames(19);
    EXPECT_TRUE(rig.source.isPlaying());
    rig.world.Frames(1);
    EXPECT_FALSE(rig.source.isPlaying());
}

TEST(AudioSource, OneShotsPlayBesideTheClipAndEndOnTheirOwn) {
    Rig rig;
    // The pitch also applies to one-shots: at pitch 2 the 0.5 s sound lasts 15 frames and the 1 s
    // sound 30.
    rig.source.SetPitch(2);
    rig.source.PlayOneShot(AudioTest::Sine(0.5f), 0.5f);
    rig.source.PlayOneShot(AudioTest::Sine(1.0f));
    EXPECT_FALSE(rig.source.isPlaying()) << "one-shots are not the source's clip";
    EXPECT_EQ(rig.audio().activeVoiceCount(), 2);
    rig.world.Frames(15);
    EXPECT_EQ(rig.audio().activeVoiceCount(), 1) << "the short one ended, at the source's pitch";
    rig.source.Stop();
    // Stop fades the voice out, so the count drops to zero only once a frame has been mixed.
    rig.world.Frames(1);
    EXPECT_EQ(rig.audio().activeVoiceCount(), 0) << "stopping the source fades its one-shots out";
}

TEST(AudioSource, StopsWhenItsObjectIsSwitchedOffAndCannotPlayWhileOff) {
    Rig rig;
    rig.source.SetClip(AudioTest::Sine(0.5f));
    rig.source.Play();
    rig.world.Frames(5);
    rig.object.SetActive(false);
    EXPECT_FALSE(rig.source.isPlaying());
    // While the object is off, both calls must leave nothing behind, neither a playing clip nor a
    // one-shot voice.
    rig.source.Play();
    rig.source.PlayOneShot(AudioTest::Sine(0.5f));
    EXPECT_FALSE(rig.source.isPlaying());
    rig.world.Frames(1);
    EXPECT_EQ(rig.audio().activeVoiceCount(), 0);

    rig.object.SetActive(true);
    rig.source.Play();
    EXPECT_TRUE(rig.source.isPlaying());
    // Play starts over from 0 rather than from the 5 frames reached before the object went off.
    EXPECT_EQ(rig.source.time(), 0.0f);
}

TEST(AudioSource, TimeSetWhileStoppedIsWherePlayBegins) {
    Rig rig;
    rig.source.SetClip(AudioTest::Sine(0.5f));
    // Leaves 0.25 s of the clip, which is 15 frames.
    rig.source.SetTime(0.25f);
    rig.source.Play();
    rig.world.Frames(14);
    EXPECT_TRUE(rig.source.isPlaying());
    rig.world.Frames(1);
    EXPECT_FALSE(rig.source.isPlaying());
}

TEST(AudioSource, ANewClipStopsTheOldOne) {
    Rig rig;
    rig.source.SetClip(AudioTest::Sine(0.5f));
    rig.source.Play();
    // Sine builds a new clip on each call, so this is a different object with the same sound.
    // Setting it stops playback and does not start the new clip.
    rig.source.SetClip(AudioTest::Sine(0.5f));
    EXPECT_FALSE(rig.source.isPlaying());
}
