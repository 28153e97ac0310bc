#pragma once

#include "core/IPoolObject.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class AudioSource;
}

namespace QuorvexAstronaut::NS_Core {

/// A pooled sound player: handed out, it plays its clip once and then switches itself off.
class PlayOneShotCustom : public Platform::Component, public IPoolObject {
public:
    void OnObjectReuse() override;

    /// The player's own source, carrying its clip.
    Platform::AudioSource* audioSource = nullptr;

private:
    Platform::Routine PlayThenHide();
};

} // namespace QuorvexAstronaut::NS_Core
