#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

/// An image that is a cut-out: under a mask it draws only outside the mask's rectangle, the
/// reverse of an ordinary masked image (a dark veil with a window onto what it highlights).
/// Without a mask above it, nothing is cut out and it draws whole. The engine clips to one
/// rectangle at a time, so the outside is drawn as up to four bands, each its own clip.
class CoutoutMaskUi : public Platform::Image {
public:
    void DrawUi(Platform::UiDrawContext& context) override;

    /// The parts of `area` outside `mask` (screen pixels, top-left origin) as up to four bands
    /// into `bands`: above, below, left and right of the mask. Returns how many; none when the
    /// mask covers the area, one (the area) when they do not meet.
    static int OutsideOf(Platform::ScreenRect area, Platform::ScreenRect mask, Platform::ScreenRect bands[4]);
};

} // namespace QuorvexAstronaut::NS_Core
