#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Button;
class GameObject;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class CountrySettingsPanel;

/// The leaderboard screen's tabs: one panel per board (the league first, then the global and the
/// country board), a tab button per panel whose picture shows which one is open, and the way to
/// the country settings. A board makes the tabs unclickable while it loads and clickable again
/// once its rows are in place (or its fetch has failed), so a tab cannot switch boards half-way
/// through a fill.
///
/// Every time it is switched on the screen opens on the league. The country settings are a screen
/// of their own over this one; while they are open the panels and tabs are hidden, and they come
/// back once the settings are closed (by their own close button or after a change).
class LeaderboardPanelsController : public Platform::Component {
public:
    void OnEnable() override;
    /// Notices the country settings being closed.
    void Update() override;

    /// Bound to tab `menuNum`'s button. Nothing for the open tab, or while another click is being
    /// handled; otherwise the tabs lock until the new board has loaded, the pictures move to the
    /// new tab and its panel replaces the old one.
    void OnClickTabButton(int menuNum);
    /// Bound to the change-country button: the panels and tabs give way to the country settings.
    void OnClickChangeCountryButton();
    /// Bound to the confirmation's yes: sends the country picked in the settings panel; either
    /// answer ends in `OnSuccessCountryChanged`. Nothing without a settings panel or a country at
    /// its pointer.
    void OnClickYesButtonCountryWarningScreen();
    /// The settings closed: the open panel, its left info and the tabs shown again.
    void BackFromCountrySettings();
    /// Called by the boards.
    void MakeTabButtonsInteractable(bool interactable);
    bool TabButtonsInteractable() const { return tabsInteractable; }
    void ShowTabButtons(bool show);
    /// The screen as it opens: settings hidden, tabs clickable, only the league's panel shown,
    /// its tab in the clicked picture.
    void ConfigTabDefaultState();
    /// The change-country button: hidden on the league (0); shown on the other boards while the
    /// player may change country.
    void ConfigLeftInfoPanel(int i);
    void EnableWarningScreenButtons(bool enable);
    /// A country change came back (accepted or not): no second change this time, every board to be
    /// fetched again, and back from the settings.
    void OnSuccessCountryChanged();

    /// One per tab, in tab order.
    std::vector<Platform::GameObject*> panels;
    int currentPanel = 0;
    int previousPanel = 0;
    /// The tab buttons' faces, in tab order.
    std::vector<Platform::Image*> buttonImages;
    /// The tabs' buttons; taken from `buttonImages` on the first switch-on when not set.
    std::vector<Platform::Button*> buttons;
    bool isSomeButtonClicked = false;
    Platform::Text* leagueInfoText = nullptr;
    /// May be null: a screen without the way to the country settings.
    Platform::Button* changeCountryButton = nullptr;
    /// The country settings' own screen, shown over this one.
    Platform::GameObject* countryPanelGob = nullptr;
    Platform::GameObject* countryWarningGob = nullptr;
    CountrySettingsPanel* countrySettingsPanel = nullptr;
    Platform::Button* yesButton = nullptr;
    Platform::Button* cancelButton = nullptr;

private:
    /// Each tab's picture: clicked for `current`, default for the others.
    void ShowTabPictures(int current);
    void ShowPanel(int index, bool show);

    bool tabsInteractable = true;
    /// The settings were opened from here and are still to be noticed closing.
    bool countryPanelOpened = false;
    /// The player's country when the settings were opened: a different one on closing means the
    /// change went through there.
    int countryIdWhenOpened = 0;
};

} // namespace QuorvexAstronaut::NS_Core
