#pragma once

#include "backend/BackController.h"
#include "core/Singleton.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/services/Push.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Push notifications: while enabled it listens to the platform's push service, and each new
/// registration token goes into the login request, so the next backend login sends it. Without a
/// service (the desktop) the login sends an empty token.
class PushNotificationController : public Singleton<PushNotificationController> {
public:
    void OnEnable() override {
        Platform::PushService* push = Platform::Push::service();
        if (push == nullptr) {
            return;
        }
        listening = true;
        push->Listen([](const std::string& token) { OnTokenReceived(token); },
                     [](const std::string& sender) { OnMessageReceived(sender); });
    }
    void OnDisable() override {
        if (Platform::PushService* push = Platform::Push::service(); push != nullptr && listening) {
            push->Stop();
        }
        listening = false;
    }

    /// The token replaces the one held; the log says a token came, never which.
    static void OnTokenReceived(const std::string& token) {
        if (BackController* back = BackController::controller) {
            back->loginInfo.loginPost.fcm_token = token;
        }
        Platform::Log::Info("Received a new registration token");
    }
    static void OnMessageReceived(const std::string& sender) {
        Platform::Log::Info("Received registration token: " + sender);
    }

private:
    bool listening = false;
};

/// The install referrer of the platform's store: nothing to do on this platform.
class PlayInstallReferrerController : public Singleton<PlayInstallReferrerController> {};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton

namespace QuorvexAstronaut::NS_Core {

/// The tracking-consent prompt of platforms that require one; this platform asks nothing.
class AttPermissionRequest : public Platform::Component {};

} // namespace QuorvexAstronaut::NS_Core
