#include "core/PlayOneShotCustom.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

void PlayOneShotCustom::OnObjectReuse() {
    StartRoutine(PlayThenHide());
}

Platform::Routine PlayOneShotCustom::PlayThenHide() {
    if (audioSource != nullptr) {
        audioSource->Play();
        // Real time: a sound goes on playing while the game is frozen.
        co_await Platform::While{[this] { return audioSource->isPlaying(); }};
    }
    gameObject().SetActive(false);
}

} // namespace QuorvexAstronaut::NS_Core
