/*
 * Hides the pause background on resume and on quit. While enabled it listens for the quit event,
 * so a quit raised elsewhere clears the background too; the resume click raises its own event and
 * then calls the same handler directly.
 */
#include "core/ResumeButton1.h"

#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::UIEvents;

void ResumeButton1::OnEnable() {
    UIEvents::OnClickQuitGame.Add<&ResumeButton1::OnQuit>(this);
}

void ResumeButton1::OnDisable() {
    UIEvents::OnClickQuitGame.Remove<&ResumeButton1::OnQuit>(this);
}

void ResumeButton1::OnClickResumeButton() {
    VibrationController::Vibrate(100);
    NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::close);
    UIEvents::RaiseOnClickResume();
    OnQuit();
}

void ResumeButton1::OnQuit() {
    if (pausedBg != nullptr) {
        pausedBg->SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
