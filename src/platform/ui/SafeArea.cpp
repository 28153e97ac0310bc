/*
 * Turns one rectangle of usable pixels, shared by all instances, into anchors on the RectTransform
 * of each component's object. The setter only stores that rectangle. Refresh, run on enable and in
 * LateUpdate, compares it and the screen size with what it applied last and touches the layout
 * only after a change.
 */
#include "platform/ui/SafeArea.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Platform {

namespace {

ScreenRect safeArea;

bool Same(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

void SafeArea::SetScreenSafeArea(ScreenRect pixels) {
    safeArea = pixels;
}
ScreenRect SafeArea::screenSafeArea() {
    return safeArea;
}

void SafeArea::AnchorsFor(ScreenRect pixels, TextSize screen, Vector2& anchorMin, Vector2& anchorMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // An empty rectangle or screen keeps the full 0..1 anchors, and the divisions below never see
    // a zero size.
    if (pixels.w <= 0 || pixels.h <= 0 || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    // On a 1000 by 2000 screen, y 100 and height 1800 give a bottom anchor of 1 - 1900 / 2000 =
    // 0.05 and a top anchor of 0.95.
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    // Pixels count down from the top; anchors up from the bottom.
    anchorMin = {std::clamp(pixels.x / width, 0.0f, 1.0f),
                 std::clamp(1 - (pixels.y + pixels.h) / height, 0.0f, 1.0f)};
    anchorMax = {std::clamp((pixels.x + pixels.w) / width, 0.0f, 1.0f),
                 std::clamp(1 - pixels.y / height, 0.0f, 1.0f)};
}

void SafeArea::OnEnable() {
    Refresh();
}

void SafeArea::LateUpdate() {
    Refresh();
}

void SafeArea::Refresh() {
    const TextSize screen = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    if (Same(safeArea, appliedArea) && screen.width == appliedScreen.width &&
        screen.height == appliedScreen.height) {
        return;
    }
    RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Recorded only once a RectTransform is found, so an object without one tries again next
    // frame.
    appliedArea = safeArea;
    appliedScreen = screen;
    Vector2 anchorMin;
    Vector2 anchorMax;
    AnchorsFor(safeArea, screen, anchorMin, anchorMax);
    if (anchorMin != rect->anchorMin() || anchorMax != rect->anchorMax()) {
        rect->SetAnchors(anchorMin, anchorMax);
    }
    rect->SetAnchoredPosition({});
    rect->SetSizeDelta({});
}

} // namespace Platform
