/*
 * Switches an icon between two sprites that the caller names by pointer to member, looked up in
 * the registered assets at the moment of the call.
 */
#include "core/UiGraphicAssets.h"

#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

void UiGraphicAssets::ShowSwitch(Platform::Image* image, bool on, SpriteField onSprite,
                                 SpriteField offSprite) {
    const UiGraphicAssets* assets = controller;
    if (image == nullptr || assets == nullptr) {
        return;
    }
    // An unfilled field leaves the image's present sprite in place.
    if (const Platform::Sprite* sprite = on ? assets->*onSprite : assets->*offSprite) {
        image->sprite = sprite;
    }
}

} // namespace QuorvexAstronaut::NS_Core
