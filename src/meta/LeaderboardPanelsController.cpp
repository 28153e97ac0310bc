/*
 * Runs the leaderboard screen: tabs that show one board at a time, and a detour to the country
 * settings and back. `currentPanel` is the board to return to, and `countryPanelOpened` marks that
 * the detour was started here. The detour ends either when `Update` sees the settings closed or
 * when a country change started from the warning screen reports back. Both ways lead through
 * `BackFromCountrySettings`, which clears the flag, so the return is handled once.
 */
#include "meta/LeaderboardPanelsController.h"

#include "backend/BackController.h"
#include "backend/CountryController.h"
#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "core/VibrationController.h"
#include "meta/CountrySettingsPanel.h"
#include "meta/LeaderboardsController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::LeaderboardsController;

namespace {

bool CanChangeCountry() {
    return LeaderboardsController::controller != nullptr &&
           LeaderboardsController::controller->canChangeCountry;
}

int PlayerCountryId() {
    return CountrySettingsPanel::PlayerProfile().countryId;
}

} // namespace

void LeaderboardPanelsController::OnEnable() {
    // Collected on the first enable only and reused later. An image that is missing leaves a null
    // entry, which keeps `buttons` in step with `buttonImages`; the loops over `buttons` skip such
    // entries.
    if (buttons.empty()) {
        for (Platform::Image* image : buttonImages) {
            buttons.push_back(image != nullptr ? image->gameObject().GetComponent<Platform::Button>()
                                               : nullptr);
        }
    }
    ConfigTabDefaultState();
}

void LeaderboardPanelsController::Update() {
    // Waits for the settings to close while the flag is set. Both branches below clear the flag,
    // so later frames stop here.
    if (!countryPanelOpened || countryPanelGob == nullptr || countryPanelGob->activeSelf()) {
        return;
    }
    // The settings send a change themselves and close afterwards; a new country on the profile
    // is how this screen learns that one went through.
    if (PlayerCountryId() != countryIdWhenOpened) {
        OnSuccessCountryChanged();
    } else {
        BackFromCountrySettings();
    }
}

void LeaderboardPanelsController::OnClickTabButton(int menuNum) {
    // Besides bad indexes, this turns away a tap on the open tab, which would otherwise lock the
    // tabs with no new board waking to unlock them. `isSomeButtonClicked` stops a second switch
    // from starting inside this one.
    if (menuNum == currentPanel || isSomeButtonClicked || menuNum < 0 ||
        menuNum >= static_cast<int>(panels.size())) {
        return;
    }
    isSomeButtonClicked = true;
    ConfigLeftInfoPanel(menuNum);
    // Locked before the new board wakes: a board that has nothing to load unlocks them at once.
    MakeTabButtonsInteractable(false);
    VibrationController::Vibrate(100);
    NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::click);
    ShowTabPictures(menuNum);
    currentPanel = menuNum;
    // The old board is hidden before the new one is shown, so two are not active together. Going
    // from tab 0 to 2, `previousPanel` is still 0 here and becomes 2 on the next line, ready for
    // the next switch.
    ShowPanel(previousPanel, false);
    previousPanel = menuNum;
    ShowPanel(menuNum, true);
    isSomeButtonClicked = false;
}

void LeaderboardPanelsController::OnClickChangeCountryButton() {
    if (countryPanelGob == nullptr) {
        return;
    }
    // Hides the boards without touching `currentPanel`, which is how `BackFromCountrySettings`
    // knows which one to bring back.
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
        ShowPanel(i, false);
    }
    ShowTabButtons(false);
    // Taken before the settings open, so `Update` compares against the country the player had on
    // entering.
    countryIdWhenOpened = PlayerCountryId();
    countryPanelOpened = true;
    countryPanelGob->SetActive(true);
    if (changeCountryButton != nullptr) {
        changeCountryButton->gameObject().SetActive(false);
    }
}

void LeaderboardPanelsController::OnClickYesButtonCountryWarningScreen() {
    LeaderboardsController* boards = LeaderboardsController::controller;
    const NS_Singleton::CountryController* countries = NS_Singleton::CountryController::controller;
    if (boards == nullptr || countries == nullptr || countrySettingsPanel == nullptr) {
        return;
    }
    // The pointer is a position in `countryFlags`, not a country id; the id to send is read from
    // the entry at that position.
    const int pointer = countrySettingsPanel->CurrentPointer();
    if (pointer < 0 || pointer >= static_cast<int>(countries->countryFlags.size())) {
        return;
    }
    // Keeps a second tap from sending another change while this one is pending;
    // `OnSuccessCountryChanged` enables the buttons again.
    EnableWarningScreenButtons(false);
    boards->ChangeCountry(
        countries->countryFlags[static_cast<std::size_t>(pointer)].id, [this] { OnSuccessCountryChanged(); },
        [this] { OnSuccessCountryChanged(); });
}

void LeaderboardPanelsController::BackFromCountrySettings() {
    // Cleared first, so `Update` does not handle the same return again, even if the profile's
    // country now differs from `countryIdWhenOpened`.
    countryPanelOpened = false;
    ShowPanel(currentPanel, true);
    ConfigLeftInfoPanel(currentPanel);
    ShowTabButtons(true);
    ShowTabPictures(currentPanel);
    // When `Update` leads here the settings are already closed; when the warning screen does, they
    // may still be open.
    Platform::SetActive(countryPanelGob, false);
}

void LeaderboardPanelsController::MakeTabButtonsInteractable(bool interactable) {
    // Keeps the last requested state as well as applying it to the buttons.
    tabsInteractable = interactable;
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
        }
    }
}

void LeaderboardPanelsController::ShowTabButtons(bool show) {
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            button->gameObject().SetActive(show);
        }
    }
}

void LeaderboardPanelsController::ConfigTabDefaultState() {
    // Hidden only when opened from here: the settings may be shared with another screen that
    // opened them itself.
    if (countryPanelOpened) {
        countryPanelOpened = false;
        Platform::SetActive(countryPanelGob, false);
    }
    // Undoes what a visit to the settings may have left behind, since `OnClickChangeCountryButton`
    // hides the tabs and only a return through `BackFromCountrySettings` would show them.
    ShowTabButtons(true);
    MakeTabButtonsInteractable(true);
    // Every board is switched off before the first is shown, so whichever was open last time, or
    // was left active in the scene, does not stay beside it.
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
        ShowPanel(i, false);
    }
    ShowTabPictures(0);
    ShowPanel(0, true);
    currentPanel = 0;
    previousPanel = 0;
    ConfigLeftInfoPanel(0);
}

void LeaderboardPanelsController::ConfigLeftInfoPanel(int i) {
    if (changeCountryButton == nullptr) {
        return;
    }
    // The first tab does not offer a country change; the others do only while `canChangeCountry`
    // allows it. Without a leaderboards controller the button stays hidden.
    changeCountryButton->gameObject().SetActive(i != 0 && CanChangeCountry());
}

void LeaderboardPanelsController::EnableWarningScreenButtons(bool enable) {
    for (Platform::Button* button : {yesButton, cancelButton}) {
        if (button != nullptr) {
            button->SetInteractable(enable);
        }
    }
}

void LeaderboardPanelsController::OnSuccessCountryChanged() {
    EnableWarningScreenButtons(true);
    if (LeaderboardsController* boards = LeaderboardsController::controller) {
        // Has to come before `BackFromCountrySettings`, whose `ConfigLeftInfoPanel` reads this
        // flag; set later, the change button would show again on return.
        boards->canChangeCountry = false;
    }
    if (NS_Singleton::GameController* game = NS_Singleton::GameController::controller) {
        // Also done before the return, so the flags are already set when the current board is
        // switched on again.
        game->leaderboardRefreshConfig.SetAll();
    }
    if (changeCountryButton != nullptr) {
        changeCountryButton->SetInteractable(false);
    }
    Platform::SetActive(countryWarningGob, false);
    BackFromCountrySettings();
}

void LeaderboardPanelsController::ShowTabPictures(int current) {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (assets == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < buttonImages.size(); ++i) {
        // The index of an image is its tab number, so `buttonImages` must be in the same order as
        // `panels`.
        if (buttonImages[i] != nullptr) {
            buttonImages[i]->sprite = static_cast<int>(i) == current
                                          ? assets->LeaderBoardsButtonClickedSprite()
                                          : assets->LeaderBoardsButtonDefaultSprite();
        }
    }
}

void LeaderboardPanelsController::ShowPanel(int index, bool show) {
    // An index outside the list is ignored, so the callers can pass 0 or a stored index even when
    // `panels` is empty.
    if (index >= 0 && index < static_cast<int>(panels.size())) {
        Platform::SetActive(panels[static_cast<std::size_t>(index)], show);
    }
}

} // namespace QuorvexAstronaut::NS_Core
