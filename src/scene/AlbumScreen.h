#pragma once

namespace Platform {
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class AlbumPanel;
}

namespace QuorvexAstronaut::Scene {

/// Fills `parent` (a rectangle stretched over the character area's page) with the album: the
/// owned count, the grid of thumbnails with their buy, download and save buttons, and beside it
/// the newest full picture. The items are made the first time the page is shown after login. The
/// menu sets the panel's `openBuyGemsPanel`. `ui`'s theme must outlive the scene: the item
/// template keeps it.
NS_Core::AlbumPanel& BuildAlbumPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                     Platform::RectTransform& parent);

} // namespace QuorvexAstronaut::Scene
