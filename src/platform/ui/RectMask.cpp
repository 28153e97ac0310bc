/*
 * Requests a new layout pass when the mask is switched on or off; an object without a
 * RectTransform requests nothing.
 */
#include "platform/ui/RectMask.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void RectMask::OnEnable() {
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->MarkLayoutDirty();
    }
}

void RectMask::OnDisable() {
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->MarkLayoutDirty();
    }
}

} // namespace Platform
