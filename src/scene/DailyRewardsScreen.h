#pragma once

namespace Platform {
class Button;
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class DailyRewardsHomeScreen;
}

namespace QuorvexAstronaut::Scene {

/// Fills `parent` (a rectangle stretched over the menu's content area) with the reward week:
/// the heading, seven day tiles side by side and, over them, the claim frame (built hidden) and
/// the reward's flight. The tiles show their days once the claim details arrive. The menu sets
/// the screen's `currentBalanceView` (where the flight lands), `contentCanvas` and
/// `dailyRewardsHomeScreenButton`.
NS_Core::DailyRewardsHomeScreen& BuildDailyRewardsPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                                        Platform::RectTransform& parent);

/// The home screen's daily rewards button in `parent` (its face fills `parent`; the menu places
/// it): the calendar icon, bright while a reached day waits to be claimed. A click opens
/// `screen`'s content canvas.
Platform::Button& BuildDailyRewardsHomeButton(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                              Platform::RectTransform& parent,
                                              NS_Core::DailyRewardsHomeScreen& screen);

} // namespace QuorvexAstronaut::Scene
