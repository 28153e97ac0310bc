#pragma once

#include "platform/audio/Synth.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// A voice of a song. Its layers are written as played at A4 (440 Hz): a note scales every
/// frequency of every layer by noteFrequency / 440, so a layer at 880 plays an octave above the
/// note and one at 442 a little sharp.
struct SequencerInstrument {
    std::string name;
    std::vector<SynthLayer> layers;
    float volume = 1;
    /// -1 left .. 1 right, added to each layer's own pan.
    float pan = 0;
    /// The share of its held steps a note sounds before its release, 0..1.
    float gate = 1;
    /// Seconds; above 0 every note lasts this long whatever its steps (drums, plucks).
    float noteLength = 0;
    /// How much of the instrument feeds the song's echo, 0..1.
    float echo = 0;
};

/// One step of a track: silence, one or more notes starting (a chord), or the notes before it
/// held on.
struct SequencerStep {
    enum class Kind { Rest, Note, Hold };
    Kind kind = Kind::Rest;
    /// Hz, one per note of a chord.
    std::vector<double> frequencies;
    float volume = 1;
};

struct SequencerTrack {
    std::string instrument;
    std::vector<SequencerStep> steps;
};

/// As long as its longest track; shorter tracks repeat to fill it.
struct SequencerPattern {
    std::string name;
    std::vector<SequencerTrack> tracks;

    std::size_t StepCount() const;
};

struct SequencerSong {
    float bpm = 120;
    int stepsPerBeat = 4;
    std::vector<SequencerInstrument> instruments;
    std::vector<SequencerPattern> patterns;
    /// Pattern names, played in this order to make the loop.
    std::vector<std::string> order;
    /// As `SynthDefinition::peak`.
    float peak = 0.5f;
    /// The echo repeats every `echoSteps` steps, each `echoFeedback` times the one before,
    /// alternating left and right.
    float echoSteps = 3;
    float echoFeedback = 0.35f;
};

/// Renders songs to seamless stereo loops at `kAudioSampleRate`: a note that rings past the loop's
/// end, and every echo, wraps around to its start, so the loop joins without a click.
class Sequencer {
public:
    /// Scientific pitch: "A4" is 440 Hz, "C4" middle C, "A#3" and "Bb3" the same key; octaves
    /// -1..9. nullopt for anything else.
    static std::optional<double> NoteFrequency(std::string_view name);
    /// A step token: a note ("C4"), a chord ("C3+E3+G3"), "x" (the instrument as written, as A4),
    /// "-" (rest) or "=" (hold the notes before), with an optional volume after a colon ("E4:0.6").
    static std::optional<SequencerStep> ParseStep(std::string_view token);

    static double StepSeconds(const SequencerSong& song);
    static std::size_t StepCount(const SequencerSong& song);
    static std::size_t LoopFrames(const SequencerSong& song);
    /// Interleaved stereo, exactly `LoopFrames(song)` frames. Patterns and instruments that the
    /// song does not define are skipped (the loader reports them).
    static std::vector<float> Render(const SequencerSong& song);
};

} // namespace Platform
