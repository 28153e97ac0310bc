#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

using namespace Platform;

namespace {

/// Points SDL at its "disk" driver, which writes whatever the device plays to a file, for the
/// life of the object.
class DiskAudioDriver {
public:
    explicit DiskAudioDriver(const std::filesystem::path& file) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        // A millisecond between buffers instead of their real length, so the test does not wait
        // for the clip in real time.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    ~DiskAudioDriver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

std::shared_ptr<const AudioClip> Tone(float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kAudioSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * 440.0 *
                                                        static_cast<double>(i) / kAudioSampleRate));
    }
    return std::make_shared<const AudioClip>("tone", std::move(samples), 1);
}

} // namespace

TEST(SdlAudioBackend, PlaysAClipThroughTheDevice) {
    PlatformTest::TempFolder temp;
    const std::filesystem::path capture = temp.File("output.raw");
    DiskAudioDriver driver(capture);
    TestSupport::TestWorld world;
    AudioSystem& audio = world.engine.Service<AudioSystem>();
    if (!audio.UseBackend(CreateSdlAudioBackend())) {
        GTEST_SKIP() << "SDL's disk audio driver did not open: " << audio.backendError();
    }
    ASSERT_TRUE(audio.isDeviceClocked());
    const int rate = audio.sampleRate();

    AudioSource& source = world.Create("speaker").AddComponent<AudioSource>();
    source.SetClip(Tone(0.25f));
    source.Play();
    // The device's thread plays the clip on its own; this waits for it to finish, with a
    // generous limit so a broken device fails the test instead of hanging it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.isPlaying() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
    }
    ASSERT_FALSE(source.isPlaying()) << "the device never played the clip through";
    audio.UseBackend(nullptr);

    std::ifstream file(capture, std::ios::binary);
    std::vector<float> written;
    float sample = 0;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        written.push_back(sample);
    }
    float peak = 0;
    std::size_t loud = 0;
    for (float value : written) {
        peak = std::max(peak, std::abs(value));
        loud += std::abs(value) > 0.1f ? 1 : 0;
    }
    EXPECT_NEAR(peak, 0.5f, 0.02f) << written.size() << " samples captured";
    // Both channels of most of the quarter second are well above silence.
    EXPECT_GT(loud, static_cast<std::size_t>(0.25 * rate * 2 * 0.6));
}
