/*
 * Wraps one pooled copy: the constructor switches it off and looks up its reuse hook once, and
 * Reuse then wakes and places it on every take without searching again.
 */
#include "core/ObjectInstance.h"

#include "core/IPoolObject.h"
#include "core/TemplateNames.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

ObjectInstance::ObjectInstance(Platform::GameObject& object) : gob(&object), transform(&object.transform()) {
    object.SetActive(false);
    poolObjectScript = object.GetComponent<IPoolObject>();
    // The child is asked only when the copy itself has no hook, so a hook on the copy wins.
    if (poolObjectScript == nullptr && transform->childCount() > 0) {
        poolObjectScript = transform->GetChild(0)->gameObject().GetComponent<IPoolObject>();
    }
    hasPoolObjectComponenet = poolObjectScript != nullptr;
}

void ObjectInstance::Reuse(Platform::Vector3 position, float rotation) {
    const bool shower = NameHas(gob->name(), "shower");
    if (!shower) {
        gob->SetActive(true);
    }
    transform->SetPosition(position);
    transform->SetRotation(rotation);
    if (!hasPoolObjectComponenet) {
        return;
    }
    if (!shower) {
        poolObjectScript->OnObjectReuse();
        return;
    }
    // The shower is switched on only after it has been placed, so its children wake at the new
    // position. Each child is switched on by itself because one that was switched off stays off
    // when its parent comes on.
    gob->SetActive(true);
    for (int i = 0; i < transform->childCount(); ++i) {
        transform->GetChild(i)->gameObject().SetActive(true);
    }
}

void ObjectInstance::SetParent(Platform::Transform& parent) {
    transform->SetParent(&parent, true);
}

} // namespace QuorvexAstronaut::NS_Core
