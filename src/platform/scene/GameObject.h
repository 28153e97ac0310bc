#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class Scene;

/// A component class found through its `ComponentKind` bit rather than a dynamic_cast: it names
/// itself as the owner of the kind, so classes derived from it still take the general path.
template <class T>
concept FastComponentKind = requires {
    typename T::ComponentKindOwner;
    T::kComponentKind;
}
&&std::is_same_v<typename T::ComponentKindOwner, T>;

/// A scene object: a name, a tag, a physics layer (0-31), an active flag of its own, a transform
/// and its components. It is active in the hierarchy when it, all its parents and its scene are
/// active. The scene owns it (create with `Scene::CreateObject` or `Instantiate`, end it with
/// `Destroy`); it owns its components.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    bool CompareTag(std::string_view value) const { return objectTag == value; }
    int layer() const { return objectLayer; }
    void SetLayer(int value);
    /// Unique for the life of the process; pools key on template ids, not on these.
    std::uint32_t instanceId() const { return id; }

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    /// Switches the object on or off. Runs Awake/OnEnable or OnDisable of the whole subtree that
    /// changes state, at once; switching off also stops the routines of its components.
    void SetActive(bool value);

    Transform& transform() { return objectTransform; }
    const Transform& transform() const { return objectTransform; }
    Scene& scene() const { return *ownerScene; }
    bool isDestroyPending() const { return destroyPending; }

    /// Adds a component; when the object is active in the hierarchy it wakes and enables at once.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T> T* GetComponent() const {
        if constexpr (FastComponentKind<T>) {
            for (const auto& component : components) {
                if ((component->kinds() & T::kComponentKind) != 0 && !component->destroyPending) {
                    return static_cast<T*>(component.get());
                }
            }
            return nullptr;
        }
        for (const auto& component : components) {
            if (auto* found = dynamic_cast<T*>(component.get());
                found != nullptr && !component->destroyPending) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components) {
            if (auto* found = dynamic_cast<T*>(component.get());
                found != nullptr && !component->destroyPending) {
                out.push_back(found);
            }
        }
    }
    /// This object first, then its children depth first. Inactive objects count only with
    /// `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) {
            return nullptr;
        }
        if (T* found = GetComponent<T>()) {
            return found;
        }
        for (int i = 0; i < objectTransform.childCount(); ++i) {
            if (T* found =
                    objectTransform.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) {
            return;
        }
        GetComponents<T>(out);
        for (int i = 0; i < objectTransform.childCount(); ++i) {
            objectTransform.GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    /// This object first, then its parents.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &objectTransform; t != nullptr; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    int componentCount() const { return static_cast<int>(components.size()); }
    Component& GetComponentAt(int index) const { return *components[static_cast<std::size_t>(index)]; }

private:
    friend class Scene;
    friend class Transform;
    friend class Engine;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    bool ComputeHierarchyActive() const;
    /// Re-derives the hierarchy state after a change of this object, its parent or its scene.
    void RefreshHierarchyState();
    void MarkHierarchy(bool active);
    void RunActivationHooks();
    void RunDeactivationHooks();

    Scene* ownerScene;
    std::string objectName;
    std::string objectTag = "Untagged";
    Transform objectTransform;
    std::vector<std::unique_ptr<Component>> components;
    std::uint32_t id;
    int objectLayer = 0;
    bool selfActive = true;
    bool hierarchyActive = false;
    /// Set while an object template builds this tree, so nothing wakes half-built.
    bool suspended = false;
    bool destroyPending = false;
    std::size_t sceneIndex = 0;
};

/// Switches `object` on or off; nothing when there is no object (a scene part left unset).
inline void SetActive(GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

} // namespace Platform
