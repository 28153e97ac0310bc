#pragma once

#include "backend/BackCountriesInfo.h"

#include <vector>

namespace Platform {
class GameObject;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class CountrySettingsPanel;
}

namespace QuorvexAstronaut::Scene {

/// assets/tuning/countries.jsonc: the rows the country settings prepare and the list of countries
/// the game knows before the backend's arrives.
struct CountriesTuning {
    /// At least as many as the backend lists; those beyond the list are dropped when it is shown.
    int rows = 60;
    std::vector<NS_Core::BackCountriesInfo> countries;
};

/// What the country screen is made of, for whoever opens it.
struct CountryScreen {
    /// The screen's canvas, built switched off: switch it on to show the screen.
    Platform::GameObject& canvas;
    NS_Core::CountrySettingsPanel& panel;
};

/// Builds the country settings screen in `sortingOrder`, with the country list's controller
/// (holding `tuning`'s catalogue) and the controller that sends a change of country. Closing it
/// (its close button, Escape, a controller's B) switches the canvas off again.
CountryScreen BuildCountryScreen(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder,
                                 const CountriesTuning& tuning);
/// The same with the tuning read from assets/tuning/countries.jsonc.
CountryScreen BuildCountryScreen(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder);

} // namespace QuorvexAstronaut::Scene
