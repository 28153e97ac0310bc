#include "backend/SaveDataController.h"

#include "core/CanvasController.h"
#include "core/GameController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

bool SaveDataController::HasSaveFile() const {
    std::error_code error;
    return std::filesystem::exists(Platform::DataFolder::File(kSaveFileName), error);
}

void SaveDataController::PlayBackStory() {
    if (HasSaveFile()) {
        Platform::Log::Info("Not Playing Back Story");
        return;
    }
    if (CanvasController* canvases = CanvasController::controller;
        canvases != nullptr && canvases->canvasObjects.backStoryCanvas != nullptr) {
        canvases->canvasObjects.backStoryCanvas->SetActive(true);
    }
    Platform::Log::Info("Playing back story screen");
}

void SaveDataController::LoadAtStart() {
    if (GameController* game = GameController::controller) {
        game->UpdateGemsText();
    }
    if (CanvasController* canvases = CanvasController::controller;
        canvases != nullptr && canvases->canvasObjects.homeCanvas != nullptr) {
        canvases->canvasObjects.homeCanvas->SetActive(true);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
