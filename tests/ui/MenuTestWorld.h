#pragma once

#include "platform/ui/UiTestWorld.h"

#include "backend/StoreAuthentication.h"
#include "core/IPoolObject.h"
#include "core/PoolManager.h"
#include "core/UI_AudioController.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/services/Analytics.h"
#include "platform/services/Vibration.h"
#include "platform/services/headless/HeadlessServices.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

/// Rides on each copy of an interface sound: counts the copies its pool hands out, so a test
/// hears exactly what the menu played.
class SoundHeard : public Platform::Component, public QuorvexAstronaut::NS_Core::IPoolObject {
public:
    void OnObjectReuse() override { ++*heard; }
    int* heard = nullptr;
};

/// A headless interface world with what the menus reach: the interface sounds (click and back
/// button pooled and counted), recording analytics and vibration, and the sign-in flags.
struct MenuTestWorld : UiTestWorld {
    int clicks = 0;
    int backButtons = 0;
    Platform::ObjectTemplate click{
        "click", [this](Platform::GameObject& root) { root.AddComponent<SoundHeard>().heard = &clicks; }};
    Platform::ObjectTemplate backButton{
        "back", [this](Platform::GameObject& root) { root.AddComponent<SoundHeard>().heard = &backButtons; }};

    QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager& pools =
        Create("pools").AddComponent<QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager>();
    QuorvexAstronaut::NS_Core::NS_Singleton::UI_AudioController& sounds =
        Create("interface sounds")
            .AddComponent<QuorvexAstronaut::NS_Core::NS_Singleton::UI_AudioController>();
    QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication& authentication =
        Registered<QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication>("authentication");
    Platform::RecordingAnalytics* analytics = nullptr;
    Platform::RecordingVibration* vibrations = nullptr;

    MenuTestWorld() {
        auto recordedEvents = std::make_unique<Platform::RecordingAnalytics>();
        analytics = recordedEvents.get();
        Platform::Analytics::SetService(std::move(recordedEvents));
        auto recordedVibrations = std::make_unique<Platform::RecordingVibration>();
        vibrations = recordedVibrations.get();
        Platform::Vibration::SetService(std::move(recordedVibrations));
        sounds.guiAudioPool.click = &click;
        sounds.guiAudioPool.backButton = &backButton;
        SignIn(true);
        Frames(1); // the sound pools are made before the first frame
    }
    ~MenuTestWorld() {
        Platform::Analytics::SetService(nullptr);
        Platform::Vibration::SetService(nullptr);
    }
    MenuTestWorld(const MenuTestWorld&) = delete;
    MenuTestWorld& operator=(const MenuTestWorld&) = delete;

    /// A controller that registers itself but is left disabled, so it neither listens to events
    /// nor runs its own start-up.
    template <class T> T& Registered(const char* name) {
        Platform::GameObject& object = Create(name);
        object.SetActive(false);
        T& component = object.AddComponent<T>();
        component.SetEnabled(false);
        object.SetActive(true);
        return component;
    }

    /// Both halves of the sign-in: the games service and the backend.
    void SignIn(bool signedIn) {
        authentication.isSocialLoggedIn = signedIn;
        authentication.isLoggedInBackend = signedIn;
    }

    std::vector<std::string> Events() const { return analytics->events; }
    std::vector<int> Vibrations() const { return vibrations->vibrations; }
    void ForgetRecords() {
        analytics->events.clear();
        vibrations->vibrations.clear();
        clicks = 0;
        backButtons = 0;
    }
};

} // namespace TestSupport
