#include "ui/TabPanelsController.h"

#include "core/VibrationController.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

void TabPanelsController::OnEnable() {
    ConfigTabDefaultState();
}

void TabPanelsController::ConfigTabDefaultState() {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ShowPanel(static_cast<int>(i), false);
    }
    ShowPanel(0, true);
    currentPanel = 0;
    previousPanel = 0;
}

void TabPanelsController::OnClickTabButton(int menuNum) {
    if (menuNum == currentPanel || !IsTab(menuNum)) {
        return;
    }
    VibrationController::Vibrate(kTabVibrationMilliseconds);
    currentPanel = menuNum;
    ShowPanel(previousPanel, false);
    previousPanel = menuNum;
    ShowPanel(menuNum, true);
}

void TabPanelsController::ShowPanel(int index, bool show) {
    if (IsTab(index)) {
        Platform::SetActive(panels[static_cast<std::size_t>(index)], show);
    }
}

} // namespace QuorvexAstronaut::NS_Core
