#pragma once

namespace Platform {
class GameObject;
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class SkinPanel;
namespace NS_Singleton {
class SkinController;
}
} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::Scene {

/// The rig's categories (one per look of the astronaut) and the skins' labels, in catalogue order.
inline constexpr const char* kSkinCategories[] = {"Idle", "Thrust", "Fall", "Dead"};
inline constexpr const char* kSkinLabels[] = {"classic",   "nebula",     "stardust", "solarflare",
                                              "cosmonaut", "voidwalker", "santa"};

/// Gives the astronaut's rig (its child "Rig", with the animator and the sprite renderer) one
/// skin resolver per category, and hands `skins` the rig, its library, the resolvers and the
/// crew-tab pictures. Nothing when the astronaut has no rig.
void BuildSkinRig(Platform::Scene& scene, NS_Core::NS_Singleton::SkinController& skins,
                  Platform::GameObject& astronaut);

/// Fills `parent` (the CREW page, stretched) with the skins screen: the selected skin's picture,
/// name, description, price and unlock button on the left, the grid of skins on the right.
/// The menu sets the panel's `menuPanels`, `menuGprahicRaycaster` and `achievementPanel`.
/// `ui`'s theme must outlive the scene: the item template keeps it.
NS_Core::SkinPanel& BuildSkinsPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                    Platform::RectTransform& parent);

} // namespace QuorvexAstronaut::Scene
