#pragma once

#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Component.h"

namespace Platform {
class RectTransform;
}

namespace QuorvexAstronaut::NS_Core {

/// Fits its own rectangle to the part of the screen nothing covers (notches, rounded corners),
/// once, when it wakes: the anchors become the screen's safe rectangle as fractions of the screen,
/// with no offsets. The safe rectangle is the engine's (`Platform::SafeArea::screenSafeArea`);
/// none set means the whole screen. Unlike the engine's component it does not follow later
/// changes of the screen.
class SafeArea : public Platform::Component {
public:
    void Awake() override;

    Platform::RectTransform* rectTransform = nullptr;
    /// Drawable pixels, top-left origin, as the engine reports it.
    Platform::ScreenRect safeArea;
    /// 0..1 of the screen, bottom-left origin.
    Platform::Vector2 minAnchor;
    Platform::Vector2 maxAnchor;
};

} // namespace QuorvexAstronaut::NS_Core
