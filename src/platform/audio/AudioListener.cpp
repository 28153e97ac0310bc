/*
 * Static calls forwarded to the current engine's AudioSystem, pause to the service and volume to
 * its mixer; no state is kept here, so results follow whichever engine is current.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace Platform {

bool AudioListener::pause() {
    return Engine::Current().Service<AudioSystem>().paused();
}

void AudioListener::SetPause(bool paused) {
    Engine::Current().Service<AudioSystem>().SetPaused(paused);
}

float AudioListener::volume() {
    return Engine::Current().Service<AudioSystem>().mixer().masterVolume();
}

void AudioListener::SetVolume(float volume) {
    Engine::Current().Service<AudioSystem>().mixer().SetMasterVolume(volume);
}

} // namespace Platform
