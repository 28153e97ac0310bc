#pragma once

namespace Platform {
class RectTransform;
class SpriteLibrary;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {
class LoadingScreen;
}

namespace QuorvexAstronaut::Scene {

struct ScreensTuning;

/// The sign-in screens of the loading canvas under `root`, wired to `screen`: the backdrop (the
/// canvas's first child, the one a restart of the sign-in keeps on), the offline choice, the
/// username screen with its confirmation dialog and the busy indicator, all hidden until the
/// login shows them. The splash goes on top of them afterwards.
void BuildLoginScreens(const Platform::UiBuilder& ui, Platform::SpriteLibrary& sprites,
                       Platform::RectTransform& root, NS_Core::NS_LoadingCanvasConfig::LoadingScreen& screen,
                       const ScreensTuning& tuning);

} // namespace QuorvexAstronaut::Scene
