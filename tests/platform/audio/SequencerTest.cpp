/*
 * Checks the sequencer from its text notation up to the rendered loop: note names, step tokens,
 * loop length and the sound of the steps. The helpers turn a line of tokens into a song with one
 * track, one pattern and one plain sine, so that each peak can be traced to a step. Rendered loops
 * are interleaved stereo, and the helpers count in frames of two samples. At the default 120 beats
 * per minute a step lasts 0.125 s, an eighth of the sample rate.
 */
#include "platform/audio/Sequencer.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Platform;

namespace {

// Splits at single spaces and unwraps each result unchecked, so the text must hold valid tokens
// only. Two spaces in a row would give an empty token, which does not parse.
std::vector<SequencerStep> Steps(const std::string& text) {
    std::vector<SequencerStep> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        // After the last token `find` returns npos, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        steps.push_back(*Sequencer::ParseStep(text.substr(at, end - at)));
        at = end + 1;
    }
    return steps;
}

/// One sine instrument with a short release, playing `steps`; no normalisation, no echo.
SequencerSong Song(const std::string& steps, float bpm = 120, float release = 0.01f) {
    SequencerSong song;
    song.bpm = bpm;
    song.peak = 0;
    song.echoFeedback = 0;
    SynthLayer layer;
    layer.wave = Waveform::Sine;
    layer.frequency = 440;
    layer.attack = 0.005f;
    layer.release = release;
    song.instruments.push_back({"tone", {layer}});
    // The track finds its instrument by the name "tone", and the order below finds this pattern by
    // "a", so the names must match.
    song.patterns.push_back({"a", {{"tone", Steps(steps)}}});
    song.order = {"a"};
    return song;
}

// The loudest sample of either channel in the frames from `fromFrame` up to but not including
// `toFrame`. A range past the end is cut short, and an empty one gives 0.
float Peak(const std::vector<float>& samples, std::size_t fromFrame, std::size_t toFrame) {
    float peak = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2 && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

float LargestStep(const std::vector<float>& samples) {
    float largest = 0;
    for (std::size_t i = 2; i < samples.size(); ++i) {
        // Looks two samples back to compare within one channel, as the left and right samples
        // alternate.
        largest = std::max(largest, std::abs(samples[i] - samples[i - 2]));
    }
    return largest;
}

} // namespace

TEST(Sequencer, NoteNamesFollowScientificPitch) {
    struct Case {
        const char* name;
        double frequency;
    };
    const Case cases[] = {
        {"A4", 440.0},       {"A3", 220.0},       {"A5", 880.0},     {"C4", 261.625565},
        {"A#3", 233.081881}, {"Bb3", 233.081881}, {"C-1", 8.175799}, {"G9", 12543.853951},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> frequency = Sequencer::NoteFrequency(c.name);
        ASSERT_TRUE(frequency.has_value());
        EXPECT_NEAR(*frequency, c.frequency, 1e-4);
    }
    // Cb-1 and G#9 are well formed but lie a semitone beyond C-1 and G9, the lowest and highest
    // names accepted above. Lower case, a missing octave and trailing characters are refused too.
    for (const char* bad : {"", "A", "H4", "a4", "A#", "A10", "G#9", "Cb-1", "A4x", "A 4"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Sequencer::NoteFrequency(bad).has_value());
    }
}

TEST(Sequencer, ParsesStepTokens) {
    struct Case {
        const char* token;
        SequencerStep::Kind kind;
        // A chord counts each of its notes and "x" counts as one; a rest or hold has none and
        // keeps the volume 1.
        std::size_t notes;
        float volume;
    };
    const Case cases[] = {
        {"C4", SequencerStep::Kind::Note, 1, 1.0f},      {"C3+E3+G3", SequencerStep::Kind::Note, 3, 1.0f},
        {"x", SequencerStep::Kind::Note, 1, 1.0f},       {"E4:0.5", SequencerStep::Kind::Note, 1, 0.5f},
        {"x:0.25", SequencerStep::Kind::Note, 1, 0.25f}, {"-", SequencerStep::Kind::Rest, 0, 1.0f},
        {"=", SequencerStep::Kind::Hold, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const std::optional<SequencerStep> step = Sequencer::ParseStep(c.token);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->kind, c.kind);
        EXPECT_EQ(step->frequencies.size(), c.notes);
        EXPECT_EQ(step->volume, c.volume);
    }
    // A volume outside 0 to 1 is refused rather than clamped, and a rest takes no volume at all.
    for (const char* bad : {"", "C4:", "C4:1.5", "C4:-1", "C4+", "+C4", "xx", "-:0.5", "C4 E4"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Sequencer::ParseStep(bad).has_value());
    }
}

TEST(Sequencer, LoopLastsItsStepsExactly) {
    struct Case {
        float bpm;
        int stepsPerBeat;
        const char* steps;
        int repeats;
    };
    const Case cases[] = {
        {120, 4, "C4 - - - E4 - - - G4 - - - C5 - - -", 2},
        {80, 4, "A3 = = = = = = = = = = = = = = =", 4},
        {128, 2, "x - x -", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        SequencerSong song = Song(c.steps, c.bpm);
        song.stepsPerBeat = c.stepsPerBeat;
        song.order.assign(static_cast<std::size_t>(c.repeats), "a");
        const double steps = static_cast<double>(song.patterns[0].tracks[0].steps.size()) * c.repeats;
        // The whole length is rounded once, not step by step, so no error adds up. For the first
        // case, 32 steps * 60 / 120 / 4 give 4 s.
        const auto frames =
            static_cast<std::size_t>(std::llround(steps * 60.0 / c.bpm / c.stepsPerBeat * kAudioSampleRate));
        EXPECT_EQ(Sequencer::LoopFrames(song), frames);
        EXPECT_EQ(Sequencer::Render(song).size(), frames * 2);
    }
}

TEST(Sequencer, ANoteRingingPastTheEndWrapsToTheStart) {
    // Eight steps of 0.125 s; the last note rings 0.125 s and then releases over 0.5 s.
    const std::vector<float> loop = Sequencer::Render(Song("- - - - - - - A3", 120, 0.5f));
    const std::size_t stepFrames = kAudioSampleRate / 8;
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(kAudioSampleRate) * 2);
    EXPECT_GT(Peak(loop, 0, stepFrames), 0.05f) << "the release carries on at the start";
    // The note stops sounding at the end of the one second loop, and its 0.5 s release wraps over
    // the first four steps. The sixth step must therefore be silent again.
    EXPECT_LT(Peak(loop, 5 * stepFrames, 6 * stepFrames), 1e-6f) << "and is gone well before the note";
    for (std::size_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        // When the loop repeats, the last frame is followed by the first, so that step may be no
        // larger than the largest one inside the loop.
        EXPECT_LE(std::abs(loop[loop.size() - 2 + channel] - loop[channel]), LargestStep(loop));
    }
}

TEST(Sequencer, StepVolumeAndHoldShapeTheNote) {
    const std::size_t stepFrames = kAudioSampleRate / 8;
    const std::vector<float> full = Sequencer::Render(Song("A4 - - -"));
    const std::vector<float> half = Sequencer::Render(Song("A4:0.5 - - -"));
    const std::vector<float> held = Sequencer::Render(Song("A4 = = -"));
    EXPECT_NEAR(Peak(half, 0, stepFrames), 0.5f * Peak(full, 0, stepFrames), 1e-4);
    // Without a hold the note lasts one step plus a release of 0.01 s, so the third step is
    // silent.
    EXPECT_LT(Peak(full, 2 * stepFrames, 3 * stepFrames), 1e-6f);
    // Two holds stretch the note over three steps, so the third is as loud as the first step of
    // the plain note.
    EXPECT_NEAR(Peak(held, 2 * stepFrames, 3 * stepFrames), Peak(full, 0, stepFrames), 0.02);
    // Skips 0.02 s into the fourth step, enough for the 0.01 s release to finish.
    EXPECT_LT(Peak(held, 3 * stepFrames + kAudioSampleRate / 50, 4 * stepFrames), 1e-6f);
}
