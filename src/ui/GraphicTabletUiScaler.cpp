/*
 * Turns the screen's pixel size and one density shared by every instance into a diagonal in
 * inches, and adjusts the configured rectangles when that diagonal is above the tablet limit. The
 * density has to be set before the component wakes: `Awake` reads it once, and a later change does
 * not revisit the rectangles.
 */
#include "ui/GraphicTabletUiScaler.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace QuorvexAstronaut::NS_Core {

namespace {

float dpi = 0;

} // namespace

float GraphicTabletUiScaler::DeviceDiagonalSizeInInches(Platform::TextSize pixels) {
    if (dpi <= 0) {
        return 0;
    }
    // 2048 x 1536 pixels at 256 dots per inch are 8 x 6 inches, so the diagonal is 10.
    const float width = static_cast<float>(pixels.width) / dpi;
    const float height = static_cast<float>(pixels.height) / dpi;
    return std::sqrt(width * width + height * height);
}

void GraphicTabletUiScaler::SetScreenDpi(float dotsPerInch) {
    dpi = dotsPerInch;
}

float GraphicTabletUiScaler::screenDpi() {
    return dpi;
}

void GraphicTabletUiScaler::Awake() {
    const Platform::TextSize screen = Platform::RenderWorld::Of(gameObject().scene().engine()).screenSize();
    if (DeviceDiagonalSizeInInches(screen) <= kTabletDiagonalInches) {
        return;
    }
    for (const TabletRectConfig& config : rectTransformsToConfig) {
        if (config.rectTransform == nullptr) {
            continue;
        }
        Platform::RectTransform& rect = *config.rectTransform;
        if (affectScale) {
            rect.transform().SetLocalScale({config.scale, config.scale, config.scale});
        }
        if (affectDeltaSizeMultiplier) {
            rect.SetSizeDelta({config.deltaScaleMultiplier.x, config.deltaScaleMultiplier.y});
        }
        if (affectPosMultiplier) {
            // Scales the position the rectangle has now, so a second run would compound: 100 at
            // 1.5 gives 150, then 225.
            const Platform::Vector2 position = rect.anchoredPosition();
            rect.SetAnchoredPosition(
                {position.x * config.anchoredPosMultiplier.x, position.y * config.anchoredPosMultiplier.y});
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
