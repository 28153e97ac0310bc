#pragma once

#include "platform/scene/Component.h"
#include "platform/services/Purchases.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class GameObject;
class RectTransform;
class Scene;
class Text;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class StorePanel;
}

namespace QuorvexAstronaut::Scene {

/// The test store's purchase dialog, drawn by the game: it names the pack, says plainly that
/// this is a test purchase and no money is charged, and answers the store with the player's
/// confirm or cancel. It is the installed store's presenter while it exists.
class TestStoreDialog : public Platform::Component, public Platform::PurchasePresenter {
public:
    void OnDestroy() override;

    void Present(std::string_view productId, std::function<void(bool confirmed)> done) override;
    /// The player's answer: the window closes and the store hears it, once.
    void Answer(bool confirmed);
    bool IsAsking() const { return static_cast<bool>(pending); }

    Platform::GameObject* window = nullptr;
    Platform::Text* packText = nullptr;

private:
    std::function<void(bool)> pending;
};

/// The three packs of `parent`'s store panel, each a card with its gems and a BUY button that
/// sends the panel's analytics event and runs the pack's purchase.
NS_Core::StorePanel& BuildStorePanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                     Platform::RectTransform& parent);

/// The purchases' own objects: the IAPController with the test store's dialog, attached to the
/// installed store, and over every screen the failure pop-up (canvas `sortingOrder`) and the
/// dialog's window (the one above), each a canvas switched on only while it is shown.
TestStoreDialog& BuildPurchases(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder);

} // namespace QuorvexAstronaut::Scene
