#pragma once

namespace Platform {
class AudioLibrary;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {
class FXAudioController;
class UI_AudioController;
} // namespace QuorvexAstronaut::NS_Core::NS_Singleton

namespace QuorvexAstronaut::Scene {

/// Gives each sound of the two controllers' pool records a one-shot player template carrying the
/// clip of the same name from `library`, and the effects controller its jetpack. A sound whose
/// clip is not loaded gets no template, so it plays nothing.
void BuildSoundTemplates(NS_Core::NS_Singleton::FXAudioController& effects,
                         NS_Core::NS_Singleton::UI_AudioController& interface,
                         const Platform::AudioLibrary& library);

} // namespace QuorvexAstronaut::Scene
