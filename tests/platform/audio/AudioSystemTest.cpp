/*
 * Runs the audio system inside a test world with a backend that measures the mix instead of
 * sounding it. Each world frame makes the system mix that much time and hand the samples to the
 * backend, which adds them to a running level the test reads and resets. Changes such as mute,
 * pause and snapshots take a moment to fade, so tests let frames pass and reset the level before
 * they measure the settled sound. A second backend refuses to open, to check that playback still
 * runs on frame time.
 */
#include "AudioTestClips.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Platform;
using TestSupport::TestWorld;

namespace {

/// A headless backend that keeps the level of what it was handed since the last `Reset`.
struct Capture {
    std::uint64_t frames = 0;
    double sumOfSquares = 0;
    float peak = 0;

    void Reset() { *this = Capture{}; }
    // Each frame holds two samples, one per channel, hence the factor 2. With nothing captured it
    // returns 0 rather than dividing by zero.
    double Rms() const { return frames == 0 ? 0 : std::sqrt(sumOfSquares / static_cast<double>(frames * 2)); }
};

class CaptureBackend final : public AudioBackend {
public:
    // Keeps a reference, so the test can still read the levels after the backend itself has been
    // handed over to the system.
    explicit CaptureBackend(Capture& into) : capture(into) {}
    bool Open(AudioStream&, int& sampleRate, std::string&) override {
        // The rate is an output: it reports the one the mix is to run at, and the frame counts in
        // the tests rely on it.
        sampleRate = kAudioSampleRate;
        return true;
    }
    void Close() override {}
    bool isDeviceClocked() const override { return false; }
    void Consume(const float* samples, int frames) override {
        for (int i = 0; i < frames * 2; ++i) {
            capture.sumOfSquares += static_cast<double>(samples[i]) * samples[i];
            capture.peak = std::max(capture.peak, std::abs(samples[i]));
        }
        capture.frames += static_cast<std::uint64_t>(frames);
    }

private:
    Capture& capture;
};

// Claims to be clocked by a device but does not open, so a system that reports no device clock has
// not taken it on.
class FailingBackend final : public AudioBackend {
public:
    bool Open(AudioStream&, int&, std::string& error) override {
        error = "no device here";
        return false;
    }
    void Close() override {}
    bool isDeviceClocked() const override { return true; }
};

struct Rig {
    TestWorld world;
    Capture capture;
    AudioSystem& audio = world.engine.Service<AudioSystem>();

    Rig() { audio.UseBackend(std::make_unique<CaptureBackend>(capture)); }
    // Creates a looping source that the caller still has to start. A 2000 Hz tone has whole cycles
    // in its one second, so the loop joins smoothly, and it lies high enough for a low cutoff to
    // weaken it.
    AudioSource& Source(AudioGroup group) {
        AudioSource& source = world.Create("speaker").AddComponent<AudioSource>();
        source.SetOutputGroup(group);
        source.SetLoop(true);
        source.SetClip(AudioTest::Sine(1, 2000));
        return source;
    }
};

} // namespace

TEST(AudioSystem, HeadlessMixFollowsTheFrameClockExactly) {
    Rig rig;
    rig.world.Frames(60);
    // 60 frames of 1/60 s make exactly one second.
    EXPECT_EQ(rig.capture.frames, static_cast<std::uint64_t>(kAudioSampleRate));
    rig.world.Frames(7, 0.1);
    // Seven more frames of 0.1 s bring the total to 1.7 s; adding 0.5 rounds to the nearest sample
    // frame.
    EXPECT_EQ(rig.capture.frames, static_cast<std::uint64_t>(kAudioSampleRate * 1.7 + 0.5));
}

TEST(AudioSystem, MixCarriesTheSourcesAtTheirVolume) {
    Rig rig;
    AudioSource& source = rig.Source(AudioGroup::Effects);
    source.SetVolume(0.5f);
    source.Play();
    rig.world.Frames(30);
    // The clip's amplitude of 0.5 at volume 0.5 peaks at 0.25, and the RMS of a sine is its peak
    // over the square root of 2, about 0.177.
    EXPECT_NEAR(rig.capture.peak, 0.25f, 0.01f);
    EXPECT_NEAR(rig.capture.Rms(), 0.25 / std::sqrt(2.0), 0.01);

    source.SetMute(true);
    // One frame lets the fade to silence pass before the reset, so the peak afterwards can be
    // required to be exactly 0.
    rig.world.Frames(1);
    rig.capture.Reset();
    rig.world.Frames(10);
    EXPECT_EQ(rig.capture.peak, 0.0f);
    EXPECT_TRUE(source.isPlaying()) << "a muted source plays on";
}

TEST(AudioSystem, MuffledSnapshotQuietsMusicAndEffectsButNotTheInterface) {
    struct Case {
        AudioGroup group;
        bool muffled;
    };
    const Case cases[] = {
        {AudioGroup::Music, true}, {AudioGroup::Effects, true}, {AudioGroup::Interface, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        Rig rig;
        rig.Source(c.group).Play();
        rig.world.Frames(30);
        const double open = rig.capture.Rms();

        rig.audio.mixer().TransitionTo("muffled", 0.5f);
        // 40 frames are about 0.67 s, longer than the 0.5 s blend, so the level measured after the
        // reset is that of the finished snapshot.
        rig.world.Frames(40);
        rig.capture.Reset();
        rig.world.Frames(30);
        if (c.muffled) {
            EXPECT_LT(rig.capture.Rms(), 0.6 * open);
        } else {
            EXPECT_NEAR(rig.capture.Rms(), open, 0.02 * open);
        }
    }
}

TEST(AudioSystem, SnapshotsBlendOverRealTimeWhileGameTimeIsFrozen) {
    Rig rig;
    Time::SetTimeScale(0);
    // Read before the transition starts, as `current` moves with every frame.
    const float from = rig.audio.mixer().current()[AudioGroup::Music].volume;
    const float to = rig.audio.mixer().FindSnapshot("muffled")->groups[0].volume;
    rig.audio.mixer().TransitionTo("muffled", 1);
    // Half of the one second blend, which must go on although the time scale is 0.
    rig.world.Frames(30);
    EXPECT_NEAR(rig.audio.mixer().current()[AudioGroup::Music].volume, (from + to) * 0.5f, 1e-3);
    rig.world.Frames(30);
    EXPECT_EQ(rig.audio.mixer().current()[AudioGroup::Music].volume, to);
}

TEST(AudioSystem, GlobalPauseSilencesTheMixAfterAShortFade) {
    Rig rig;
    rig.Source(AudioGroup::Effects).Play();
    rig.world.Frames(5);
    rig.audio.SetPaused(true);
    rig.world.Frames(1);
    rig.capture.Reset();
    rig.world.Frames(10);
    EXPECT_EQ(rig.capture.peak, 0.0f);
    rig.audio.SetPaused(false);
    rig.world.Frames(10);
    // The tone peaks at 0.5; the lower limit leaves some room for the level measured.
    EXPECT_GT(rig.capture.peak, 0.4f);
}

TEST(AudioSystem, ABackendThatDoesNotOpenLeavesPlaybackOnTheFrameClock) {
    TestWorld world;
    AudioSystem& audio = world.engine.Service<AudioSystem>();
    EXPECT_FALSE(audio.UseBackend(std::make_unique<FailingBackend>()));
    EXPECT_EQ(audio.backendError(), "no device here");
    EXPECT_FALSE(audio.isDeviceClocked());

    AudioSource& source = world.Create("speaker").AddComponent<AudioSource>();
    source.SetClip(AudioTest::Sine(0.5f));
    source.Play();
    // 30 frames cover the 0.5 s clip, so it ends on frame time alone.
    world.Frames(30);
    EXPECT_FALSE(source.isPlaying());
}
