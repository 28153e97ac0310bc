#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class CountrySettingsPanel;

/// One row of the country settings: a country's flag and name, and a check mark on the row of the
/// country the player belongs to (or has picked). Pressing the row picks its country.
class CountryScrollItem : public Platform::Component {
public:
    /// Bound to the row's press: hands the row's country to the panel.
    void SelectCountry();
    /// Shows or hides the check mark.
    void EnableCheckBox(bool enable);
    /// The mark shows when this row's country is the player's, and goes when it is not.
    void ConfigCheckBox();
    bool isChecked() const;

    int Id() const { return id; }
    int CountryId() const { return countryId; }
    Platform::Image* Flag() const { return flag; }
    Platform::GameObject* Fill() const { return fill; }
    Platform::Text* CountryName() const { return countryName; }
    CountrySettingsPanel* GetCountrySettingsPanel() const { return countrySettingsPanel; }

    /// The country's position in the list (`countryFlagArrayId`).
    int id = 0;
    /// The country's backend id.
    int countryId = 0;
    Platform::Image* flag = nullptr;
    /// The check mark.
    Platform::GameObject* fill = nullptr;
    Platform::Text* countryName = nullptr;
    CountrySettingsPanel* countrySettingsPanel = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
