/*
 * Looks up the button's own object and rectangle on waking; before that both pointers are null.
 */
#include "ui/MenuButtonScrollItem.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace QuorvexAstronaut::NS_Core {

void MenuButtonScrollItem::Awake() {
    gob = &gameObject();
    rectTransform = gameObject().GetComponent<Platform::RectTransform>();
}

} // namespace QuorvexAstronaut::NS_Core
