#pragma once

#include "core/AudioController.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The interface's sounds, each from a pool of one-shot players.
class UI_AudioController : public AudioController<UI_AudioController> {
public:
    /// The pooled sound players of the interface.
    struct GuiAudioPool {
        const Platform::ObjectTemplate* openMenuSound = nullptr;
        const Platform::ObjectTemplate* backButton = nullptr;
        const Platform::ObjectTemplate* click = nullptr;
        const Platform::ObjectTemplate* dialogPopUp = nullptr;
        const Platform::ObjectTemplate* selectItem = nullptr;
        const Platform::ObjectTemplate* buy = nullptr;
        const Platform::ObjectTemplate* cantBuy = nullptr;
        const Platform::ObjectTemplate* claimAchievement = nullptr;
        const Platform::ObjectTemplate* giftFx = nullptr;
        const Platform::ObjectTemplate* achievementVisualFx = nullptr;
        const Platform::ObjectTemplate* close = nullptr;
        const Platform::ObjectTemplate* openMenu = nullptr;
    };

    /// Makes the pools; `close` and `openMenu` get none, so asked for they play nothing.
    void Start() override;

    using Clip = const Platform::ObjectTemplate* GuiAudioPool::*;
    /// Plays one of the interface's sounds, when there is an interface sound controller.
    static void Play(Clip clip) {
        if (controller != nullptr) {
            controller->ReuseAudioClip(controller->guiAudioPool.*clip, false);
        }
    }

    GuiAudioPool guiAudioPool;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
