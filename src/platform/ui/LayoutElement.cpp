/*
 * Works out how wide or tall one interface element wants to be, for the layout groups that size
 * and place it. Measure picks a single content source on the object and then lays the
 * LayoutElement overrides on top. For a group it calls the group's own Measure, which can measure
 * its children in turn, so one call may walk down a nested subtree. No result is kept between
 * calls.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace Platform {

namespace {

float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

/// The object's first live component of type T (disabled ones and those of inactive objects
/// count for nothing in layout).
template <class T> T* LiveComponent(const GameObject& object) {
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (!component.isActiveAndEnabled()) {
            continue;
        }
        if (auto* found = dynamic_cast<T*>(&component)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void LayoutElement::OnEnable() {
    MarkLayoutDirty();
}
void LayoutElement::OnDisable() {
    MarkLayoutDirty();
}

void LayoutElement::MarkLayoutDirty() const {
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->MarkLayoutDirty();
    }
}

LayoutSizes LayoutUtility::Measure(RectTransform& rect, int axis) {
    // One look at each component: an element is measured several times in a pass, and the
    // casts are most of the cost.
    const GameObject& object = rect.gameObject();
    LayoutGroup* group = nullptr;
    Text* text = nullptr;
    const Image* image = nullptr;
    const LayoutElement* element = nullptr;
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (&component == &rect || !component.isActiveAndEnabled()) {
            continue;
        }
        if (auto* asGroup = dynamic_cast<LayoutGroup*>(&component)) {
            // The first live match is kept, so a second group on the same object has no influence
            // on the size.
            group = group != nullptr ? group : asGroup;
        } else if (auto* asText = dynamic_cast<Text*>(&component)) {
            text = text != nullptr ? text : asText;
        } else if (const auto* asImage = dynamic_cast<const Image*>(&component)) {
            image = image != nullptr ? image : asImage;
        } else if (const auto* asElement = dynamic_cast<const LayoutElement*>(&component)) {
            element = element != nullptr ? element : asElement;
        }
    }
    LayoutSizes sizes;
    // A group outranks text and image: a panel with a background image and a group is sized by its
    // children, not by its sprite.
    if (group != nullptr) {
        sizes = group->Measure(rect, axis);
    } else if (text != nullptr) {
        sizes.preferred = Along(text->PreferredSize(), axis);
    } else if (image != nullptr && image->sprite != nullptr) {
        sizes.preferred = Along(image->sprite->pixelSize, axis);
    } else {
        // An image without a sprite ends up here too. OwnSize is used instead of rect.size(),
        // because the laid-out size may be what a group assigned earlier and would feed that
        // result back into the measurement.
        sizes.preferred = Along(OwnSize(rect), axis);
    }
    if (element != nullptr) {
        const float min = axis == 0 ? element->minWidth : element->minHeight;
        const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // Zero counts as an override and only a negative value is skipped, so a flexible size of 0
        // can switch off what a group reported.
        if (min >= 0) {
            sizes.min = min;
        }
        if (preferred >= 0) {
            sizes.preferred = preferred;
        }
        if (flexible >= 0) {
            sizes.flexible = flexible;
        }
    }
    // A minimum of 120 with a preferred size of 80 gives 120. Groups interpolate from min to
    // preferred and rely on this order.
    sizes.preferred = std::max(sizes.min, sizes.preferred);
    return sizes;
}

Vector2 LayoutUtility::OwnSize(const RectTransform& rect) {
    const Transform* parent = rect.transform().parent();
    const RectTransform* parentRect =
        parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    // With no parent rectangle the anchors have nothing to refer to, so the last laid-out size is
    // the answer.
    if (parentRect == nullptr) {
        return rect.size();
    }
    const Vector2 spread = rect.anchorMax() - rect.anchorMin();
    const Vector2 delta = rect.sizeDelta();
    // Anchors 0 and 1 in a parent 400 wide with a sizeDelta of -20 give 380; equal anchors have no
    // spread and give sizeDelta itself.
    return {spread.x * parentRect->size().x + delta.x, spread.y * parentRect->size().y + delta.y};
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rect) {
    if (!rect.gameObject().activeInHierarchy()) {
        return false;
    }
    // A disabled LayoutElement is not found here, so its child goes back into the group even with
    // ignoreLayout set.
    const LayoutElement* element = LiveComponent<LayoutElement>(rect.gameObject());
    return element == nullptr || !element->ignoreLayout;
}

} // namespace Platform
