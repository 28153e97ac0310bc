#pragma once

#include "core/UiGraphicAssets.h"

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::Scene {

/// Fills the interface's shared sprites (from `sprites`, which must outlive `assets`) and colours.
/// Needs the interface sprites loaded; a missing one shows as the library's placeholder.
void FillUiGraphicAssets(NS_Core::UiGraphicAssets& assets, Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
