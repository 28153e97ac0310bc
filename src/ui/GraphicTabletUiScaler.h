#pragma once

#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class RectTransform;
}

namespace QuorvexAstronaut::NS_Core {

/// One rectangle the tablet adjuster changes, and how.
struct TabletRectConfig {
    Platform::RectTransform* rectTransform = nullptr;
    float scale = 1;
    /// x and y become the size delta.
    Platform::Vector3 deltaScaleMultiplier{1, 1, 1};
    /// x and y multiply the anchored position.
    Platform::Vector3 anchoredPosMultiplier{1, 1, 1};
};

/// On a screen with a diagonal above 6.5 inches (a tablet) changes the listed rectangles once,
/// when it wakes: their scale, size delta and anchored position, as the three switches allow.
/// Phones are left as they are.
class GraphicTabletUiScaler : public Platform::Component {
public:
    static constexpr float kTabletDiagonalInches = 6.5f;

    void Awake() override;

    /// The diagonal in inches of a screen of `pixels` at the screen density set below; 0 while
    /// the density is unknown.
    static float DeviceDiagonalSizeInInches(Platform::TextSize pixels);
    /// Pixels per inch of the device's screen, set by the platform layer (and tests). The engine
    /// does not know it on every platform; while it is 0 every screen counts as a phone.
    static void SetScreenDpi(float dotsPerInch);
    static float screenDpi();

    std::vector<TabletRectConfig> rectTransformsToConfig;
    bool affectScale = false;
    bool affectDeltaSizeMultiplier = false;
    bool affectPosMultiplier = false;
};

} // namespace QuorvexAstronaut::NS_Core
