/*
 * Passes a press on a country row to the settings panel and shows or hides the row's check mark,
 * whose state is held only in whether `fill` is active.
 */
#include "meta/CountryScrollItem.h"

#include "backend/BackController.h"
#include "meta/CountrySettingsPanel.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

void CountryScrollItem::SelectCountry() {
    if (countrySettingsPanel != nullptr) {
        countrySettingsPanel->ChangeCountry(id, countryId);
    }
}

void CountryScrollItem::EnableCheckBox(bool enable) {
    if (fill != nullptr) {
        fill->SetActive(enable);
    }
}

void CountryScrollItem::ConfigCheckBox() {
    if (countryId == CountrySettingsPanel::PlayerProfile().countryId) {
        EnableCheckBox(true);
    } else if (isChecked()) {
        // Reached only while the mark is showing, so an unmarked row is left untouched.
        EnableCheckBox(false);
    }
}

bool CountryScrollItem::isChecked() const {
    return fill != nullptr && fill->activeSelf();
}

} // namespace QuorvexAstronaut::NS_Core
