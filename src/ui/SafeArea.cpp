#include "ui/SafeArea.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"

namespace QuorvexAstronaut::NS_Core {

void SafeArea::Awake() {
    rectTransform = gameObject().GetComponent<Platform::RectTransform>();
    if (rectTransform == nullptr) {
        return;
    }
    const Platform::TextSize screen = Platform::RenderWorld::Of(gameObject().scene().engine()).screenSize();
    safeArea = Platform::SafeArea::screenSafeArea();
    if (safeArea.w <= 0 || safeArea.h <= 0) {
        safeArea = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    // The engine's conversion turns its top-left pixels into bottom-left anchors and keeps a
    // rectangle reaching past the screen inside it.
    Platform::SafeArea::AnchorsFor(safeArea, screen, minAnchor, maxAnchor);
    rectTransform->SetAnchors(minAnchor, maxAnchor);
    rectTransform->SetAnchoredPosition({});
    rectTransform->SetSizeDelta({});
}

} // namespace QuorvexAstronaut::NS_Core
