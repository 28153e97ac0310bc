/*
 * Plays a pooled sound effect through the effects controller and checks which of the pool's
 * players switch on, when they switch off and what pitch they take. SoundWorld wires a pool
 * manager and a controller to one template and steps a frame so that the pool exists. The tests
 * then call ReuseAudioClip and read the outcome from the copies in the pool manager's dictionary.
 * Sounds run out as frames are stepped.
 */
#include "core/FXAudioController.h"

#include "core/PlayOneShotCustom.h"
#include "core/PoolManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::PlayOneShotCustom;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::PoolManager;

namespace {

/// A silent clip of `seconds`.
std::shared_ptr<const Platform::AudioClip> Clip(float seconds) {
    // The sample count is the length times the rate, cut to a whole number, so 0.25 s gives a
    // quarter of kAudioSampleRate zeros.
    std::vector<float> samples(static_cast<std::size_t>(seconds * Platform::kAudioSampleRate), 0.0f);
    return std::make_shared<const Platform::AudioClip>("beep", std::move(samples), 1);
}

/// An effects controller whose `fire` sound (10 players in its pool) lasts 0.25 s.
struct SoundWorld {
    TestSupport::TestWorld world;
    PoolManager& pools = world.Create("pools").AddComponent<PoolManager>();
    FXAudioController& sounds = world.Create("sounds").AddComponent<FXAudioController>();
    Platform::ObjectTemplate fire{"fire", [](Platform::GameObject& root) {
                                      auto& source = root.AddComponent<Platform::AudioSource>();
                                      source.SetClip(Clip(0.25f));
                                      // The player is tied to the source on its own root, so a
                                      // pitch set on one copy does not reach another.
                                      root.AddComponent<PlayOneShotCustom>().audioSource = &source;
                                  }};
    Platform::ObjectTemplate unpooled{"rocketDuration", [](Platform::GameObject&) {}};

    SoundWorld() {
        // Must be set before the frame below, since Start makes pools only for templates it finds
        // here.
        sounds.fxPool.fire = &fire;
        world.Frames(1); // Start makes the pools
    }
    std::vector<Platform::GameObject*> Copies() {
        std::vector<Platform::GameObject*> copies;
        // Lists switched-off copies too. The lookup needs the pool to exist, which the
        // constructor's frame sees to.
        for (auto& copy : pools.poolDictionary.at(fire.id()).copies) {
            copies.push_back(copy.gob);
        }
        return copies;
    }
    int Playing() {
        int on = 0;
        for (Platform::GameObject* copy : Copies()) {
            on += copy->activeSelf() ? 1 : 0;
        }
        return on;
    }
};

} // namespace

TEST(AudioController, APooledSoundPlaysOnceAndItsPlayerSwitchesItselfOff) {
    SoundWorld w;
    ASSERT_EQ(w.Copies().size(), 10u);
    EXPECT_EQ(w.sounds.audioSources.count(w.fire.id()), 1u) << "its player is remembered";
    w.sounds.ReuseAudioClip(w.sounds.fxPool.fire, false);
    EXPECT_EQ(w.Playing(), 1);
    // The first play takes the copy at index 0.
    auto* player = w.Copies()[0]->GetComponent<PlayOneShotCustom>();
    EXPECT_TRUE(player->audioSource->isPlaying());
    // At 60 frames a second, 10 frames are about 0.17 s, short of the clip's 0.25 s; 20 frames are
    // about 0.33 s, past it.
    w.world.Frames(10);
    EXPECT_EQ(w.Playing(), 1) << "still sounding";
    w.world.Frames(10);
    EXPECT_EQ(w.Playing(), 0) << "over after its 0.25 s";
}

TEST(AudioController, NothingPlaysWithTheSoundOffOrWithoutAPool) {
    SoundWorld w;
    w.sounds.isAudioOn = false;
    w.sounds.ReuseAudioClip(w.sounds.fxPool.fire, false);
    EXPECT_EQ(w.Playing(), 0);
    // The sound goes back on first, so the silence that follows comes from the missing pool and
    // the null template, not from the switch.
    w.sounds.isAudioOn = true;
    w.sounds.ReuseAudioClip(&w.unpooled, false);
    w.sounds.ReuseAudioClip(nullptr, true);
    EXPECT_EQ(w.Playing(), 0);
}

TEST(AudioController, AVariedSoundTakesAPitchFrom08To12AndAPlainOneBack1) {
    SoundWorld w;
    Platform::Random::InitState(5);
    std::vector<float> pitches;
    // Twelve plays go round the ten players and reach each at least once.
    for (int i = 0; i < 12; ++i) {
        w.sounds.ReuseAudioClip(w.sounds.fxPool.fire, true);
        for (Platform::GameObject* copy : w.Copies()) {
            pitches.push_back(copy->GetComponent<PlayOneShotCustom>()->audioSource->pitch());
        }
    }
    bool varied = false;
    for (float pitch : pitches) {
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
        varied = varied || pitch != 1;
    }
    EXPECT_TRUE(varied);
    // Every player has played varied by now; the next one handed out plainly sounds at 1.
    for (int i = 0; i < 3; ++i) {
        const auto& pool = w.pools.poolDictionary.at(w.fire.id());
        // Picked before the play, because handing a copy out moves `next` on.
        Platform::GameObject* next = pool.copies[pool.next].gob;
        w.sounds.ReuseAudioClip(w.sounds.fxPool.fire, false);
        EXPECT_EQ(next->GetComponent<PlayOneShotCustom>()->audioSource->pitch(), 1);
    }
}
