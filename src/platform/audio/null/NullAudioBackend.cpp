/*
 * Accepts any stream without touching it, reports the fixed mix rate, and reduces each buffer it
 * is handed to a running peak and a frame total, keeping none of the samples.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace Platform {

bool NullAudioBackend::Open(AudioStream&, int& sampleRate, std::string&) {
    sampleRate = kAudioSampleRate;
    return true;
}

void NullAudioBackend::Consume(const float* interleavedStereo, int count) {
    for (int i = 0; i < count * 2; ++i) {
        largest = std::max(largest, std::abs(interleavedStereo[i]));
    }
    // A negative count adds nothing here; cast directly, it would wrap to a huge unsigned total.
    frames += static_cast<std::uint64_t>(std::max(0, count));
}

std::unique_ptr<AudioBackend> CreateNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

} // namespace Platform
