#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

enum class Waveform { Square, Saw, Triangle, Sine, Noise };
enum class PitchSlide { Exponential, Linear };

/// One oscillator with its envelope, pitch movement and filters. Times are seconds, frequencies Hz.
///
/// The envelope rises linearly over `attack`, falls to `sustain` over `decay`, holds, and fades to
/// silence over `release` so that it reaches zero exactly at the layer's last sample; a layer too
/// short for its attack and release shortens them rather than clicking.
struct SynthLayer {
    Waveform wave = Waveform::Sine;
    /// Square only: the share of each period spent high, 0.01..0.99.
    float duty = 0.5f;
    float frequency = 440;
    /// Where the pitch slides to; 0 keeps `frequency`.
    float frequencyEnd = 0;
    PitchSlide slide = PitchSlide::Exponential;
    /// How long the slide takes; 0 slides over the whole layer.
    float slideTime = 0;
    /// Semitones either side of the pitch, and cycles per second.
    float vibratoDepth = 0;
    float vibratoRate = 0;
    float attack = 0.005f;
    float decay = 0.05f;
    /// Level held after the decay, 0..1.
    float sustain = 1;
    float release = 0.05f;
    float volume = 1;
    /// Resonant low-pass; 0 means none. `cutoffEnd` sweeps it (exponentially) over the layer.
    float cutoff = 0;
    float cutoffEnd = 0;
    float resonance = 0.707f;
    /// One-pole high-pass; 0 means none.
    float highpass = 0;
    /// Stereo only: -1 left .. 1 right, equal power.
    float pan = 0;
    /// Noise only. Noise draws a new random value `frequency` times a second and glides between
    /// them, so low rates rumble and 44100 hisses.
    std::uint32_t seed = 1;
    /// Within a clip: when the layer starts and how long it lasts (0: to the clip's end).
    float start = 0;
    float length = 0;
};

struct SynthDefinition {
    float duration = 0.5f;
    int channels = 1;
    /// The largest magnitude after normalisation, 0..1; 0 keeps the level the layers sum to.
    float peak = 0.6f;
    /// A clip meant to loop: layers that run to the end hold their sustain instead of releasing,
    /// and what would follow the end is cross-faded into the start, so the loop joins smoothly.
    bool loop = false;
    std::vector<SynthLayer> layers;
};

/// Renders definitions to PCM at `kAudioSampleRate`. Pure functions of their input: the same
/// definition gives the same samples, bit for bit.
class Synth {
public:
    /// Interleaved samples of exactly `FrameCount(duration)` frames.
    static std::vector<float> Render(const SynthDefinition& definition);
    /// One layer, mono, `frames` long with its envelope spanning all of them, its pitch scaled by
    /// `frequencyScale` (how the sequencer plays notes). Its `start` and `length` are the caller's.
    static std::vector<float> RenderLayer(const SynthLayer& layer, std::size_t frames,
                                          double frequencyScale = 1, bool release = true);
    static std::size_t FrameCount(double seconds);
    /// Scales so that the largest magnitude is `peak`; silence stays silence.
    static void Normalise(std::span<float> samples, float peak);
    /// Clamped to -1..1 and rounded.
    static std::vector<std::int16_t> ToInt16(std::span<const float> samples);
};

} // namespace Platform
