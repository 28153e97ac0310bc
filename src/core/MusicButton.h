#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Image;
}

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The music switch: turns the music controller's music off and on and shows the state on its
/// icon. The choice is saved.
class MusicButton : public Platform::Component {
public:
    /// Shows the current state.
    void OnEnable() override;

    /// Off pauses the music source; on carries it on where it paused, or starts it.
    void OnClickMusicButton();

    /// The button's icon; non-owning, may be null.
    Platform::Image* image = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
