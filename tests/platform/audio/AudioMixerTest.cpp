/*
 * Drives a mixer by hand through its named snapshots and checks the mix during a transition, at
 * its end, and after the request for a name it does not know. A test picks a target with
 * TransitionTo and then moves time with Advance, so the blend depends only on the seconds passed
 * in. A duration of 0 sets up a starting mix without any Advance. The last test covers how master,
 * group and snapshot volumes combine into the effective one.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

constexpr AudioGroup kGroups[] = {AudioGroup::Music, AudioGroup::Effects, AudioGroup::Interface};

/// A snapshot unlike both built-in ones in every value.
AudioMixerSnapshot Distinct() {
    AudioMixerSnapshot snapshot;
    snapshot.name = "distinct";
    snapshot[AudioGroup::Music] = {0.2f, 400};
    snapshot[AudioGroup::Effects] = {0.6f, 3000};
    snapshot[AudioGroup::Interface] = {0.8f, 9000};
    return snapshot;
}

} // namespace

TEST(AudioMixer, TransitionBlendsLinearlyAndLandsExactly) {
    struct Case {
        const char* from;
        const char* to;
        float seconds;
    };
    const Case cases[] = {
        {"normal", "muffled", 1.5f},
        {"muffled", "normal", 0.5f},
        {"normal", "distinct", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        AudioMixer mixer;
        mixer.AddSnapshot(Distinct());
        // With 0 seconds the mix is at `from` straight away, so the timed transition below has a
        // known start.
        ASSERT_TRUE(mixer.TransitionTo(c.from, 0));
        const AudioMixerSnapshot start = *mixer.FindSnapshot(c.from);
        const AudioMixerSnapshot end = *mixer.FindSnapshot(c.to);
        ASSERT_TRUE(mixer.TransitionTo(c.to, c.seconds));

        mixer.Advance(c.seconds * 0.5f);
        EXPECT_TRUE(mixer.isTransitioning());
        for (AudioGroup group : kGroups) {
            const AudioGroupMix& now = mixer.current()[group];
            EXPECT_NEAR(now.volume, (start[group].volume + end[group].volume) * 0.5f, 1e-5);
            // The cutoff only has to lie strictly between its ends, which leaves the shape of its
            // curve open. Equal ends are skipped because no value lies strictly between them, as
            // for the interface from normal to muffled.
            if (start[group].cutoff != end[group].cutoff) {
                EXPECT_GT(now.cutoff, std::min(start[group].cutoff, end[group].cutoff));
                EXPECT_LT(now.cutoff, std::max(start[group].cutoff, end[group].cutoff));
            }
        }

        // The two halves add up to the full duration, so the mix must now equal the target to the
        // last bit, not just come near it.
        mixer.Advance(c.seconds * 0.5f);
        EXPECT_FALSE(mixer.isTransitioning());
        for (AudioGroup group : kGroups) {
            EXPECT_EQ(mixer.current()[group].volume, end[group].volume);
            EXPECT_EQ(mixer.current()[group].cutoff, end[group].cutoff);
        }
    }
}

TEST(AudioMixer, ATransitionStartsFromWhereTheMixIs) {
    AudioMixer mixer;
    mixer.TransitionTo("muffled", 1);
    mixer.Advance(0.5f);
    // A copy, not a reference, so it keeps the halfway mix while the mixer moves on.
    const AudioGroupMix midway = mixer.current()[AudioGroup::Music];

    // Turning back replaces the running transition; the new one takes its full second from the
    // halfway mix.
    mixer.TransitionTo("normal", 1);
    EXPECT_EQ(mixer.current()[AudioGroup::Music].volume, midway.volume) << "no jump when turning round";
    mixer.Advance(1);
    EXPECT_EQ(mixer.current()[AudioGroup::Music].volume, 1.0f);
    EXPECT_EQ(mixer.current()[AudioGroup::Music].cutoff, kAudioOpenCutoff);
}

TEST(AudioMixer, UnknownSnapshotChangesNothing) {
    AudioMixer mixer;
    mixer.TransitionTo("muffled", 0);
    EXPECT_FALSE(mixer.TransitionTo("underwater", 1));
    EXPECT_FALSE(mixer.isTransitioning());
    EXPECT_EQ(mixer.current().name, "muffled");
    // The music mix is read by index here, so this relies on Music being the first group.
    EXPECT_EQ(mixer.current()[AudioGroup::Music].volume, mixer.FindSnapshot("muffled")->groups[0].volume);
}

TEST(AudioMixer, MuffledDarkensAndLowersTheMusicButNotTheInterface) {
    const AudioMixer mixer;
    const AudioMixerSnapshot& normal = *mixer.FindSnapshot(AudioMixer::kNormal);
    const AudioMixerSnapshot& muffled = *mixer.FindSnapshot(AudioMixer::kMuffled);
    EXPECT_LT(muffled[AudioGroup::Music].volume, normal[AudioGroup::Music].volume);
    EXPECT_LT(muffled[AudioGroup::Music].cutoff, 2000.0f);
    EXPECT_EQ(muffled[AudioGroup::Interface].volume, normal[AudioGroup::Interface].volume);
    EXPECT_EQ(muffled[AudioGroup::Interface].cutoff, normal[AudioGroup::Interface].cutoff);
}

TEST(AudioMixer, EffectiveVolumeIsMasterTimesGroupTimesSnapshot) {
    AudioMixer mixer;
    mixer.AddSnapshot(Distinct());
    mixer.TransitionTo("distinct", 0);
    mixer.SetMasterVolume(0.5f);
    mixer.SetVolume(AudioGroup::Effects, 0.4f);
    // Above the range on purpose: 3 counts as 1, so music comes out at 0.5 * 1 * 0.2 = 0.1.
    mixer.SetVolume(AudioGroup::Music, 3.0f);
    EXPECT_FLOAT_EQ(mixer.Effective(AudioGroup::Effects).volume, 0.5f * 0.4f * 0.6f);
    EXPECT_FLOAT_EQ(mixer.Effective(AudioGroup::Music).volume, 0.5f * 1.0f * 0.2f) << "volumes stop at 1";
    // The cutoff comes straight from the snapshot; the master volume of 0.5 does not scale it.
    EXPECT_EQ(mixer.Effective(AudioGroup::Interface).cutoff, 9000.0f);
}
