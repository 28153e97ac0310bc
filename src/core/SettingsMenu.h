#pragma once

#include "platform/scene/Component.h"

#include <cstddef>
#include <vector>

namespace Platform {
class Image;
}

namespace QuorvexAstronaut::NS_Core {

/// The settings screen's three switches. Each shows its state by switching a fill image on or
/// off: `fillImages[1]` vibration, `[2]` music, `[3]` sound (`[0]` is not used). Every change
/// is saved.
class SettingsMenu : public Platform::Component {
public:
    static constexpr std::size_t kVibrationFill = 1;
    static constexpr std::size_t kMusicFill = 2;
    static constexpr std::size_t kSoundFill = 3;

    /// Shows the three states.
    void OnEnable() override;

    /// Switching on vibrates once (250 ms) to let the player feel it.
    void OnClickVibrationButton();
    /// Pauses or resumes the music source too, unless the run is paused (the pause screen owns
    /// the source then).
    void OnClickMusicButton();
    /// Turns the effects and the interface sounds off when the effects are on, else both on
    /// (with a click to hear it).
    void OnClickAudioClick();

    /// Non-owning; entries and the list may be short or null.
    std::vector<Platform::Image*> fillImages;

private:
    void ShowFill(std::size_t index, bool on);
};

} // namespace QuorvexAstronaut::NS_Core
