/*
 * Checks that audio clips are synthesised from JSON definitions, with the game's own assets and
 * with small files written to a temporary folder. LoadAll does the whole job in one call, while
 * Open only queues the definitions and LoadNext then makes one clip per call until isDone. Either
 * way the clips are fetched by name with Get, and problems are collected in errors. A bad
 * definition costs only its own clip, so the tests look at the error text and at the clips that
 * survived.
 */
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioClip.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Platform;

namespace {

/// The repository's assets/audio. Tests run in the build tree, so it is found by walking up from
/// this source file's path (absolute in our builds) and, failing that, from the working folder.
std::filesystem::path AudioAssets() {
    // The source folder is tried before the working folder. A relative source path runs out at an
    // empty path, which ends the inner loop, and the second start then takes over.
    for (std::filesystem::path start :
         {std::filesystem::path(__FILE__).parent_path(), std::filesystem::current_path()}) {
        for (std::filesystem::path at = start; !at.empty(); at = at.parent_path()) {
            // The error code form of is_directory returns false instead of throwing, so a folder
            // that cannot be read just moves the search up a level.
            std::error_code code;
            if (std::filesystem::is_directory(at / "assets" / "audio", code)) {
                return at / "assets" / "audio";
            }
            // The parent of a root folder is the root itself, so without this check the climb
            // would never end.
            if (at == at.parent_path()) {
                break;
            }
        }
    }
    // An empty path means that nothing was found; the caller has to test for it before loading.
    return {};
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the library opens the file.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

const char* const kBeep =
    R"({"sounds": {"beep": {"duration": 0.1, "layers": [{"wave": "sine", "frequency": 880}]}}})";

// Finds the largest jump between neighbouring samples of the same channel. Channels are
// interleaved, so in stereo sample 5 is compared with sample 3 and not with sample 4, which
// belongs to the other side. A clip of one frame or less gives 0.
float LargestStep(std::span<const float> samples, int channels) {
    float largest = 0;
    for (std::size_t i = static_cast<std::size_t>(channels); i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - static_cast<std::size_t>(channels)]));
    }
    return largest;
}

} // namespace

TEST(AudioLibrary, EveryGameSoundLoadsFromTheAssets) {
    const std::filesystem::path folder = AudioAssets();
    ASSERT_FALSE(folder.empty()) << "assets/audio not found above " << __FILE__;
    AudioLibrary library;
    EXPECT_TRUE(library.LoadAll(folder));
    // Comparing whole lists, instead of asking whether the list is empty, makes a failure print
    // the messages.
    EXPECT_EQ(library.errors(), std::vector<std::string>{});

    const char* const sounds[] = {
        "logo",
        "fire",
        "fireBarragePickUp",
        "fireBarrageDuration",
        "meudsaFire",
        "magnetPickUp",
        "magnetDuration",
        "shieldPickUp",
        "shieldActivation",
        "shieldDuration",
        "laserPickUp",
        "laserDuration",
        "laserActivation",
        "rocketPickUp",
        "rocketActivation",
        "rocketExplosion",
        "matrixPickUp",
        "matrixDuration",
        "matrixActivation",
        "matrixEnd",
        "playerBulletBurstMetal",
        "playerBulletBurstMeteor",
        "explosionMeteorBurst",
        "spiralMeteorBurst",
        "fragmentMeteorBurst",
        "otherMeteorBurst",
        "medusaCanonBurst",
        "ufoBurst",
        "starPickUp",
        "starItemPickUp",
        "gemPickUp",
        "deathByMeteor",
        "deathByMetal",
        "deathByBullet",
        "gravityTrapActivation",
        "continueFlicking",
        "openMenuSound",
        "backButton",
        "click",
        "dialogPopUp",
        "selectItem",
        "buy",
        "cantBuy",
        "claimAchievement",
        "giftFx",
        "achievementVisualFx",
        "jetpack",
        "menuMusic",
        "gamePlayMusic",
    };
    for (const char* name : sounds) {
        SCOPED_TRACE(name);
        const std::shared_ptr<const AudioClip> clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        float peak = 0;
        for (float sample : clip->samples()) {
            peak = std::max(peak, std::abs(sample));
        }
        // The lower bound catches a clip that loads but is silent or nearly so.
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 0.8f) << "headroom for sounds that meet";
    }
    for (const char* name : {"menuMusic", "gamePlayMusic", "jetpack"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<const AudioClip> clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        const std::span<const float> samples = clip->samples();
        const int channels = clip->channels();
        // Compares each channel's last sample with its first, as they meet when the clip repeats.
        // In stereo with 1000 samples that is 998 with 0 and 999 with 1. The jump may be no larger
        // than the largest one inside the clip, so the limit adapts to how rough the sound is.
        for (int c = 0; c < channels; ++c) {
            EXPECT_LE(std::abs(samples[samples.size() - static_cast<std::size_t>(channels - c)] -
                               samples[static_cast<std::size_t>(c)]),
                      LargestStep(samples, channels))
                << "the loop joins without a click";
        }
    }
    for (const char* name : {"menuMusic", "gamePlayMusic"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library.Get(name)->channels(), 2);
        EXPECT_GE(library.Get(name)->length(), 8.0f);
        EXPECT_LE(library.Get(name)->length(), 16.0f);
    }
}

TEST(AudioLibrary, SynthesisesOneClipPerStepWithProgress) {
    PlatformTest::TempFolder temp;
    Write(temp.File("a.json"), kBeep);
    Write(temp.File("b.json"), R"({"sounds": {"boop": {"duration": 0.2, "layers": [{"wave": "triangle"}]},
                                              "hiss": {"duration": 0.3, "layers": [{"wave": "noise"}]}}})");
    Write(temp.File("notes.txt"), "not a definition");
    AudioLibrary library;
    // Open queues the three definitions of the two JSON files, passes over the text file and
    // synthesises nothing.
    ASSERT_TRUE(library.Open(temp.Path()));
    EXPECT_EQ(library.pendingCount(), 3u);
    EXPECT_EQ(library.progress(), 0.0f);
    EXPECT_FALSE(library.Contains("beep")) << "nothing is synthesised before it is asked for";

    std::vector<float> progress;
    // Each LoadNext makes one clip and returns the progress after it, so three clips give 1/3, 2/3
    // and 1. A caller can draw a frame between the steps.
    while (!library.isDone()) {
        progress.push_back(library.LoadNext());
    }
    EXPECT_EQ(progress, (std::vector<float>{1 / 3.0f, 2 / 3.0f, 1.0f}));
    EXPECT_EQ(library.ClipNames(), (std::vector<std::string>{"beep", "boop", "hiss"}));
    EXPECT_FLOAT_EQ(library.Get("hiss")->length(), 0.3f);
    // An unknown name gives null and, as the next line shows, adds no error.
    EXPECT_EQ(library.Get("nothing"), nullptr);
    EXPECT_TRUE(library.errors().empty());
}

TEST(AudioLibrary, ABadDefinitionNamesItsFileAndFieldAndOnlyThatClipIsSkipped) {
    // The valid start of a song, shared by the music cases. Each of them adds its own patterns and
    // order, so only the part under test is wrong.
    const std::string song = R"("bpm": 120, "instruments": {"lead": {"layers": [{"wave": "square"}]}})";
    struct Case {
        std::string json;
        std::string field;
    };
    // The second value is the path that the message has to contain. Array positions count from 0,
    // as in layers[1], but steps in a pattern count from 1, so the H4 in "C4 H4" is step 2. A
    // layer that starts at 0.2 in a sound lasting 0.1 is refused. An empty layer is valid, so it
    // can stand beside the faulty part. JSON that breaks off has no field to name and gives a line
    // instead.
    const Case cases[] = {
        {R"({"sounds": {"bad": {"duration": 0.1, "layers": [{"wave": "sqare"}]}}})",
         "sounds.bad.layers[0].wave"},
        {R"({"sounds": {"bad": {"duration": 0.1, "layers": [{"frequency": 90000}]}}})",
         "sounds.bad.layers[0].frequency"},
        {R"({"sounds": {"bad": {"duration": 0.1, "layers": [{"frequncy": 440}]}}})",
         "sounds.bad.layers[0].frequncy"},
        {R"({"sounds": {"bad": {"layers": [{"wave": "sine"}]}}})", "sounds.bad.duration"},
        {R"({"sounds": {"bad": {"duration": "0.1", "layers": [{}]}}})", "sounds.bad.duration"},
        {R"({"sounds": {"bad": {"duration": 0.1, "layers": []}}})", "sounds.bad.layers"},
        {R"({"sounds": {"bad": {"duration": 0.1, "layers": [{}, {"start": 0.2}]}}})",
         "sounds.bad.layers[1].start"},
        {R"({"music": {"bad": {)" + song + R"(, "patterns": {"a": {"lead": "C4 H4"}}, "order": ["a"]}}})",
         "music.bad.patterns.a.lead: step 2"},
        {R"({"music": {"bad": {)" + song + R"(, "patterns": {"a": {"drums": "x"}}, "order": ["a"]}}})",
         "music.bad.patterns.a.drums"},
        {R"({"music": {"bad": {)" + song + R"(, "patterns": {"a": {"lead": "C4"}}, "order": ["a", "b"]}}})",
         "music.bad.order[1]"},
        {R"({"music": {"bad": {"bpm": 5000, "instruments": {}, "patterns": {}, "order": []}}})",
         "music.bad.bpm"},
        {R"({"sounds": {"bad": )", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        PlatformTest::TempFolder temp;
        Write(temp.File("bad.json"), c.json);
        Write(temp.File("good.json"), kBeep);
        AudioLibrary library;
        // The result is false as soon as one definition fails, even though the good clip is loaded
        // and can be used.
        EXPECT_FALSE(library.LoadAll(temp.Path()));
        // Exactly one error is expected, so a single mistake must not set off further messages
        // about the same clip.
        ASSERT_EQ(library.errors().size(), 1u);
        EXPECT_NE(library.errors()[0].find("bad.json"), std::string::npos) << library.errors()[0];
        EXPECT_NE(library.errors()[0].find(c.field), std::string::npos) << library.errors()[0];
        EXPECT_FALSE(library.Contains("bad"));
        EXPECT_TRUE(library.Contains("beep"));
    }
}

TEST(AudioLibrary, AClipNameIsDefinedOnce) {
    PlatformTest::TempFolder temp;
    Write(temp.File("a.json"), kBeep);
    Write(temp.File("b.json"), R"({"sounds": {"beep": {"duration": 0.5, "layers": [{}]}}})");
    AudioLibrary library;
    // The files are taken in name order, so the second beep, in b.json, is the one refused and
    // named. The lengths 0.1 and 0.5 show which definition was kept.
    EXPECT_FALSE(library.LoadAll(temp.Path()));
    ASSERT_EQ(library.errors().size(), 1u);
    EXPECT_NE(library.errors()[0].find("b.json"), std::string::npos);
    EXPECT_FLOAT_EQ(library.Get("beep")->length(), 0.1f) << "the first definition stands";
}

TEST(AudioLibrary, AFolderThatCannotBeReadIsReported) {
    PlatformTest::TempFolder temp;
    AudioLibrary library;
    EXPECT_FALSE(library.LoadAll(temp.File("missing")));
    ASSERT_EQ(library.errors().size(), 1u);
    EXPECT_NE(library.errors()[0].find("missing"), std::string::npos);
    // With nothing to load, the library counts as finished at full progress, so a loop that waits
    // for isDone still ends.
    EXPECT_TRUE(library.isDone());
    EXPECT_EQ(library.progress(), 1.0f);
}
