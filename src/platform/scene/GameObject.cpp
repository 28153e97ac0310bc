/*
 * Keeps the derived flag hierarchyActive in step with the object's own switch, its parent and its
 * scene, and turns changes of it into component hooks. A change goes through
 * RefreshHierarchyState, which marks the subtree first and then walks it again to run the hooks.
 * Since a hook may switch objects or add components during that walk, the walks test the flags
 * again as they go. The engine hears that a component is live or dead just before its OnEnable or
 * OnDisable.
 */
#include "platform/scene/GameObject.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace Platform {

GameObject::GameObject(Scene& scene, std::string name)
    : ownerScene(&scene), objectName(std::move(name)), objectTransform(*this),
      id(scene.engine().NextInstanceId()) {}

GameObject::~GameObject() {
    // Components go in reverse order of adding, so later ones may still rely on earlier ones.
    Engine& engine = ownerScene->engine();
    while (!components.empty()) {
        // The engine's lists hold raw component pointers, so it is told before the component is
        // freed.
        engine.ForgetComponent(*components.back());
        components.pop_back();
    }
}

void GameObject::SetLayer(int value) {
    // A value out of range leaves the old layer in place: 31 is taken, 32 is ignored.
    if (value >= 0 && value < 32) {
        objectLayer = value;
    }
}

void GameObject::SetActive(bool value) {
    if (selfActive == value) {
        return;
    }
    selfActive = value;
    // Under an inactive parent only the own flag changes; the refresh then finds no difference and
    // runs no hooks.
    RefreshHierarchyState();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner = this;
    components.push_back(std::move(component));
    if (hierarchyActive) {
        // Set before the call, so an activation walk started from inside Awake does not wake the
        // component twice.
        ref.awoken = true;
        ref.Awake();
        // Awake may have disabled the component, switched the object off or already brought it
        // live, so everything is tested again.
        if (ref.enabledSelf && hierarchyActive && !ref.live && !ref.destroyPending) {
            ownerScene->engine().OnComponentLive(ref);
            ref.OnEnable();
        }
    }
}

bool GameObject::ComputeHierarchyActive() const {
    if (!selfActive || suspended) {
        return false;
    }
    const Transform* parent = objectTransform.parent();
    // Reads the parent's stored flag, so a parent must be updated before its children.
    return parent != nullptr ? parent->gameObject().hierarchyActive : ownerScene->isActivated();
}

void GameObject::RefreshHierarchyState() {
    const bool active = ComputeHierarchyActive();
    if (active == hierarchyActive) {
        return;
    }
    // Flags first for the whole subtree, so every hook sees the final state of the tree; then the
    // hooks, which re-check each object because a hook may switch others on or off.
    MarkHierarchy(active);
    if (active) {
        RunActivationHooks();
    } else {
        RunDeactivationHooks();
    }
}

void GameObject::MarkHierarchy(bool active) {
    // A child switched off by itself stays off when its parent comes on, and the marking stops
    // there.
    const bool target = active && ComputeHierarchyActive();
    if (hierarchyActive == target) {
        return; // this subtree is already in that state
    }
    hierarchyActive = target;
    for (Transform* child : objectTransform.children) {
        child->gameObject().MarkHierarchy(target);
    }
}

void GameObject::RunActivationHooks() {
    if (!hierarchyActive) {
        return;
    }
    Engine& engine = ownerScene->engine();
    // Walks by index and reads the size each turn, because a hook may add components and
    // reallocate the vector.
    for (std::size_t i = 0; i < components.size() && hierarchyActive; ++i) {
        Component& component = *components[i];
        if (component.destroyPending) {
            continue;
        }
        if (!component.awoken) {
            component.awoken = true;
            component.Awake();
        }
        if (hierarchyActive && component.enabledSelf && !component.live && !component.destroyPending) {
            engine.OnComponentLive(component);
            component.OnEnable();
        }
    }
    for (std::size_t i = 0; i < objectTransform.children.size() && hierarchyActive; ++i) {
        objectTransform.children[i]->gameObject().RunActivationHooks();
    }
}

void GameObject::RunDeactivationHooks() {
    if (hierarchyActive) {
        return;
    }
    Engine& engine = ownerScene->engine();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        engine.routines().StopAll(component);
        // If an OnDisable switches the object back on, the components not yet reached stay live.
        if (component.live && !hierarchyActive) {
            engine.OnComponentDead(component);
            component.OnDisable();
        }
    }
    for (std::size_t i = 0; i < objectTransform.children.size(); ++i) {
        objectTransform.children[i]->gameObject().RunDeactivationHooks();
    }
}

} // namespace Platform
