#pragma once

#include "core/Singleton.h"
#include "platform/routine/Routine.h"

#include <string>
#include <string_view>

namespace Platform {
class GameObject;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// A one-line banner over every screen for what the player must know about their progress and
/// cannot act on in the game (the save controller raises it when progress cannot be saved). It
/// shows for `showSeconds` of real time, so a frozen or paused game does not hold it, and takes
/// no presses. Its own object stays active; only `banner` is switched.
class SaveNotice : public Singleton<SaveNotice> {
public:
    /// Shows `message` from now for `showSeconds`; a message already showing is replaced and
    /// shown for the whole time again.
    void Show(std::string message);
    /// Show on the registered notice; nothing without one (scenes and tests without a screen).
    static void Raise(std::string_view message) {
        if (controller != nullptr) {
            controller->Show(std::string(message));
        }
    }

    /// On only while a message shows.
    Platform::GameObject* banner = nullptr;
    Platform::Text* text = nullptr;
    /// Seconds of real time.
    float showSeconds = 6;

private:
    Platform::Routine HideLater(float seconds);

    Platform::RoutineHandle hiding;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
