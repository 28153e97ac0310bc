/*
 * Gives the screen builders their common pieces on top of UiBuilder. The makers create an object
 * under a parent, add an Image and return a reference to it, so that a caller can go on to place
 * or recolour it.
 */
#include "scene/ScreenParts.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"

namespace QuorvexAstronaut::Scene {

Platform::RectTransform& RectOf(const Platform::Component& component) {
    // Dereferenced without a check: the component's object must carry a RectTransform.
    return *component.gameObject().GetComponent<Platform::RectTransform>();
}

Platform::Image& Art(Platform::RectTransform& parent, const char* name, const Platform::Sprite* sprite,
                     Platform::Vector2 size) {
    Platform::RectTransform& rect = Platform::UiBuilder::Element(parent, name, size);
    auto& image = rect.gameObject().AddComponent<Platform::Image>(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

Platform::Image& Dimmer(Platform::RectTransform& parent, Platform::Color color) {
    Platform::RectTransform& rect = Platform::UiBuilder::Element(parent, "Dim");
    rect.Stretch();
    auto& image = rect.gameObject().AddComponent<Platform::Image>();
    image.color = color;
    return image;
}

} // namespace QuorvexAstronaut::Scene
