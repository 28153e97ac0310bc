/*
 * Draws an image everywhere except inside the current clip rectangle. DrawUi finds the image's
 * screen rectangle, OutsideOf splits the part outside the mask into bands, and the whole image is
 * drawn once per band with the clip set to it.
 */
#include "ui/CoutoutMaskUi.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Core {

void CoutoutMaskUi::DrawUi(Platform::UiDrawContext& context) {
    // A clip without width is taken as no mask.
    if (context.clip.w <= 0) {
        Image::DrawUi(context);
        return;
    }
    Platform::RectTransform* r = rect();
    if (r == nullptr) {
        return;
    }
    float rotation = 0;
    const Platform::ScreenRect own = context.LocalToScreen(r->rectMin(), r->size(), rotation);
    Platform::ScreenRect bands[4];
    const int count = OutsideOf(own, context.clip, bands);
    for (int i = 0; i < count; ++i) {
        context.backend.SetClip(bands[i]);
        Image::DrawUi(context);
    }
    // The mask's clip again for whatever draws after this image.
    if (count > 0) {
        context.backend.SetClip(context.clip);
    }
}

int CoutoutMaskUi::OutsideOf(Platform::ScreenRect area, Platform::ScreenRect mask,
                             Platform::ScreenRect bands[4]) {
    const float left = std::max(area.x, mask.x);
    const float top = std::max(area.y, mask.y);
    const float right = std::min(area.x + area.w, mask.x + mask.w);
    const float bottom = std::min(area.y + area.h, mask.y + mask.h);
    // Tested before the overlap, so an empty area yields no band instead of one empty band.
    if (area.w <= 0 || area.h <= 0) {
        return 0;
    }
    if (right <= left || bottom <= top) {
        bands[0] = area;
        return 1;
    }
    int count = 0;
    const auto add = [&](float x, float y, float w, float h) {
        if (w > 0 && h > 0) {
            bands[count++] = {x, y, w, h};
        }
    };
    // Area 0,0,100,80 with mask 20,10,40,30 gives 0,0,100,10 above, 0,40,100,40 below, 0,10,20,30
    // left and 60,10,40,30 right. The side bands span only the overlap's height, so no pixel is
    // drawn twice.
    add(area.x, area.y, area.w, top - area.y);
    add(area.x, bottom, area.w, area.y + area.h - bottom);
    add(area.x, top, left - area.x, bottom - top);
    add(right, top, area.x + area.w - right, bottom - top);
    return count;
}

} // namespace QuorvexAstronaut::NS_Core
