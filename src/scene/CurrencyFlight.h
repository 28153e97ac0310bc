#pragma once

namespace Platform {
class RectTransform;
class Scene;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class CurrencyFillAnimator;
}

namespace QuorvexAstronaut::Scene {

/// A reward flight of `coins` gem pictures over `over` (a rectangle over the screen the reward is
/// won on, its flight area stretched across it): they start from its centre and fly to `target`,
/// whose label (the first text under it) counts up. The caller moves `gemStartingPos` to the
/// reward, sets the prize amount and calls `AnimateCurrency`. The animator lives under `over`, so
/// hiding `over` ends the flight on the true balance.
NS_Core::CurrencyFillAnimator& BuildCurrencyFlight(Platform::Scene& scene, Platform::RectTransform& over,
                                                   Platform::RectTransform& target, int coins);

} // namespace QuorvexAstronaut::Scene
