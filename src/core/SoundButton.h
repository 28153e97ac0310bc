#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Image;
}

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The sound switch: turns the effects and the interface sounds off and on together and shows
/// the state on its icon. The choice is saved.
class SoundButton : public Platform::Component {
public:
    /// Shows the sound as on when either sound controller is on.
    void OnEnable() override;

    /// Off when both sound controllers are on, else both on (with a click to hear it). A missing
    /// controller is left out of the decision.
    void OnClickSoundButton();

    /// The button's icon; non-owning, may be null.
    Platform::Image* image = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
