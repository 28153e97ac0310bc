#pragma once

#include "meta/BackLeaderboard.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Button;
class CanvasGroup;
class GameObject;
class InputField;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

namespace NS_BackEnd {
struct User;
}

class CountryScrollItem;

/// The country settings: every country of the list as a row with its flag, the player's own
/// checked and centred in the view, a search over the names, and the apply button, clickable only
/// while another country than the player's is picked. Applying asks for a confirmation whose yes
/// sends the change; the profile is fetched again after an accepted change, and the answer of the
/// backend (a refusal above all: a country changes at most once in 180 days) shows in the panel.
///
/// Rows are prepared by the scene, at least as many as countries; those beyond the list are
/// destroyed, the last first, before the first frame. Row i shows country i of the list.
class CountrySettingsPanel : public BackLeaderboard {
public:
    void Awake() override;
    void OnEnable() override;
    /// Keeps the row that keys or a controller selected in view.
    void LateUpdate() override;

    /// A row was pressed: its country becomes the picked one (`arrayId` its position, `countryId`
    /// its backend id).
    void ChangeCountry(int arrayId, int countryId);
    /// Bound to the search field: with text, the rows whose names contain it (in any letter case)
    /// show and the others hide; without, every row shows.
    void OnCountrySearchBarInputChanged();
    /// The player's own country becomes the picked one again, and apply unclickable.
    void ConfigCheckBox();
    /// Clears a search left from before, showing every row again.
    void ResetState();
    void PopulateInfo() override;
    void RefreshData() override;
    void RefreshData(Action onComplete) override;
    // The list is the country controller's: nothing to fetch here.
    void GetItems() override {}
    void GetItemsInternal() override {}

    /// Bound to apply: asks the player to confirm the picked country.
    void OnClickApplyButton();
    /// Bound to the confirmation's yes: sends the picked country; the answer shows in `messageText`.
    void OnClickYesButton();
    /// Bound to the confirmation's no: closes it, the pick kept.
    void OnClickCancelButton();

    int CurrentPointer() const { return currentPointer; }

    /// The player's profile as last fetched (a record of defaults before any).
    static const NS_BackEnd::User& PlayerProfile();
    /// What the player reads when a change is not accepted: the 180-day rule with the day the
    /// backend allows the next change, or a plain "could not" for any other failure.
    /// `responseJson` is the holder's text after the failure.
    static std::string RefusalMessage(std::string_view responseJson);

    std::vector<CountryScrollItem*> countryScrollItems;
    /// The rows of the picked and of the previously picked country.
    int currentPointer = 0;
    int previousPointer = 0;
    Platform::Text* currentCountryNameText = nullptr;
    Platform::Button* applyButton = nullptr;
    Platform::InputField* countrySearchBar = nullptr;

    /// The confirmation: its object, its question and its two buttons.
    Platform::GameObject* countryWarningGob = nullptr;
    Platform::Text* countryWarningText = nullptr;
    Platform::Button* yesButton = nullptr;
    Platform::Button* cancelButton = nullptr;
    /// The search, the list and apply, locked while the confirmation is open.
    Platform::CanvasGroup* boardGroup = nullptr;
    /// The answer to the last change (accepted or refused); hidden until there is one.
    Platform::Text* messageText = nullptr;

private:
    CountryScrollItem* Row(int index) const;
    /// "CURRENT COUNTRY: " and the name of the country at `currentPointer`.
    void ShowCurrentCountry();
    void ShowMessage(const std::string& text);
    void EnableWarningButtons(bool enable);
    void CloseWarning();

    /// The row last kept in view for the keys' selection.
    const CountryScrollItem* followedRow = nullptr;
    bool changeInFlight = false;
};

} // namespace QuorvexAstronaut::NS_Core
