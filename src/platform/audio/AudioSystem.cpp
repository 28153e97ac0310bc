/*
 * Mixes numbered voices into one stereo stream, driven either by the device thread or by the frame
 * callback. Each block takes the same path: voices are resampled and added to their group's bus,
 * each bus is filtered and scaled, and the sum is softly limited. The main thread edits voices
 * while the mix advances them, both under voiceMutex; it is not recursive, so helpers such as Find
 * and SpawnFade expect it to be held already. Cutting off a sounding voice leaves a fading copy in
 * another slot, and OnFrame reclaims such slots once they have ended.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// The mix is made in pieces of this many frames, so no buffer grows on the device thread.
constexpr int kBlockFrames = 512;
// Per output frame: a full-volume voice fades in or out over about 6 ms, short enough to feel
// immediate and long enough not to click.
constexpr float kGainRamp = 1.0f / 256.0f;
// Above this level the master bus bends softly towards 1 instead of clipping when many loud
// sounds meet.
constexpr float kLimiterKnee = 0.8f;
constexpr double kBusResonance = 0.707;
// Audio comes last in the frame, after drawing, like a device that plays what the frame made.
constexpr int kFrameCallbackOrder = 1000;

float SoftClip(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kLimiterKnee) {
        return x;
    }
    // The excess is measured in units of the room left above the knee, which makes the curve leave
    // the knee with slope 1 and no audible corner. An input of 1.0 gives over = 1 and comes out as
    // 0.8 + 0.2 * tanh(1), about 0.95; louder input approaches 1 but does not pass it.
    const float over = (magnitude - kLimiterKnee) / (1.0f - kLimiterKnee);
    return std::copysign(kLimiterKnee + (1.0f - kLimiterKnee) * std::tanh(over), x);
}

} // namespace

AudioSystem::AudioSystem(Engine& engine)
    : hostEngine(engine), frameScratch(static_cast<std::size_t>(kBlockFrames) * 2),
      outputRate(kAudioSampleRate),
      busScratch(static_cast<std::size_t>(kBlockFrames) * 2 * kAudioGroupCount) {
    // Room for 256 voices up front keeps most growth away. Beyond that the vector still grows and
    // moves its elements, so a Voice pointer must not be kept across AllocateVoice.
    voices.reserve(256);
    freeVoices.reserve(256);
    // Render reads groupMix, so it is filled before a backend can ask for sound, ahead of the
    // first OnFrame.
    for (int g = 0; g < kAudioGroupCount; ++g) {
        groupMix[static_cast<std::size_t>(g)] = audioMixer.Effective(static_cast<AudioGroup>(g));
    }
    frameCallback = hostEngine.AddFrameCallback(
        FramePhase::Draw, [this] { OnFrame(); }, kFrameCallbackOrder);
}

AudioSystem::~AudioSystem() {
    // The output is closed while the voices, buses and mutex that Render uses still exist. The
    // frame callback captured this, so it has to be removed as well.
    if (output) {
        output->Close();
        output.reset();
    }
    hostEngine.RemoveFrameCallback(frameCallback);
}

bool AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // Close and Open are called without voiceMutex held: if they wait for a thread that is itself
    // waiting in Render for the mutex, holding it here would block both for good.
    if (output) {
        output->Close();
        output.reset();
    }
    deviceClocked = false;
    // Both totals restart together, since clockFrames was counted at the old output rate and would
    // not match the seconds multiplied by a new one.
    clockSeconds = 0;
    clockFrames = 0;
    lastBackendError.clear();
    {
        std::lock_guard guard(voiceMutex);
        outputRate = kAudioSampleRate;
    }
    if (!backend) {
        return true;
    }
    int rate = kAudioSampleRate;
    std::string error;
    if (!backend->Open(*this, rate, error)) {
        lastBackendError = error.empty() ? "the sound output did not open" : error;
        Log::Warning("audio: no sound device ({0}); the game goes on silently", lastBackendError);
        return false;
    }
    {
        std::lock_guard guard(voiceMutex);
        // The floor keeps the rate usable as a divisor in MixVoice even if the backend reports 0.
        outputRate = std::max(8000, rate);
    }
    deviceClocked = backend->isDeviceClocked();
    output = std::move(backend);
    return true;
}

int AudioSystem::sampleRate() const {
    std::lock_guard guard(voiceMutex);
    return outputRate;
}

void AudioSystem::SetPaused(bool paused) {
    std::lock_guard guard(voiceMutex);
    if (paused == listenerPaused) {
        return;
    }
    if (paused) {
        // Walks by index because SpawnFade can add to the vector during the loop. Fades appended
        // on the way are visited too, but their fading flag skips them. The original keeps its
        // position with its gain at 0, so it ramps in when the pause ends, while the copy carries
        // the old gain down to silence.
        for (std::size_t i = 0; i < voices.size(); ++i) {
            const Voice& voice = voices[i];
            if (voice.used && voice.playing && !voice.paused && !voice.fading &&
                !voice.settings.ignoreListenerPause) {
                Voice copy = voice;
                voices[i].gain = 0;
                SpawnFade(std::move(copy));
            }
        }
    }
    listenerPaused = paused;
}

bool AudioSystem::paused() const {
    std::lock_guard guard(voiceMutex);
    return listenerPaused;
}

void AudioSystem::OnFrame() {
    const float delta = Time::unscaledDeltaTime();
    audioMixer.Advance(delta);
    {
        std::lock_guard guard(voiceMutex);
        for (int g = 0; g < kAudioGroupCount; ++g) {
            groupMix[static_cast<std::size_t>(g)] = audioMixer.Effective(static_cast<AudioGroup>(g));
        }
    }
    if (!deviceClocked) {
        // Rounding the running total, not each frame, keeps the clock exact over any number of
        // frames (60 frames of 1/60 s are 44100 frames, not 44040 or 44160).
        clockSeconds += static_cast<double>(delta);
        const std::int64_t target = std::llround(clockSeconds * sampleRate());
        while (clockFrames < target) {
            // At 44100 Hz a frame of 1/60 s asks for 735 frames, made as 512 and then 223, because
            // frameScratch holds a single block.
            const int frames = static_cast<int>(std::min<std::int64_t>(kBlockFrames, target - clockFrames));
            if (output) {
                Render(frameScratch.data(), frames);
                output->Consume(frameScratch.data(), frames);
            } else {
                // Nothing takes the mix: the voices move on (they end, loop and fade as they
                // would), but the groups' filters and the final mix are left out.
                std::lock_guard guard(voiceMutex);
                for (int left = frames; left > 0;) {
                    const int block = std::min(left, kBlockFrames);
                    MixVoices(block);
                    left -= block;
                    framesRendered.fetch_add(static_cast<std::uint64_t>(block), std::memory_order_relaxed);
                }
            }
            clockFrames += frames;
        }
    }
    {
        // Ended one-shots and fades give their slot back here, on the main thread, so a clip's
        // last reference never drops on the device thread.
        std::lock_guard guard(voiceMutex);
        for (std::size_t i = 0; i < voices.size(); ++i) {
            Voice& voice = voices[i];
            if (voice.used && voice.transient && !voice.playing) {
                releasedClips.push_back(std::move(voice.settings.clip));
                voice = Voice{};
                freeVoices.push_back(static_cast<int>(i));
            }
        }
    }
    // Cleared after the lock is gone, so freeing a clip's samples does not keep the device thread
    // waiting for the mutex.
    releasedClips.clear();
}

void AudioSystem::Render(float* interleavedStereo, int frames) {
    // Held for the whole request, so calls from the main thread see voices between requests and
    // not halfway through one. A request of 1200 frames is made as 512, 512 and 176, since the
    // buses have room for one block each.
    std::lock_guard guard(voiceMutex);
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        RenderBlock(interleavedStereo, block);
        interleavedStereo += static_cast<std::ptrdiff_t>(block) * 2;
        frames -= block;
        framesRendered.fetch_add(static_cast<std::uint64_t>(block), std::memory_order_relaxed);
    }
}

void AudioSystem::MixVoices(int frames) {
    const std::size_t busSize = static_cast<std::size_t>(kBlockFrames) * 2;
    std::fill(busScratch.begin(), busScratch.end(), 0.0f);
    for (Voice& voice : voices) {
        if (!voice.used || !voice.playing || voice.paused || !voice.settings.clip) {
            continue;
        }
        // A voice frozen by the global pause is skipped without touching its position. Fades are
        // let through, otherwise the copies made by SetPaused would hang until the pause ended.
        if (listenerPaused && !voice.settings.ignoreListenerPause && !voice.fading) {
            continue;
        }
        // The buses lie one after another in busScratch, each 1024 floats long (512 stereo
        // frames), and the group's enum value picks the bus: Interface starts at float 2048. The
        // spacing stays the same for a shorter block.
        MixVoice(voice, busScratch.data() + busSize * static_cast<std::size_t>(voice.settings.group), frames);
    }
}

void AudioSystem::RenderBlock(float* out, int frames) {
    const std::size_t busSize = static_cast<std::size_t>(kBlockFrames) * 2;
    MixVoices(frames);

    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (std::size_t g = 0; g < buses.size(); ++g) {
        Bus& bus = buses[g];
        const AudioGroupMix& mix = groupMix[g];
        if (mix.cutoff != bus.cutoff) {
            bus.cutoff = mix.cutoff;
            bus.left.SetLowPass(mix.cutoff, kBusResonance, outputRate);
            bus.right.SetLowPass(mix.cutoff, kBusResonance, outputRate);
        }
        const float* in = busScratch.data() + busSize * g;
        const bool filtered = mix.cutoff < kAudioOpenCutoff;
        // The group's gain glides across the block, so volume changes and blends do not zip.
        const float from = bus.gain;
        // Needs frames above 0, which Render's loop ensures. Going from 1 to 0.5 over 512 frames
        // changes the gain by about -0.001 a frame; counting from i + 1 puts the last frame on the
        // new volume, where the next block picks up.
        const float step = (mix.volume - from) / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            const float gain = from + step * static_cast<float>(i + 1);
            double left = in[i * 2];
            double right = in[i * 2 + 1];
            // The filters run even when open, so closing them later starts from a settled state.
            const double lowLeft = bus.left.Process(left);
            const double lowRight = bus.right.Process(right);
            if (filtered) {
                left = lowLeft;
                right = lowRight;
            }
            out[i * 2] += static_cast<float>(left) * gain;
            out[i * 2 + 1] += static_cast<float>(right) * gain;
        }
        bus.gain = mix.volume;
    }
    for (int i = 0; i < frames * 2; ++i) {
        out[i] = SoftClip(out[i]);
    }
}

float AudioSystem::TargetGain(const Voice& voice) const {
    // Mute only pulls the gain to 0, so a muted voice keeps advancing and returns at the place it
    // would have reached.
    if (voice.fading || voice.settings.mute) {
        return 0;
    }
    return std::max(0.0f, voice.settings.volume * voice.volumeScale);
}

// Looks only at the frame under the current position, so the clip and position must be set before
// the call, and the clip must not be null. An empty clip counts as quiet.
bool AudioSystem::StartsQuiet(const Voice& voice) {
    // Synthesised sounds open from silence and keep their attack when started at full volume;
    // a loop, or a clip started in its middle, would click, so it ramps in.
    constexpr float kQuiet = 0.01f;
    const AudioClip& clip = *voice.settings.clip;
    const auto frame = static_cast<std::size_t>(voice.position);
    if (frame >= clip.frameCount()) {
        return true;
    }
    for (int c = 0; c < clip.channels(); ++c) {
        if (std::abs(clip.samples()[frame * static_cast<std::size_t>(clip.channels()) +
                                    static_cast<std::size_t>(c)]) > kQuiet) {
            return false;
        }
    }
    return true;
}

void AudioSystem::MixVoice(Voice& voice, float* bus, int frames) {
    const AudioClip& clip = *voice.settings.clip;
    const std::size_t count = clip.frameCount();
    if (count == 0) {
        voice.playing = false;
        return;
    }
    const float* samples = clip.samples().data();
    const bool stereo = clip.channels() == 2;
    // Clip frames to advance per output frame. A 22050 Hz clip at pitch 1 into a 44100 Hz output
    // moves by 0.5, so every second output frame is interpolated halfway between two samples. At
    // pitch 0 the voice stays on one spot, and a fade still ends there because its gain keeps
    // falling.
    const double rate = std::max(0.0f, voice.settings.pitch) * static_cast<double>(clip.frequency()) /
                        static_cast<double>(outputRate);
    const double end = static_cast<double>(count);
    const float target = TargetGain(voice);
    // One-shots and fades do not wrap, so a fade copied from a loop ends at the clip's end if its
    // gain has not reached 0 by then.
    const bool loop = voice.settings.loop && !voice.transient;

    for (int i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            if (loop) {
                voice.position = std::fmod(voice.position, end);
            } else {
                voice.playing = false;
                voice.position = 0;
                return;
            }
        }
        const auto index = static_cast<std::size_t>(voice.position);
        const float fraction = static_cast<float>(voice.position - static_cast<double>(index));
        std::size_t next = index + 1;
        // Past the last frame lies the start again for a loop, silence otherwise.
        const bool hasNext = next < count || loop;
        if (next >= count) {
            next = 0;
        }
        float left = 0;
        float right = 0;
        if (stereo) {
            const float nextLeft = hasNext ? samples[next * 2] : 0.0f;
            const float nextRight = hasNext ? samples[next * 2 + 1] : 0.0f;
            left = samples[index * 2] + (nextLeft - samples[index * 2]) * fraction;
            right = samples[index * 2 + 1] + (nextRight - samples[index * 2 + 1]) * fraction;
        } else {
            const float nextValue = hasNext ? samples[next] : 0.0f;
            left = samples[index] + (nextValue - samples[index]) * fraction;
            right = left;
        }
        // The gain moves by at most one step per output frame, and min and max make it land
        // exactly on the target. From 0.5 to 0 takes 128 frames, half as long as from full volume.
        if (voice.gain < target) {
            voice.gain = std::min(target, voice.gain + kGainRamp);
        } else if (voice.gain > target) {
            voice.gain = std::max(target, voice.gain - kGainRamp);
        }
        bus[i * 2] += left * voice.gain;
        bus[i * 2 + 1] += right * voice.gain;
        voice.position += rate;
        // Settled at once rather than at the next sample, so a clip that has played its last
        // frame stops in the same mix and its time never reads past its length.
        if (voice.position >= end) {
            if (!loop) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            // Keeps the overshoot instead of jumping to 0, so the loop's length stays exact: in a
            // clip of 100 frames, 101.5 becomes 1.5. Taking the remainder also covers a step
            // longer than the whole clip.
            voice.position = std::fmod(voice.position, end);
        }
        // Tested after the gain has moved, so a fade ends on the frame where it becomes silent.
        // One that begins at gain 0 ends after a single frame.
        if (voice.fading && voice.gain <= 0) {
            voice.playing = false;
            return;
        }
    }
}

// Reuses the slot freed last before growing, and resets it to defaults so nothing of the former
// voice remains. Growing moves the elements, so callers look their voice up again afterwards.
int AudioSystem::AllocateVoice() {
    if (!freeVoices.empty()) {
        const int slot = freeVoices.back();
        freeVoices.pop_back();
        voices[static_cast<std::size_t>(slot)] = Voice{};
        voices[static_cast<std::size_t>(slot)].used = true;
        return slot;
    }
    voices.emplace_back();
    voices.back().used = true;
    return static_cast<int>(voices.size()) - 1;
}

// Takes the voice by value because callers pass an element of voices, which AllocateVoice may
// move. The copy continues from the same position and gain in the same group, so nothing jumps at
// the moment of the cut. A silent voice needs no fade and takes no slot.
void AudioSystem::SpawnFade(Voice voice) {
    if (voice.gain <= 0 || !voice.settings.clip) {
        return;
    }
    const int slot = AllocateVoice();
    Voice& fade = voices[static_cast<std::size_t>(slot)];
    fade = std::move(voice);
    fade.used = true;
    fade.playing = true;
    fade.paused = false;
    fade.transient = true;
    fade.fading = true;
    // Without an owner, the copy is left alone when the source's voice is stopped or released.
    fade.owner = -1;
}

// Gives nullptr for -1, an out-of-range number or a free slot. A number kept after its release may
// already name another source's voice, which this cannot tell.
AudioSystem::Voice* AudioSystem::Find(int voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices.size() ||
        !voices[static_cast<std::size_t>(voice)].used) {
        return nullptr;
    }
    return &voices[static_cast<std::size_t>(voice)];
}

const AudioSystem::Voice* AudioSystem::Find(int voice) const {
    return const_cast<AudioSystem*>(this)->Find(voice);
}

int AudioSystem::CreateVoice() {
    std::lock_guard guard(voiceMutex);
    return AllocateVoice();
}

void AudioSystem::ReleaseVoice(int voice) {
    // Declared outside the locked block, so if this is the clip's last reference, it is destroyed
    // after the mutex is released.
    std::shared_ptr<const AudioClip> clip;
    {
        std::lock_guard guard(voiceMutex);
        Voice* found = Find(voice);
        if (found == nullptr) {
            return;
        }
        if (found->playing && !found->paused) {
            SpawnFade(*found);
            found = Find(voice);
        }
        clip = std::move(found->settings.clip);
        *found = Voice{};
        freeVoices.push_back(voice);
        // Its one-shots play on; they must not follow whoever gets this slot next.
        for (Voice& other : voices) {
            if (other.owner == voice) {
                other.owner = -1;
            }
        }
    }
}

void AudioSystem::PlayVoice(int voice, const AudioVoiceSettings& settings, double startSeconds) {
    // Declared before the guard and therefore destroyed after it: the old clip's reference is
    // dropped once the mutex is free.
    std::shared_ptr<const AudioClip> previous;
    std::lock_guard guard(voiceMutex);
    Voice* found = Find(voice);
    if (found == nullptr) {
        return;
    }
    if (found->playing && !found->paused) {
        SpawnFade(*found);
        found = Find(voice);
    }
    previous = std::move(found->settings.clip);
    found->settings = settings;
    found->position = 0;
    found->playing = settings.clip != nullptr;
    if (found->playing && startSeconds > 0) {
        const double frames = static_cast<double>(settings.clip->frameCount());
        // Seconds become clip frames, held to the last frame so that there is something left to
        // play. In a clip of 22050 frames at 44100 Hz, 0.25 s gives frame 11025, while 1 s gives
        // 22049.
        found->position = std::min(startSeconds * settings.clip->frequency(), std::max(0.0, frames - 1));
    }
    found->paused = false;
    found->volumeScale = 1;
    // Comes last because both helpers read the settings, position and volumeScale set above.
    // Without a clip, the test on playing keeps StartsQuiet from being called.
    found->gain = found->playing && StartsQuiet(*found) ? TargetGain(*found) : 0.0f;
}

void AudioSystem::UpdateVoice(int voice, const AudioVoiceSettings& settings) {
    std::lock_guard guard(voiceMutex);
    if (Voice* found = Find(voice)) {
        // The clip is the source's business: a new one only takes effect on the next Play.
        std::shared_ptr<const AudioClip> clip = std::move(found->settings.clip);
        found->settings = settings;
        found->settings.clip = std::move(clip);
    }
}

void AudioSystem::StopVoice(int voice) {
    std::lock_guard guard(voiceMutex);
    Voice* found = Find(voice);
    if (found == nullptr) {
        return;
    }
    // A paused voice, or one frozen by the global pause, is already silent; a fade copy of it
    // would make a short sound during the pause.
    if (found->playing && !found->paused && !(listenerPaused && !found->settings.ignoreListenerPause)) {
        SpawnFade(*found);
        found = Find(voice);
    }
    found->playing = false;
    found->paused = false;
    found->position = 0;
    found->gain = 0;
    // One-shots are marked to fade in their own slots instead of being copied, as nothing will
    // reuse those slots until they end. The source's own slot must be free for the next Play at
    // once, hence the copy above.
    for (Voice& other : voices) {
        if (other.used && other.owner == voice) {
            other.fading = true;
        }
    }
}

void AudioSystem::PauseVoice(int voice, bool paused) {
    std::lock_guard guard(voiceMutex);
    Voice* found = Find(voice);
    // Pausing a stopped voice does nothing and is not remembered for the next Play. Repeating the
    // current state returns early too, so a second resume does not drop a sounding voice back to
    // gain 0.
    if (found == nullptr || !found->playing || found->paused == paused) {
        return;
    }
    if (paused && !(listenerPaused && !found->settings.ignoreListenerPause)) {
        SpawnFade(*found);
        found = Find(voice);
    }
    found->paused = paused;
    // Resuming starts from silence and ramps in.
    found->gain = 0;
}

bool AudioSystem::IsVoicePlaying(int voice) const {
    std::lock_guard guard(voiceMutex);
    const Voice* found = Find(voice);
    return found != nullptr && found->playing && !found->paused;
}

double AudioSystem::VoiceTime(int voice) const {
    std::lock_guard guard(voiceMutex);
    const Voice* found = Find(voice);
    if (found == nullptr || !found->settings.clip) {
        return 0;
    }
    return found->position / found->settings.clip->frequency();
}

bool AudioSystem::SetVoiceTime(int voice, double seconds) {
    std::lock_guard guard(voiceMutex);
    Voice* found = Find(voice);
    if (found == nullptr || !found->playing || !found->settings.clip) {
        return false;
    }
    const double frames = static_cast<double>(found->settings.clip->frameCount());
    // Accepts a paused voice too, since playing stays true through a pause. A time past the end
    // lands on the last frame, for a loop as well, rather than wrapping.
    found->position = std::clamp(seconds * found->settings.clip->frequency(), 0.0, std::max(0.0, frames - 1));
    return true;
}

void AudioSystem::PlayOneShot(int owner, const AudioVoiceSettings& settings, float volumeScale) {
    if (!settings.clip) {
        return;
    }
    std::lock_guard guard(voiceMutex);
    const int slot = AllocateVoice();
    Voice& voice = voices[static_cast<std::size_t>(slot)];
    voice.settings = settings;
    voice.settings.loop = false;
    voice.volumeScale = std::max(0.0f, volumeScale);
    voice.owner = owner;
    // Transient lets OnFrame take the slot back once playback ends; no number is returned, so the
    // caller has nothing to release.
    voice.transient = true;
    voice.playing = true;
    voice.gain = StartsQuiet(voice) ? TargetGain(voice) : 0.0f;
}

int AudioSystem::activeVoiceCount() const {
    std::lock_guard guard(voiceMutex);
    int count = 0;
    for (const Voice& voice : voices) {
        // Paused voices count because their playing flag stays set. A one-shot that has ended no
        // longer counts, even while its slot waits for OnFrame.
        if (voice.used && voice.playing) {
            ++count;
        }
    }
    return count;
}

} // namespace Platform
