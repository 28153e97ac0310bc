/*
 * Computes sound samples from layer descriptions. Render lays the layers on a timeline, gets each
 * as a mono voice from RenderLayer, pans and sums them, folds a loop's overhang into its start and
 * then normalises. Within RenderLayer each sample passes from the oscillator through the low-pass
 * and the high-pass to the envelope and volume. Phase, filter memory and the noise generator are
 * local to one call, so layers do not affect each other and the order of calls does not matter.
 * ToInt16 is a separate step for callers that need integer samples.
 */
#include "platform/audio/Synth.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kAudioSampleRate;
// Even a "hard" edge gets a millisecond or two, the shortest ramp that does not click.
constexpr double kMinimumAttack = 0.001;
// Also the floor for the decay, which Envelope::Held divides by.
constexpr double kMinimumRelease = 0.002;
// A sweeping filter gets new coefficients this often; finer steps are inaudible.
constexpr std::size_t kFilterUpdateFrames = 32;
// A loopable clip blends this much of what follows its end into its start.
constexpr double kLoopCrossfadeSeconds = 0.05;

/// xorshift32: a fixed sequence per seed on every platform, unlike std::rand.
class Noise {
public:
    // Xorshift maps zero to zero and would stay there, so a seed that lands on zero is given
    // another state. The unsigned arithmetic wraps by design.
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        if (state == 0) {
            state = 0x6D2B79F5u;
        }
    }
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state is never zero, so the result lies just above -1 up to and including 1.
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state;
};

/// Softens the discontinuity of a saw or square edge (polynomial band-limited step), which is
/// what keeps bright waves from sounding harsh and aliased.
double PolyBlep(double t, double dt) {
    // `t` is the phase since the edge and `dt` the phase step per sample. The correction is -1
    // right after the edge and approaches +1 right before it, and is zero further than one sample
    // away. The two zones stay apart only while `dt` is at most 0.5, which the frequency limit in
    // RenderLayer guarantees for pitched waves.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Using floor brings negative phases into the cycle too: -0.2 becomes 0.8.
double Wrap(double phase) {
    return phase - std::floor(phase);
}

// The level curve of one layer, worked out once and then asked per sample. `Held` is the curve
// without a release; `Level` adds the release if there is one.
struct Envelope {
    double attack;
    double decay;
    double sustain;
    double releaseStart;
    double releaseLevel;
    double length;
    bool releases;

    Envelope(const SynthLayer& layer, double seconds, bool release) : length(seconds), releases(release) {
        // The attack may take at most half the layer and the release what is left. With 0.02 s in
        // all, an attack and a release of 0.05 s each shrink to 0.01 s.
        attack = std::min(std::max(kMinimumAttack, static_cast<double>(layer.attack)), seconds * 0.5);
        const double r = release ? std::min(std::max(kMinimumRelease, static_cast<double>(layer.release)),
                                            seconds - attack)
                                 : 0.0;
        releaseStart = seconds - r;
        // Keeps the division in `Held` defined however short the layer is.
        attack = std::max(attack, 1e-6);
        decay = std::max(kMinimumRelease, static_cast<double>(layer.decay));
        sustain = std::clamp(static_cast<double>(layer.sustain), 0.0, 1.0);
        // Must come last, as `Held` reads the attack, decay and sustain set above. Starting the
        // release from the level reached at that moment avoids a jump when it cuts into the attack
        // or decay.
        releaseLevel = Held(releaseStart);
    }
    double Held(double t) const {
        if (t < attack) {
            return t / attack;
        }
        if (t < attack + decay) {
            // A squared curve drops quickly and then settles. With a sustain of 0.4, halfway
            // through the decay the level is 0.4 + 0.6 * 0.25 = 0.55.
            const double u = 1.0 - (t - attack) / decay;
            return sustain + (1.0 - sustain) * u * u;
        }
        return sustain;
    }
    double Level(double t) const {
        if (releases && t >= releaseStart) {
            const double span = length - releaseStart;
            const double u = span > 0 ? std::max(0.0, (length - t) / span) : 0.0;
            return releaseLevel * u * u;
        }
        return Held(t);
    }
};

} // namespace

// Rounds to the nearest frame; negative times and NaN give 0. The sequencer uses it too, so both
// place sounds by the same rounding.
std::size_t Synth::FrameCount(double seconds) {
    if (!(seconds > 0)) {
        return 0;
    }
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

std::vector<float> Synth::RenderLayer(const SynthLayer& layer, std::size_t frames, double frequencyScale,
                                      bool release) {
    std::vector<float> out(frames, 0.0f);
    if (frames == 0) {
        return out;
    }
    // Taken from the frames requested, not from the layer's own length, so the envelope and the
    // full-length sweeps fit what is really rendered.
    const double seconds = static_cast<double>(frames) / kRate;
    const Envelope envelope(layer, seconds, release);
    const bool noise = layer.wave == Waveform::Noise;
    const double maxFrequency = noise ? kRate : kRate * 0.5;
    // At least 1 Hz, which keeps the ratio and its logarithm below finite.
    const double startFrequency = std::max(1.0, static_cast<double>(layer.frequency));
    const double endFrequency =
        layer.frequencyEnd > 0 ? static_cast<double>(layer.frequencyEnd) : startFrequency;
    const double slideSeconds = layer.slideTime > 0 ? static_cast<double>(layer.slideTime) : seconds;
    // The exponential slide covers equal musical intervals in equal times: from 440 to 880 Hz it
    // is at about 622 Hz halfway, where the linear one is at 660.
    const double slideRatio = std::log(endFrequency / startFrequency);
    const double duty = std::clamp(static_cast<double>(layer.duty), 0.01, 0.99);
    // Semitones to octaves, the unit exp2 expects.
    const double vibratoDepth = static_cast<double>(layer.vibratoDepth) / 12.0;
    const double vibratoRate = static_cast<double>(layer.vibratoRate);
    const bool sliding = endFrequency != startFrequency;
    const bool vibrato = vibratoDepth != 0 && vibratoRate > 0;

    const bool lowPass = layer.cutoff > 0;
    const double cutoffStart = static_cast<double>(layer.cutoff);
    const double cutoffRatio = lowPass && layer.cutoffEnd > 0 ? std::log(layer.cutoffEnd / cutoffStart) : 0.0;
    Biquad filter;
    if (lowPass) {
        filter.SetLowPass(cutoffStart, layer.resonance, kRate);
    }
    const bool highPass = layer.highpass > 0;
    const double rc = highPass ? 1.0 / (2.0 * kPi * static_cast<double>(layer.highpass)) : 0.0;
    const double highPassCoefficient = rc / (rc + 1.0 / kRate);
    double highPassIn = 0;
    double highPassOut = 0;

    Noise random(layer.seed);
    double noiseFrom = random.Next();
    double noiseTo = random.Next();
    double phase = 0;

    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double frequency = startFrequency;
        if (sliding) {
            const double u = std::min(1.0, t / slideSeconds);
            frequency = layer.slide == PitchSlide::Linear
                            ? startFrequency + (endFrequency - startFrequency) * u
                            : startFrequency * std::exp(slideRatio * u);
        }
        if (vibrato) {
            frequency *= std::exp2(vibratoDepth * std::sin(2.0 * kPi * vibratoRate * t));
        }
        // The note's scale comes after slide and vibrato, so their intervals stay the same on
        // every key. Clamping last covers the final pitch: pitched waves stop at half the sample
        // rate, and noise at one new value per sample.
        frequency = std::clamp(frequency * frequencyScale, 1.0, maxFrequency);
        const double dt = frequency / kRate;

        double value = 0;
        switch (layer.wave) {
        case Waveform::Sine:
            value = std::sin(2.0 * kPi * phase);
            break;
        // At the reset the bare ramp jumps from 1 to -1; the correction brings both sides of the
        // jump to about 0.
        case Waveform::Saw:
            value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        // The rising edge is at phase 0 and the falling one at `duty`, so each needs its own
        // correction with opposite sign. For a duty of 0.25 the plain wave averages -0.5; removing
        // that leaves levels of 1.5 and -0.5, so a narrow pulse can exceed 1 before normalisation.
        case Waveform::Square:
            // The offset removes the DC a narrow pulse carries, so it starts and ends at rest.
            value = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(Wrap(phase - duty), dt) -
                    (2.0 * duty - 1.0);
            break;
        // Shifted by a quarter cycle to start at 0 and rise, like the sine. It has no jumps, so it
        // needs no edge correction.
        case Waveform::Triangle:
            value = 1.0 - 4.0 * std::abs(Wrap(phase + 0.25) - 0.5);
            break;
        case Waveform::Noise:
            value = noiseFrom + (noiseTo - noiseFrom) * phase;
            break;
        }
        phase += dt;
        // Subtracting keeps the overshoot, without which the pitch would be off. For noise, each
        // completed cycle makes the old target the new starting point, so the glide stays
        // continuous.
        while (phase >= 1.0) {
            phase -= 1.0;
            if (noise) {
                noiseFrom = noiseTo;
                noiseTo = random.Next();
            }
        }

        if (lowPass) {
            // Only the coefficients change here; the filter's memory carries on, so an update does
            // not restart it. A sweep from 800 to 200 Hz passes 400 Hz halfway through the layer.
            if (cutoffRatio != 0 && i % kFilterUpdateFrames == 0) {
                filter.SetLowPass(cutoffStart * std::exp(cutoffRatio * t / seconds), layer.resonance, kRate);
            }
            value = filter.Process(value);
        }
        if (highPass) {
            // Passes on changes in the input while a constant input decays towards zero.
            const double filtered = highPassCoefficient * (highPassOut + value - highPassIn);
            highPassIn = value;
            highPassOut = filtered;
            value = filtered;
        }
        // The envelope follows the filters, so their ringing is faded out as well.
        out[i] = static_cast<float>(value * envelope.Level(t) * static_cast<double>(layer.volume));
    }
    return out;
}

std::vector<float> Synth::Render(const SynthDefinition& definition) {
    const std::size_t channels = definition.channels == 2 ? 2 : 1;
    const std::size_t frames = FrameCount(definition.duration);
    // At most a quarter of the clip, so a 0.1 s loop blends 0.025 s. This also keeps the blended
    // head clear of the overhang it reads from.
    const std::size_t crossfade =
        definition.loop ? std::min(FrameCount(kLoopCrossfadeSeconds), frames / 4) : 0;
    const std::size_t total = frames + crossfade;
    std::vector<float> mix(total * channels, 0.0f);

    for (const SynthLayer& layer : definition.layers) {
        const std::size_t start = FrameCount(layer.start);
        if (start >= total) {
            continue;
        }
        const bool toTheEnd = layer.length <= 0;
        const std::size_t available = total - start;
        const std::size_t length = toTheEnd ? available : std::min(FrameCount(layer.length), available);
        // Only layers that run to the end of a loop skip the release, because a fade there would
        // leave a dip at the join. A layer with its own length still fades out.
        const std::vector<float> voice = RenderLayer(layer, length, 1.0, !(definition.loop && toTheEnd));
        // Mono ignores the pan and adds the voice at full level, not at the 0.707 of a centred
        // stereo layer.
        if (channels == 1) {
            for (std::size_t i = 0; i < length; ++i) {
                mix[start + i] += voice[i];
            }
        } else {
            const double angle = (std::clamp(static_cast<double>(layer.pan), -1.0, 1.0) + 1.0) * kPi * 0.25;
            const float left = static_cast<float>(std::cos(angle));
            const float right = static_cast<float>(std::sin(angle));
            for (std::size_t i = 0; i < length; ++i) {
                mix[(start + i) * 2] += voice[i] * left;
                mix[(start + i) * 2 + 1] += voice[i] * right;
            }
        }
    }

    if (crossfade > 0) {
        // Sample `frames` is the natural successor of the last kept one, so fading the overhang in
        // over the head makes the wrap-around continuous. Equal power, as the loops are noisy.
        for (std::size_t i = 0; i < crossfade; ++i) {
            const double w = static_cast<double>(i) / static_cast<double>(crossfade) * kPi * 0.5;
            const float head = static_cast<float>(std::sin(w));
            const float tail = static_cast<float>(std::cos(w));
            for (std::size_t c = 0; c < channels; ++c) {
                float& at = mix[i * channels + c];
                at = at * head + mix[(frames + i) * channels + c] * tail;
            }
        }
        // The overhang goes before normalising, so a peak in the discarded part cannot lower the
        // level of what is kept.
        mix.resize(frames * channels);
    }
    Normalise(mix, definition.peak);
    return mix;
}

// One factor for all samples keeps the balance between channels. It raises quiet material as well
// as lowering loud: a largest value of 0.25 with a peak of 0.5 doubles everything. A peak above 1
// counts as 1.
void Synth::Normalise(std::span<float> samples, float peak) {
    if (!(peak > 0)) {
        return;
    }
    float largest = 0;
    for (float sample : samples) {
        largest = std::max(largest, std::abs(sample));
    }
    if (largest <= 0) {
        return;
    }
    const float scale = std::min(peak, 1.0f) / largest;
    for (float& sample : samples) {
        sample *= scale;
    }
}

std::vector<std::int16_t> Synth::ToInt16(std::span<const float> samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and -32768 is never
        // produced.
        out[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    }
    return out;
}

} // namespace Platform
