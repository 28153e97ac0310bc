#pragma once

namespace Platform {
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class ItemPanel;
}

namespace QuorvexAstronaut::Scene {

/// Fills `parent` (a rectangle stretched over the character area's page) with the upgrades
/// screen: the list of power-ups on the left, the selected one's picture, name, description,
/// slot marks and upgrade button on the right. The list is made before the page's first frame,
/// from the `ItemUpgradeController` of the scene. The menu sets `menuPanels` (the buy-gems
/// prompt); the menu's canvas is the one whose pointer input a pending purchase switches off.
/// `ui`'s theme must outlive the scene: the item template keeps it.
NS_Core::ItemPanel& BuildUpgradesPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                       Platform::RectTransform& parent);

} // namespace QuorvexAstronaut::Scene
