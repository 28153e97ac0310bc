/*
 * Adds glow markers, feedback, analytics and an offline notice to the base controller's panel
 * switching. Enabling resets the menu to tab 0 and subscribes to the network events. The reset, a
 * tab change and a network event all end in `ConfigOfflineModePreview`, which picks the panel or
 * the notice by the sign-in state. `currentPanel` and `previousPanel` tie these paths together, so
 * they must match what is on screen.
 */
#include "ui/MenuPanels.h"

#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <iterator>

namespace QuorvexAstronaut::NS_Core {

using NS_Events::NetworkEvents;
using NS_Singleton::AchievementController;
using NS_Singleton::CanvasController;
using NS_Singleton::GameController;
using NS_Singleton::StoreAuthentication;
using NS_Singleton::UI_AudioController;

namespace {

constexpr int kAchievementsTab = 1;

} // namespace

void MenuPanels::OnEnable() {
    ConfigTabDefaultState();
    CheckAchievementNotification(kAchievementsTab);
    NetworkEvents::OnUserLoggedInAgain.Add<&MenuPanels::OnNetworkChanged>(this);
    NetworkEvents::OnUserGoneOffline.Add<&MenuPanels::OnNetworkChanged>(this);
}

void MenuPanels::OnDisable() {
    // Pairs with the two `Add` calls in `OnEnable`; without it a disabled menu would still react
    // to sign-in changes.
    NetworkEvents::OnUserLoggedInAgain.Remove<&MenuPanels::OnNetworkChanged>(this);
    NetworkEvents::OnUserGoneOffline.Remove<&MenuPanels::OnNetworkChanged>(this);
}

void MenuPanels::ConfigTabDefaultState() {
    for (std::size_t i = 0; i < glowObjects.size(); ++i) {
        ShowGlow(static_cast<int>(i), false);
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ShowPanel(static_cast<int>(i), false);
    }
    ShowPanel(0, true);
    ShowGlow(0, true);
    currentPanel = 0;
    previousPanel = 0;
    // Runs last because, when signed out, it has to hide the panel 0 shown just above.
    ConfigOfflineModePreview(0);
}

void MenuPanels::OnClickTabButton(int menuNum) {
    // Tested before any effect, so a tap on the open tab or a bad index sends no event and makes
    // no sound.
    if (menuNum == currentPanel || !IsTab(menuNum)) {
        return;
    }
    ButtonAnalytics(menuNum);
    EnableAreYouSureCountryFrame(false);
    VibrationController::Vibrate(kTabVibrationMilliseconds);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    ShowGlow(menuNum, true);
    // Done before the base handler runs, while `previousPanel` still names the tab being left:
    // from 0 to 3, glow 3 goes on and glow 0 goes off.
    if (previousPanel != menuNum) {
        ShowGlow(previousPanel, false);
    }
    TabPanelsController::OnClickTabButton(menuNum);
    // Has to follow the base handler, which would otherwise show the panel over the notice.
    ConfigOfflineModePreview(menuNum);
}

void MenuPanels::OpenBuyGemsPanelMainMenu() {
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::openMenu);
    Platform::SetActive(buyGemsPanelMainMenu, true);
}

void MenuPanels::ConfigOfflineModePreview(int panelIndex) {
    // Both branches set the panel and the notice, so a repeated call gives the same result. Other
    // panels are not touched; hiding them is up to the caller.
    if (!StoreAuthentication::IsSignedIn()) {
        ShowPanel(panelIndex, false);
        Platform::SetActive(offlineInfoPreview, true);
        return;
    }
    Platform::SetActive(offlineInfoPreview, false);
    // The notice took this panel's place; without it back the menu would show nothing at all.
    ShowPanel(panelIndex, true);
}

void MenuPanels::CheckAchievementNotification(int menuNum) {
    if (achievementNotificationImage == nullptr) {
        return;
    }
    AchievementController* achievements = AchievementController::controller;
    // Without a controller the badge is hidden, not left as it was.
    const bool show = menuNum == kAchievementsTab && achievements != nullptr &&
                      achievements->ShouldNotifyForAchievement(-1);
    achievementNotificationImage->gameObject().SetActive(show);
}

void MenuPanels::ButtonAnalytics(int menuNum) {
    if (menuNum >= 0 && menuNum < static_cast<int>(std::size(kTabEvents))) {
        Platform::Analytics::CustomEvent(kTabEvents[menuNum]);
    }
}

void MenuPanels::EnableAreYouSureCountryFrame(bool enable) {
    if (areYouSureCountryFrame != nullptr) {
        areYouSureCountryFrame->gameObject().SetActive(enable);
    }
}

void MenuPanels::OnClickCloseMainMenu() {
    EnableAreYouSureCountryFrame(false);
    VibrationController::Vibrate(kTabVibrationMilliseconds);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::backButton);
    // Without a game controller the refresh is skipped and the menu still closes; without the
    // canvas objects it stays on screen.
    if (GameController* game = GameController::controller) {
        game->leaderboardRefreshConfig.SetAll();
    }
    if (CanvasObjects* canvases = CanvasController::Objects()) {
        Platform::SetActive(canvases->homeCanvas, true);
        Platform::SetActive(canvases->mainMenuCanvas, false);
    }
}

void MenuPanels::OnNetworkChanged() {
    ConfigOfflineModePreview(currentPanel);
}

void MenuPanels::ShowGlow(int index, bool show) {
    // An index past the list is ignored, so there may be fewer markers than tabs.
    if (index >= 0 && index < static_cast<int>(glowObjects.size())) {
        Platform::SetActive(glowObjects[static_cast<std::size_t>(index)], show);
    }
}

} // namespace QuorvexAstronaut::NS_Core
