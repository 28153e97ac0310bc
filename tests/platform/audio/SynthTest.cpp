/*
 * Renders small sound definitions and checks the samples by measurement: length, peak, pitch,
 * brightness, and how the ends meet in a loop. Two helpers build a layer and wrap layers into a
 * definition, and each test changes only the fields it is about. Pitch and brightness are both
 * read from how often the signal crosses zero upwards. That needs no reference recording and does
 * not depend on the overall level.
 */
#include "platform/audio/Synth.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace Platform;

namespace {

// Attack and release are only 2 ms, so even a 0.1 s sound reaches its full level but still begins
// and ends in silence.
SynthLayer Tone(Waveform wave, float frequency) {
    SynthLayer layer;
    layer.wave = wave;
    layer.frequency = frequency;
    layer.attack = 0.002f;
    layer.release = 0.002f;
    return layer;
}

SynthDefinition Sound(float duration, std::vector<SynthLayer> layers, int channels = 1, bool loop = false) {
    SynthDefinition definition;
    definition.duration = duration;
    definition.channels = channels;
    definition.loop = loop;
    definition.layers = std::move(layers);
    return definition;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Counts one crossing for each cycle of a plain wave, so over one second the count is the
// frequency in hertz. It expects a single channel.
int RisingZeroCrossings(const std::vector<float>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++count;
        }
    }
    return count;
}

// The average distance between neighbouring samples, a scale for judging a jump. It divides by the
// number of steps, so it needs at least two samples.
double MeanStep(const std::vector<float>& samples) {
    double sum = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        sum += std::abs(samples[i] - samples[i - 1]);
    }
    return sum / static_cast<double>(samples.size() - 1);
}

} // namespace

TEST(Synth, RendersTheRequestedLengthTheSameEveryTime) {
    // The layers below differ on purpose, so that slides, filters, vibrato, panning, late starts
    // and short lengths all go through the checks of length and repeatability.
    SynthLayer noise = Tone(Waveform::Noise, 9000);
    noise.frequencyEnd = 600;
    noise.cutoff = 5000;
    noise.cutoffEnd = 300;
    noise.seed = 7;
    SynthLayer thump = Tone(Waveform::Sine, 120);
    thump.frequencyEnd = 35;
    thump.length = 0.4f;
    SynthLayer pulse = Tone(Waveform::Square, 900);
    pulse.duty = 0.2f;
    pulse.frequencyEnd = 300;
    pulse.slide = PitchSlide::Linear;
    pulse.vibratoDepth = 1;
    pulse.vibratoRate = 12;
    SynthLayer left = Tone(Waveform::Saw, 220);
    left.pan = -1;
    left.highpass = 200;
    SynthLayer late = Tone(Waveform::Triangle, 660);
    late.start = 0.1f;
    late.pan = 0.5f;

    struct Case {
        std::string name;
        SynthDefinition definition;
    };
    const Case cases[] = {
        {"blip", Sound(0.1f, {Tone(Waveform::Sine, 880)})},
        {"explosion", Sound(0.8f, {noise, thump})},
        {"sliding pulse", Sound(1.0f / 3.0f, {pulse})},
        {"stereo, odd length", Sound(0.2345f, {left, late}, 2)},
        {"loop", Sound(0.5f, {noise}, 1, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> first = Synth::Render(c.definition);
        const std::vector<float> second = Synth::Render(c.definition);
        // Some durations, such as 1/3 s, may not fall on a whole frame, so the expected length is
        // rounded to the nearest one.
        const std::size_t frames =
            static_cast<std::size_t>(std::llround(c.definition.duration * kAudioSampleRate));
        ASSERT_EQ(first.size(), frames * static_cast<std::size_t>(c.definition.channels));
        ASSERT_EQ(second.size(), first.size());
        // Compares the bytes, so the two renders must match bit for bit, which is stricter than
        // comparing float values.
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
        // The mix of layers is scaled to the peak the definition asks for, however many layers it
        // has.
        EXPECT_NEAR(Peak(first), c.definition.peak, 1e-6);
        if (!c.definition.loop) {
            // The envelope opens from and closes to silence: no click at either end.
            EXPECT_LT(std::abs(first.front()), 0.01f);
            EXPECT_LT(std::abs(first.back()), 0.01f);
        }
    }
}

TEST(Synth, OscillatorsPlayTheirPitch) {
    struct Case {
        Waveform wave;
        float from;
        // 0 means no slide: those cases expect the starting frequency throughout.
        float to;
        PitchSlide slide;
        double meanFrequency;
    };
    const Case cases[] = {
        {Waveform::Sine, 440, 0, PitchSlide::Exponential, 440},
        {Waveform::Square, 220, 0, PitchSlide::Exponential, 220},
        {Waveform::Saw, 330, 0, PitchSlide::Exponential, 330},
        {Waveform::Triangle, 500, 0, PitchSlide::Exponential, 500},
        {Waveform::Sine, 200, 400, PitchSlide::Linear, 300},
        // An exponential sweep spends longer low: its mean is (to - from) / ln(to / from).
        {Waveform::Sine, 200, 800, PitchSlide::Exponential, 600 / std::log(4.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        SCOPED_TRACE(c.from);
        SynthLayer layer = Tone(c.wave, c.from);
        layer.frequencyEnd = c.to;
        layer.slide = c.slide;
        const std::vector<float> samples = Synth::Render(Sound(1.0f, {layer}));
        // The sound lasts one second, so the count should equal the mean frequency: 300 for the
        // linear sweep, about 433 for the exponential one. The tolerance is 1 percent, plus one
        // crossing that may be lost at the ends.
        EXPECT_NEAR(RisingZeroCrossings(samples), c.meanFrequency, c.meanFrequency * 0.01 + 1);
    }
}

TEST(Synth, NoiseFollowsItsSeed) {
    SynthLayer layer = Tone(Waveform::Noise, 44100);
    layer.seed = 1;
    const std::vector<float> one = Synth::Render(Sound(0.2f, {layer}));
    layer.seed = 2;
    const std::vector<float> two = Synth::Render(Sound(0.2f, {layer}));
    EXPECT_NE(one, two);
    // Tone leaves the seed alone, so this also fixes the default seed as 1.
    EXPECT_EQ(one, Synth::Render(Sound(0.2f, {Tone(Waveform::Noise, 44100)})));
}

TEST(Synth, LowPassDarkensNoise) {
    SynthLayer bright = Tone(Waveform::Noise, 44100);
    SynthLayer dark = bright;
    dark.cutoff = 500;
    const int brightCrossings = RisingZeroCrossings(Synth::Render(Sound(0.5f, {bright})));
    const int darkCrossings = RisingZeroCrossings(Synth::Render(Sound(0.5f, {dark})));
    // Noise without its high frequencies changes sign less often; here it must do so less than an
    // eighth as often.
    EXPECT_LT(darkCrossings * 8, brightCrossings);
}

TEST(Synth, LoopableClipJoinsWithoutAJump) {
    // Dark noise changes slowly from sample to sample but is unrelated across a cut, so a loop
    // that merely stopped would jump at the join many times further than any step inside it.
    SynthLayer rumble = Tone(Waveform::Noise, 44100);
    rumble.cutoff = 300;
    // Several seeds are tried, since with a single one the two ends could happen to lie close
    // together by luck.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        rumble.seed = seed;
        const std::vector<float> loop = Synth::Render(Sound(0.7f, {rumble}, 1, true));
        // On repeat the first sample follows the last, so their distance is held to four times the
        // average step inside the loop.
        EXPECT_LE(std::abs(loop.back() - loop.front()), 4 * MeanStep(loop));
    }
}

TEST(Synth, ToInt16ClampsAndRounds) {
    const std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, -0.25f};
    // Both signs scale by 32767, so -1 gives -32767 and not -32768, and 2 and -3 are clamped
    // first. 0.5 gives 16383.5, which rounds to 16384, and -0.25 gives -8191.75, which rounds to
    // -8192.
    const std::vector<std::int16_t> expected = {0, 32767, -32767, 32767, -32767, 16384, -8192};
    EXPECT_EQ(Synth::ToInt16(in), expected);
}
