#include "ui/ScrollItem.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace QuorvexAstronaut::NS_Core {

void ScrollItem<void>::Awake() {
    if (rectTransform == nullptr) {
        rectTransform = gameObject().GetComponent<Platform::RectTransform>();
    }
}

} // namespace QuorvexAstronaut::NS_Core
