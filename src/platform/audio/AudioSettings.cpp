/*
 * Carries the master and group volumes between the mixer and the "audio" settings section; Load
 * and Save walk the same key table, so a new group needs only a new row to be both stored and
 * restored.
 */
#include "platform/audio/AudioSettings.h"

#include "platform/audio/AudioMixer.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

constexpr std::pair<const char*, AudioGroup> kGroups[] = {
    {"music", AudioGroup::Music}, {"effects", AudioGroup::Effects}, {"interface", AudioGroup::Interface}};

float Read(const JsonValue& section, const char* key) {
    const JsonValue* value = section.Find(key);
    if (value == nullptr || !value->IsNumber()) {
        return 1;
    }
    // A number outside the range is pulled to the nearest end: 1.7 becomes 1 and -0.5 becomes 0.
    return std::clamp(value->AsFloat(1), 0.0f, 1.0f);
}

} // namespace

void AudioSettings::Load(AudioMixer& mixer) {
    const JsonValue section = Settings::Section("audio");
    mixer.SetMasterVolume(Read(section, "master"));
    for (const auto& [key, group] : kGroups) {
        mixer.SetVolume(group, Read(section, key));
    }
}

void AudioSettings::Save(const AudioMixer& mixer) {
    JsonValue section = JsonValue::MakeObject();
    section["master"] = mixer.masterVolume();
    for (const auto& [key, group] : kGroups) {
        section[key] = mixer.volume(group);
    }
    Settings::SetSection("audio", std::move(section));
}

} // namespace Platform
