/*
 * Turns a song into one stereo loop by synthesising each note on its own and adding it into a
 * buffer whose length is fixed beforehand. ParseStep and NoteFrequency turn step text into
 * frequencies in hertz, and Render divides those by the 440 Hz reference to get the pitch scale it
 * passes to Synth::RenderLayer. Notes go into a dry buffer and, in proportion to the instrument's
 * echo, into a send buffer that the echo pass only reads. Normalisation has to come last because
 * it needs the final sum. Nothing is kept between calls.
 */
#include "platform/audio/Sequencer.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The pitch of A4 in NoteFrequency and also the divisor in Render, so "A4" and "x" both play a
// layer at a scale of exactly 1.
constexpr double kReferenceFrequency = 440.0;
// Echoes quieter than this are not worth rendering.
constexpr double kEchoFloor = 0.002;
// How far the alternating echoes lean to each side (0 centre, 1 hard left/right).
constexpr double kEchoSpread = 0.6;

// Equal-power panning: the position maps to an angle from 0 to 90 degrees, so the squares of the
// two gains add up to 1. Centre gives about 0.707 on both sides. The clamp matters because Render
// passes the sum of two pans, which can exceed 1.
void PanGains(double pan, float& left, float& right) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi * 0.25;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

// A linear search in which the first of several equal names wins. The pointer refers into the
// song, so it holds only while the instrument list is unchanged.
const SequencerInstrument* FindInstrument(const SequencerSong& song, std::string_view name) {
    for (const SequencerInstrument& instrument : song.instruments) {
        if (instrument.name == name) {
            return &instrument;
        }
    }
    return nullptr;
}

const SequencerPattern* FindPattern(const SequencerSong& song, std::string_view name) {
    for (const SequencerPattern& pattern : song.patterns) {
        if (pattern.name == name) {
            return &pattern;
        }
    }
    return nullptr;
}

/// Adds `voice` to the stereo loop from `start` on, wrapping past the end.
void AddWrapped(std::vector<float>& loop, std::size_t loopFrames, std::size_t start,
                const std::vector<float>& voice, float left, float right) {
    // Needs a loop of at least one frame, which Render ensures by returning early. A voice longer
    // than the loop goes round more than once and piles up on itself, just as overlapping repeats
    // would sound.
    std::size_t at = start % loopFrames;
    for (float sample : voice) {
        loop[at * 2] += sample * left;
        loop[at * 2 + 1] += sample * right;
        if (++at == loopFrames) {
            at = 0;
        }
    }
}

} // namespace

// Zero for a pattern with no tracks or only empty ones, which then takes no time in the loop.
std::size_t SequencerPattern::StepCount() const {
    std::size_t longest = 0;
    for (const SequencerTrack& track : tracks) {
        longest = std::max(longest, track.steps.size());
    }
    return longest;
}

std::optional<double> Sequencer::NoteFrequency(std::string_view name) {
    if (name.size() < 2) {
        return std::nullopt;
    }
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = kSemitones[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    int octave = 0;
    const char* first = name.data() + at;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, octave);
    if (error != std::errc() || end != last || first == last || octave < -1 || octave > 9) {
        return std::nullopt;
    }
    // MIDI numbering, where A4 is 69. For "Bb3" the semitone is 11 - 1 = 10, so the key is 4 * 12
    // + 10 = 58, or about 233.1 Hz. An accidental may cross the octave ("Cb4" is 59, the same as
    // B3), and the range check rejects keys pushed outside, such as "G#9" at 128.
    const int midi = (octave + 1) * 12 + semitone;
    if (midi < 0 || midi > 127) {
        return std::nullopt;
    }
    return kReferenceFrequency * std::exp2((midi - 69) / 12.0);
}

std::optional<SequencerStep> Sequencer::ParseStep(std::string_view token) {
    SequencerStep step;
    std::string_view notes = token;
    if (const std::size_t colon = token.find(':'); colon != std::string_view::npos) {
        notes = token.substr(0, colon);
        const std::string_view volume = token.substr(colon + 1);
        float value = 0;
        const auto [end, error] = std::from_chars(volume.data(), volume.data() + volume.size(), value);
        // The whole text after the colon must be a number. The negated range test also turns away
        // NaN, which from_chars can parse.
        if (error != std::errc() || end != volume.data() + volume.size() || !(value >= 0 && value <= 1)) {
            return std::nullopt;
        }
        step.volume = value;
    }
    // Rests and holds start no sound, so a volume on them is an error: "-:0.5" is rejected because
    // the note part is shorter than the token.
    if (notes == "-" || notes == "=") {
        if (notes.size() != token.size()) {
            return std::nullopt;
        }
        step.kind = notes == "-" ? SequencerStep::Kind::Rest : SequencerStep::Kind::Hold;
        return step;
    }
    step.kind = SequencerStep::Kind::Note;
    if (notes == "x") {
        step.frequencies.push_back(kReferenceFrequency);
        return step;
    }
    while (!notes.empty()) {
        const std::size_t plus = notes.find('+');
        const std::optional<double> frequency = NoteFrequency(notes.substr(0, plus));
        if (!frequency) {
            return std::nullopt;
        }
        step.frequencies.push_back(*frequency);
        if (plus == std::string_view::npos) {
            break;
        }
        // An empty remainder here means a trailing plus, as in "C4+", which must fail instead of
        // passing as a single note.
        notes.remove_prefix(plus + 1);
        if (notes.empty()) {
            return std::nullopt;
        }
    }
    if (step.frequencies.empty()) {
        return std::nullopt;
    }
    return step;
}

// At 120 bpm and 4 steps per beat a step lasts 60 / 120 / 4 = 0.125 s. An unusable tempo gives 0,
// which makes the loop empty.
double Sequencer::StepSeconds(const SequencerSong& song) {
    if (!(song.bpm > 0) || song.stepsPerBeat <= 0) {
        return 0;
    }
    return 60.0 / static_cast<double>(song.bpm) / song.stepsPerBeat;
}

// A pattern counts once for each time it is listed. Unknown names add nothing, and Render must
// skip them in the same way or its notes would drift from this length.
std::size_t Sequencer::StepCount(const SequencerSong& song) {
    std::size_t steps = 0;
    for (const std::string& name : song.order) {
        if (const SequencerPattern* pattern = FindPattern(song, name)) {
            steps += pattern->StepCount();
        }
    }
    return steps;
}

std::size_t Sequencer::LoopFrames(const SequencerSong& song) {
    return Synth::FrameCount(static_cast<double>(StepCount(song)) * StepSeconds(song));
}

std::vector<float> Sequencer::Render(const SequencerSong& song) {
    const std::size_t loopFrames = LoopFrames(song);
    std::vector<float> dry(loopFrames * 2, 0.0f);
    if (loopFrames == 0) {
        return dry;
    }
    std::vector<float> send(loopFrames * 2, 0.0f);
    const double stepSeconds = StepSeconds(song);
    // Kept fractional so that rounding errors do not build up. With 5512.5 frames to a step, step
    // 2 starts at 11025, whereas adding up rounded steps would give 11026.
    const double stepFrames = stepSeconds * kAudioSampleRate;

    std::size_t patternStart = 0;
    for (const std::string& name : song.order) {
        const SequencerPattern* pattern = FindPattern(song, name);
        if (pattern == nullptr) {
            continue;
        }
        const std::size_t patternSteps = pattern->StepCount();
        for (const SequencerTrack& track : pattern->tracks) {
            const SequencerInstrument* instrument = FindInstrument(song, track.instrument);
            if (instrument == nullptr || track.steps.empty()) {
                continue;
            }
            for (std::size_t s = 0; s < patternSteps; ++s) {
                // The modulo repeats a track shorter than its pattern.
                const SequencerStep& step = track.steps[s % track.steps.size()];
                if (step.kind != SequencerStep::Kind::Note) {
                    continue;
                }
                // Counts the note's own step plus the holds after it. Holds are followed through
                // the track's repeat but not past the pattern's end, so a hold that opens the next
                // pattern does not extend this note.
                std::size_t held = 1;
                while (s + held < patternSteps &&
                       track.steps[(s + held) % track.steps.size()].kind == SequencerStep::Kind::Hold) {
                    ++held;
                }
                // Two held steps of 0.125 s with a gate of 0.8 sound for 0.2 s. A fixed note
                // length bypasses both the steps and the gate.
                const double sounding = instrument->noteLength > 0
                                            ? static_cast<double>(instrument->noteLength)
                                            : static_cast<double>(held) * stepSeconds *
                                                  std::clamp(static_cast<double>(instrument->gate), 0.0, 1.0);
                const auto noteStart = static_cast<std::size_t>(
                    std::llround(static_cast<double>(patternStart + s) * stepFrames));
                for (double frequency : step.frequencies) {
                    for (const SynthLayer& layer : instrument->layers) {
                        // The release is added on top of the sounding time because the envelope
                        // places it at the end of the frames it is given: 0.2 s plus a 0.05 s
                        // release makes 0.25 s, with the fade starting at 0.2 s. A layer with its
                        // own length ignores the note's duration.
                        const std::size_t frames =
                            layer.length > 0
                                ? Synth::FrameCount(layer.length)
                                : Synth::FrameCount(sounding + static_cast<double>(layer.release));
                        const std::vector<float> voice =
                            Synth::RenderLayer(layer, frames, frequency / kReferenceFrequency);
                        float left = 0;
                        float right = 0;
                        PanGains(static_cast<double>(instrument->pan) + layer.pan, left, right);
                        const float gain = instrument->volume * step.volume;
                        const std::size_t at = noteStart + Synth::FrameCount(layer.start);
                        AddWrapped(dry, loopFrames, at, voice, left * gain, right * gain);
                        if (instrument->echo > 0) {
                            AddWrapped(send, loopFrames, at, voice, left * gain * instrument->echo,
                                       right * gain * instrument->echo);
                        }
                    }
                }
            }
        }
        // Advances even if tracks were skipped, so a pattern with unknown instruments still
        // occupies its time as silence.
        patternStart += patternSteps;
    }

    // Echoes of the send, each delayed one more period, wrapped like the notes: the loop's steady
    // state, as if it had been playing forever.
    const double feedback = std::clamp(static_cast<double>(song.echoFeedback), 0.0, 0.95);
    const auto delay =
        static_cast<std::size_t>(std::llround(static_cast<double>(song.echoSteps) * stepFrames));
    if (feedback > 0 && delay > 0) {
        double level = feedback;
        // The cap of 0.95 on the feedback makes this loop end, after 121 echoes at most; a
        // feedback of 0.35 gives 5, as the sixth falls to about 0.0018.
        for (int k = 1; level >= kEchoFloor; ++k, level *= feedback) {
            // Odd echoes lean right and even ones left.
            const double lean = (k % 2 == 1 ? 1.0 : -1.0) * kEchoSpread;
            float toLeft = 0;
            float toRight = 0;
            PanGains(lean, toLeft, toRight);
            // Centre-panned material keeps its level; the echo only moves it.
            toLeft *= static_cast<float>(std::sqrt(0.5) * 2.0 * level);
            toRight *= static_cast<float>(std::sqrt(0.5) * 2.0 * level);
            const std::size_t shift = (delay * static_cast<std::size_t>(k)) % loopFrames;
            // Output frame i takes the send from `shift` frames earlier. In a loop of 1000 frames
            // with a delay of 300, echo 4 has a shift of 200, so frame 0 reads frame 800. A shift
            // of 0 starts at loopFrames, which the check inside the loop turns into 0 before any
            // read.
            std::size_t from = loopFrames - shift;
            for (std::size_t i = 0; i < loopFrames; ++i, ++from) {
                if (from == loopFrames) {
                    from = 0;
                }
                const float mono = (send[from * 2] + send[from * 2 + 1]) * 0.5f;
                dry[i * 2] += mono * toLeft;
                dry[i * 2 + 1] += mono * toRight;
            }
        }
    }
    Synth::Normalise(dry, song.peak);
    return dry;
}

} // namespace Platform
