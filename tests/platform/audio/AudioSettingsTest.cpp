/*
 * Saves a mixer's volumes, reloads the settings and loads them into a fresh mixer, which stands in
 * for a restart. It then writes a settings file by hand to see what unusable values turn into.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSettings.h"
#include "platform/json/Json.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Settings.h"
#include "support/SettingsFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;

using PlatformTest::SettingsFolder;

TEST(AudioSettings, VolumesSurviveARestartAndBadValuesReadAsFull) {
    SettingsFolder folder;
    AudioMixer mixer;
    mixer.SetMasterVolume(0.8f);
    mixer.SetVolume(AudioGroup::Music, 0.25f);
    mixer.SetVolume(AudioGroup::Effects, 0);
    AudioSettings::Save(mixer);

    // The reload has to come before Load, so that the values are read from what was saved.
    Settings::Reload();
    AudioMixer restarted;
    AudioSettings::Load(restarted);
    EXPECT_FLOAT_EQ(restarted.masterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(restarted.volume(AudioGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(restarted.volume(AudioGroup::Effects), 0);
    EXPECT_FLOAT_EQ(restarted.volume(AudioGroup::Interface), 1);

    // Text in place of a number reads as 1, while numbers are held to the range: 7 becomes 1 and
    // -1 becomes 0.
    ASSERT_TRUE(WriteFileAtomically(Settings::Path(), R"({"audio": {"master": "loud", "music": 7, "effects": -1}})"));
    Settings::Reload();
    AudioMixer edited;
    AudioSettings::Load(edited);
    EXPECT_FLOAT_EQ(edited.masterVolume(), 1);
    EXPECT_FLOAT_EQ(edited.volume(AudioGroup::Music), 1);
    EXPECT_FLOAT_EQ(edited.volume(AudioGroup::Effects), 0);
}
