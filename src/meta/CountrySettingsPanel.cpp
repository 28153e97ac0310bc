/*
 * Lets the player pick a country from a scrolling list, confirm the choice and send it to the
 * backend. `currentPointer` is the shared state: it indexes both the rows and the country list, a
 * press on a row moves it through `ChangeCountry`, and `ConfigCheckBox` takes it back to the
 * country in the profile. Apply only opens the confirmation; Yes sends the marked row's country
 * through the leaderboards controller, whose callbacks close the confirmation, refresh from the
 * profile and show the result. Centring a row comes from `BackLeaderboard`.
 */
#include "meta/CountrySettingsPanel.h"

#include "backend/BackController.h"
#include "backend/CountryController.h"
#include "backend/User.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "meta/CountryScrollItem.h"
#include "meta/LeaderboardsController.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <utility>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::BackController;
using NS_Singleton::CountryController;
using NS_Singleton::LeaderboardsController;

namespace {

const std::vector<BackCountriesInfo>& Countries() {
    // Static, so that the returned reference stays valid when there is no country controller.
    static const std::vector<BackCountriesInfo> none;
    const CountryController* countries = CountryController::controller;
    return countries != nullptr ? countries->countryFlags : none;
}

const BackCountriesInfo* CountryAt(int position) {
    const std::vector<BackCountriesInfo>& countries = Countries();
    // Positions come from the profile and from row ids and may lie outside the list; callers get
    // null and show an empty name.
    if (position < 0 || position >= static_cast<int>(countries.size())) {
        return nullptr;
    }
    return &countries[static_cast<std::size_t>(position)];
}

Platform::RectTransform* RectOf(const CountryScrollItem& row) {
    return row.gameObject().GetComponent<Platform::RectTransform>();
}

/// Whether the centre of `row` lies inside `mask` (both laid out).
bool CentreInside(const Platform::RectTransform& row, const Platform::RectTransform& mask) {
    return mask.ContainsCanvasPoint(BackLeaderboard::GetWidgetWorldPoint(row));
}

} // namespace

const NS_BackEnd::User& CountrySettingsPanel::PlayerProfile() {
    static const NS_BackEnd::User nobody;
    const BackController* back = BackController::controller;
    return back != nullptr ? back->loginInfo.loginResponse.user : nobody;
}

// Turns a kept failure into a sentence for the player. With `error: 403, text: {"code":
// "country_change_too_soon", "message": "Wait 12 days."}` the parse starts at the first brace
// after the marker, and the result is the 180-day sentence followed by "Wait 12 days." Without the
// marker, a brace or valid JSON, `code` stays empty and the general sentence is returned.
std::string CountrySettingsPanel::RefusalMessage(std::string_view responseJson) {
    // The holder keeps the failure as "error: <reason>, text: <body>"; the body is the backend's
    // {"code", "message"} when the backend refused.
    std::string code;
    std::string message;
    const std::size_t text = responseJson.find(", text: ");
    const std::size_t body = text == std::string_view::npos ? text : responseJson.find('{', text);
    if (body != std::string_view::npos) {
        if (const std::optional<Platform::JsonValue> answer =
                Platform::ParseJson(responseJson.substr(body))) {
            if (const Platform::JsonValue* found = answer->Find("code")) {
                code = found->AsString();
            }
            if (const Platform::JsonValue* found = answer->Find("message")) {
                message = found->AsString();
            }
        }
    }
    if (code == "country_change_too_soon") {
        std::string refusal = "Your country can change only once in 180 days.";
        if (!message.empty()) {
            refusal += " " + message;
        }
        return refusal;
    }
    return "Your country could not be changed. Please try again later.";
}

void CountrySettingsPanel::Awake() {
    ResetMask();
    ConfigCheckBox();
}

void CountrySettingsPanel::OnEnable() {
    // A message or a confirmation left from an earlier visit does not greet the next one.
    CloseWarning();
    if (messageText != nullptr) {
        messageText->gameObject().SetActive(false);
    }
    BackLeaderboard::OnEnable();
    if (!countryScrollItems.empty()) {
        ResetState();
    }
    // Centres again: the refresh in `BackLeaderboard::OnEnable` ran while rows could still be
    // hidden by the last search, and `ResetState` has since brought them back, which can move the
    // player's row.
    RefreshData();
}

void CountrySettingsPanel::LateUpdate() {
    // Keys and controllers walk the rows beyond the view's edges: the row they reach comes into
    // view. A row pressed with a finger is in view already and stays where it is.
    const CountryScrollItem* selected = nullptr;
    for (const CountryScrollItem* row : countryScrollItems) {
        const auto* button = row->gameObject().GetComponent<Platform::Button>();
        if (button != nullptr && button->isSelected() && row->gameObject().activeInHierarchy()) {
            selected = row;
            break;
        }
    }
    // Acts only when the selection has changed since the last frame; otherwise the list would be
    // pulled back to the selected row whenever the player scrolled away from it.
    if (selected != nullptr && selected != followedRow && maskTransform != nullptr) {
        Platform::RectTransform* rect = RectOf(*selected);
        if (rect != nullptr && !CentreInside(*rect, *maskTransform)) {
            CenterOnItem(*rect);
        }
    }
    // Stored even when null, so a row that loses the selection and gets it back is checked again.
    followedRow = selected;
}

CountryScrollItem* CountrySettingsPanel::Row(int index) const {
    if (index < 0 || index >= static_cast<int>(countryScrollItems.size())) {
        return nullptr;
    }
    return countryScrollItems[static_cast<std::size_t>(index)];
}

// Moves the mark from the old pick to the new one. With row 3 marked, picking row 7 clears row 3,
// sets `previousPointer` to 3 and `currentPointer` to 7, then marks row 7. The old mark has to go
// before `currentPointer` is overwritten, since that is the only way to find it. Picking the
// marked row again leaves it marked.
void CountrySettingsPanel::ChangeCountry(int arrayId, int countryId) {
    const BackCountriesInfo* country = CountryAt(arrayId);
    Platform::Log::Info("name: {0}array id: {1}, country id: {2}", country != nullptr ? country->name : "",
                        arrayId, countryId);
    if (applyButton != nullptr) {
        // Picking the player's present country leaves nothing to apply.
        applyButton->SetInteractable(countryId != PlayerProfile().countryId);
    }
    if (CountryScrollItem* old = Row(currentPointer)) {
        old->EnableCheckBox(false);
    }
    previousPointer = currentPointer;
    currentPointer = arrayId;
    if (CountryScrollItem* picked = Row(currentPointer)) {
        picked->EnableCheckBox(true);
    }
}

void CountrySettingsPanel::OnCountrySearchBarInputChanged() {
    const std::string search =
        countrySearchBar != nullptr ? Platform::ToLowerAscii(countrySearchBar->text()) : "";
    for (CountryScrollItem* row : countryScrollItems) {
        Platform::GameObject& object = row->gameObject();
        if (search.empty()) {
            if (!object.activeSelf()) {
                object.SetActive(true);
            }
            continue;
        }
        const std::string name =
            row->countryName != nullptr ? Platform::ToLowerAscii(row->countryName->text()) : "";
        // A match anywhere in the name counts, so "land" keeps both Finland and Poland. A row
        // without a name text has an empty name and is hidden by a non-empty search.
        object.SetActive(name.find(search) != std::string::npos);
    }
}

// Drops a pick that was not applied: the mark and both pointers return to the country in the
// profile, and Apply goes off because nothing differs from it.
void CountrySettingsPanel::ConfigCheckBox() {
    if (CountryScrollItem* old = Row(currentPointer)) {
        old->EnableCheckBox(false);
    }
    currentPointer = PlayerProfile().countryFlagArrayId;
    if (CountryScrollItem* own = Row(currentPointer)) {
        own->EnableCheckBox(true);
    }
    previousPointer = currentPointer;
    if (applyButton != nullptr) {
        applyButton->SetInteractable(false);
    }
}

void CountrySettingsPanel::ResetState() {
    if (countrySearchBar != nullptr && !countrySearchBar->text().empty()) {
        // The field is cleared without its change notification, so the filter is run by hand to
        // show the hidden rows again.
        countrySearchBar->SetTextWithoutNotify("");
        OnCountrySearchBarInputChanged();
    }
}

void CountrySettingsPanel::PopulateInfo() {
    ConfigCheckBox();
    ShowCurrentCountry();
    const std::vector<BackCountriesInfo>& countries = Countries();
    // Surplus rows are removed from the end, so that `countries[i]` below stays in range: 5 rows
    // and 3 countries leave rows 0 to 2. No rows are added when there are more countries than
    // rows.
    while (countryScrollItems.size() > countries.size()) {
        Platform::Destroy(countryScrollItems.back()->gameObject());
        countryScrollItems.pop_back();
    }
    for (std::size_t i = 0; i < countryScrollItems.size(); ++i) {
        CountryScrollItem& row = *countryScrollItems[i];
        const BackCountriesInfo& country = countries[i];
        row.countrySettingsPanel = this;
        // `ChangeCountry` receives this id and uses it as an index into the rows and the
        // countries, so it has to equal the row's position `i`.
        row.id = country.countryFlagArrayId;
        row.countryId = country.id;
        // Offline there is no backend to draw flags from: the rows keep their placeholder.
        if (row.flag != nullptr && !BackController::BaseUrl.empty()) {
            NS_Singleton::GraphicController::LoadImage(BackController::Url(country.imgPath), row.flag, {});
        }
        if (row.countryName != nullptr) {
            row.countryName->SetText(country.name);
        }
        // This also clears the mark set at the top; the closing `RefreshData` puts it back on the
        // player's row.
        row.EnableCheckBox(false);
    }
    RefreshData();
}

void CountrySettingsPanel::RefreshData() {
    ConfigCheckBox();
    CountryScrollItem* own = Row(currentPointer);
    // Null when the profile's position has no row, in which case the scroll call does nothing.
    playerPos = own != nullptr ? RectOf(*own) : nullptr;
    ScrollDownToUserOnLeaderboard(playerPos);
}

void CountrySettingsPanel::RefreshData(Action onComplete) {
    // Nothing is fetched here, so `onComplete` runs before this call returns.
    RefreshData();
    if (onComplete) {
        onComplete();
    }
}

void CountrySettingsPanel::OnClickApplyButton() {
    const CountryScrollItem* picked = Row(currentPointer);
    if (picked == nullptr || countryWarningGob == nullptr) {
        return;
    }
    if (countryWarningText != nullptr) {
        const BackCountriesInfo* country = CountryAt(currentPointer);
        countryWarningText->SetText("Change your country to " + (country != nullptr ? country->name : "") +
                                    "? You can change it again only after 180 days.");
    }
    if (messageText != nullptr) {
        messageText->gameObject().SetActive(false);
    }
    countryWarningGob->SetActive(true);
    // With the board locked, the pick cannot be changed by pressing rows while the confirmation
    // names it.
    if (boardGroup != nullptr) {
        boardGroup->interactable = false;
    }
    // An earlier Yes switched both buttons off and `CloseWarning` does not switch them on again.
    EnableWarningButtons(true);
    // The selection starts on Cancel, so a stray confirm key does not send the change.
    if (cancelButton != nullptr) {
        cancelButton->Select();
    }
}

void CountrySettingsPanel::OnClickYesButton() {
    LeaderboardsController* leaderboards = LeaderboardsController::controller;
    const CountryScrollItem* picked = Row(currentPointer);
    // A second press while a request is running is ignored; both callbacks clear the flag.
    if (changeInFlight || leaderboards == nullptr || picked == nullptr) {
        return;
    }
    changeInFlight = true;
    EnableWarningButtons(false);
    const BackCountriesInfo* country = CountryAt(currentPointer);
    // Copied now, because the callback runs later, when `currentPointer` may have moved.
    const std::string name = country != nullptr ? country->name : "";
    auto changed = [this, name] {
        changeInFlight = false;
        CloseWarning();
        if (auto* game = NS_Singleton::GameController::controller) {
            game->leaderboardRefreshConfig.SetAll();
        }
        // The profile was fetched again: the player's row is the new country's now.
        RefreshData();
        // Reads `currentPointer`, so it has to follow `RefreshData`, which sets it from the new
        // profile.
        ShowCurrentCountry();
        ShowMessage("Your country is now " + name + ".");
    };
    auto refused = [this, leaderboards] {
        changeInFlight = false;
        CloseWarning();
        ConfigCheckBox();
        RefreshData();
        ShowMessage(RefusalMessage(leaderboards->changeCountryInfo.responseJson));
    };
    leaderboards->ChangeCountry(picked->countryId, std::move(changed), std::move(refused));
}

void CountrySettingsPanel::OnClickCancelButton() {
    // A request already sent is not called back, so the confirmation stays until its answer
    // arrives.
    if (changeInFlight) {
        return;
    }
    // The picked row stays marked, so Apply can be pressed again for the same country.
    CloseWarning();
}

void CountrySettingsPanel::ShowCurrentCountry() {
    if (currentCountryNameText == nullptr) {
        return;
    }
    const BackCountriesInfo* country = CountryAt(currentPointer);
    currentCountryNameText->SetText("CURRENT COUNTRY: " + (country != nullptr ? country->name : ""));
}

void CountrySettingsPanel::ShowMessage(const std::string& text) {
    if (messageText == nullptr) {
        return;
    }
    messageText->SetText(text);
    messageText->gameObject().SetActive(true);
}

void CountrySettingsPanel::EnableWarningButtons(bool enable) {
    for (Platform::Button* button : {yesButton, cancelButton}) {
        if (button != nullptr) {
            button->SetInteractable(enable);
        }
    }
}

void CountrySettingsPanel::CloseWarning() {
    if (countryWarningGob != nullptr && countryWarningGob->activeSelf()) {
        countryWarningGob->SetActive(false);
    }
    // Done even when no confirmation was showing: `OnEnable` relies on it to unlock a board that
    // was switched off with the confirmation open.
    if (boardGroup != nullptr) {
        boardGroup->interactable = true;
    }
    // `OnEnable` calls this too, so Apply takes the selection only when it is visible and there is
    // a change to apply.
    if (applyButton != nullptr && applyButton->gameObject().activeInHierarchy() &&
        applyButton->IsInteractable()) {
        applyButton->Select();
    }
}

} // namespace QuorvexAstronaut::NS_Core
