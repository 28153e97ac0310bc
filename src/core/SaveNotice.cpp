/*
 * Puts a message on the banner and leaves one routine waiting to switch it off.
 */
#include "core/SaveNotice.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

void SaveNotice::Show(std::string message) {
    if (text != nullptr) {
        text->SetText(std::move(message));
    }
    Platform::SetActive(banner, true);
    // Without this, a message raised 5 s after another would vanish 1 s later, when the first wait
    // of 6 s ends.
    StopRoutine(hiding);
    hiding = StartRoutine(HideLater(showSeconds));
}

Platform::Routine SaveNotice::HideLater(float seconds) {
    co_await Platform::RealSeconds{seconds};
    Platform::SetActive(banner, false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
