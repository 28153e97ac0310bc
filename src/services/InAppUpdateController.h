#pragma once

#include "backend/BackendUpdateService.h"
#include "core/Singleton.h"
#include "platform/routine/Routine.h"
#include "platform/services/Update.h"

#include <memory>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The update check, before the first frame and on demand: when the platform's update service
/// (else the backend's word on the newest version) offers a newer version, the immediate update
/// starts. Any other answer, an error included, ends the check quietly.
class InAppUpdateController : public Singleton<InAppUpdateController> {
public:
    void Start() override { CheckForAndroidUpdate(); }

    void CheckForAndroidUpdate() { StartRoutine(CheckForAndroidUpdateInternal()); }

    /// The service asked: the platform's, or the backend check where the platform has none.
    Platform::UpdateService* appUpdateManager() {
        if (Platform::UpdateService* platform = Platform::Update::service()) {
            return platform;
        }
        if (!backendCheck) {
            backendCheck = std::make_unique<NS_BackEnd::BackendUpdateService>();
        }
        return backendCheck.get();
    }

    /// Updates started by this controller.
    int updatesStarted = 0;

private:
    Platform::Routine CheckForAndroidUpdateInternal() {
        Platform::UpdateService* updates = appUpdateManager();
        struct Answer {
            bool done = false;
            bool ok = false;
            bool available = false;
        };
        // The answers may come after this component is gone: they write into shared state.
        auto info = std::make_shared<Answer>();
        updates->GetUpdateInfo([info](bool ok, bool available) { *info = {true, ok, available}; });
        while (!info->done) {
            co_await Platform::NextFrame{};
        }
        if (!info->ok || !info->available) {
            co_return;
        }
        ++updatesStarted;
        auto update = std::make_shared<Answer>();
        updates->StartUpdate([update](bool ok) { *update = {true, ok, false}; });
        while (!update->done) {
            co_await Platform::NextFrame{};
        }
    }

    std::unique_ptr<NS_BackEnd::BackendUpdateService> backendCheck;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
