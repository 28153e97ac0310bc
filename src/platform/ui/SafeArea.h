#pragma once

#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Component.h"

namespace Platform {

/// Keeps its rectangle inside the part of the screen nothing covers (notches, rounded corners,
/// the home bar): sets its anchors to the safe rectangle as fractions of the screen, with no
/// offsets. Put it on a full-screen child of a canvas and the screen's widgets under it.
/// Checks each LateUpdate whether the screen size or the safe rectangle changed.
class SafeArea : public Component {
public:
    void OnEnable() override;
    void LateUpdate() override;

    /// The safe rectangle in drawable pixels (top-left origin), set by the platform layer (and
    /// tests); width or height 0 means the whole screen, which is the default and the desktop's.
    static void SetScreenSafeArea(ScreenRect pixels);
    static ScreenRect screenSafeArea();

    /// The anchors `pixels` gives on a screen of `screen` pixels (y up, clamped to the screen).
    static void AnchorsFor(ScreenRect pixels, TextSize screen, Vector2& anchorMin, Vector2& anchorMax);

private:
    void Refresh();

    ScreenRect appliedArea{-1, -1, -1, -1};
    TextSize appliedScreen;
};

} // namespace Platform
