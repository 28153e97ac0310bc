#pragma once

#include "ui/TabPanelsController.h"

#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
class Image;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The main menu's tabs: 0 ship, 1 achievements, 2 daily rewards, 3 leaderboards, 4 store. On
/// top of the plain tabs it moves a glow marker to the selected tab button, sends an analytics
/// event per tab, and, for a player who is not signed in, shows `offlineInfoPreview` in place
/// of the selected panel. While enabled it follows the re-login and gone-offline events, so the
/// notice comes and goes as the sign-in does; exactly one of the panels and the notice is shown.
class MenuPanels : public TabPanelsController {
public:
    /// The analytics event of each tab, by index; other indexes send nothing.
    static constexpr std::string_view kTabEvents[] = {"My_Ship_Menu_Button", "Achievements_Menu_Button",
                                                      "Daily_Rewards_Menu_Button", "Leaderboards_Menu_Button",
                                                      "Store_Menu_Button"};

    /// Tab 0, the achievements badge, and the network events followed.
    void OnEnable() override;
    void OnDisable() override;

    /// Every panel and glow marker hidden but the first; the offline notice when signed out.
    void ConfigTabDefaultState() override;
    /// Analytics, the country confirmation closed, a vibration and a click, the glow marker
    /// moved, the panel switched, then the offline notice when signed out. Nothing at all when
    /// `menuNum` is the current tab or no tab.
    void OnClickTabButton(int menuNum) override;

    /// The skins, upgrades and album screens' way to the gem store when gems are short.
    void OpenBuyGemsPanelMainMenu();
    /// Signed out: panel `panelIndex` hidden and the notice shown. Signed in: the notice hidden
    /// and panel `panelIndex` shown again, so a re-login gives the panel back.
    void ConfigOfflineModePreview(int panelIndex);
    /// Shows the achievements badge exactly when `menuNum` is 1 and some achievement waits to be
    /// claimed.
    void CheckAchievementNotification(int menuNum);
    void ButtonAnalytics(int menuNum);
    void EnableAreYouSureCountryFrame(bool enable);
    /// Back to the home screen; the boards load their lists again when next opened.
    void OnClickCloseMainMenu();

    /// Non-owning, one per tab button; entries may be null.
    std::vector<Platform::GameObject*> glowObjects;
    Platform::Image* achievementNotificationImage = nullptr;
    Platform::GameObject* offlineInfoPreview = nullptr;
    /// The buy-gems prompt's object.
    Platform::GameObject* buyGemsPanelMainMenu = nullptr;
    /// The country-change confirmation.
    Platform::RectTransform* areYouSureCountryFrame = nullptr;

private:
    void OnNetworkChanged();
    void ShowGlow(int index, bool show);
};

} // namespace QuorvexAstronaut::NS_Core
