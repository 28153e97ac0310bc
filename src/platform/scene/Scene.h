#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Engine;
class ObjectTemplate;

/// One loaded scene. It owns its objects; its objects stay asleep until the scene is activated
/// (a scene loading in the background is built first and wakes only when its activation is
/// allowed). Destroying the scene destroys its objects, with their OnDisable and OnDestroy hooks.
class Scene {
public:
    Scene(Engine& engine, int buildIndex, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    int buildIndex() const { return index; }
    const std::string& name() const { return sceneName; }
    bool isActivated() const { return activated; }
    Engine& engine() const { return *ownerEngine; }

    /// A new, empty, active object; a root when `parent` is nullptr.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Builds a fresh tree from the template under `parent` (nullptr: a root). It wakes after the
    /// whole tree is built, when it ends up active in the hierarchy.
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, Vector3 position, float rotation,
                            Transform* parent = nullptr);

    void GetRootGameObjects(std::vector<GameObject*>& out) const;
    int objectCount() const { return static_cast<int>(objects.size()); }
    /// First active object with this name (or, with `includeInactive`, any object).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : objects) {
            if (!object->destroyPending && (includeInactive || object->activeInHierarchy())) {
                if (T* found = object->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& object : objects) {
            if (!object->destroyPending && (includeInactive || object->activeInHierarchy())) {
                object->GetComponents<T>(out);
            }
        }
    }

    /// Engine side: wakes every object of the scene.
    void Activate();
    /// Engine side: switches every object of a replaced scene off (OnDisable, routines end) while
    /// keeping them in memory until the engine frees the scene at a safe point of the frame.
    void Retire();
    /// Engine side: destroys `object` and its subtree now, with their hooks.
    void DestroyNow(GameObject& object);

private:
    void Release(GameObject& object);

    Engine* ownerEngine;
    int index;
    std::string sceneName;
    std::vector<std::unique_ptr<GameObject>> objects;
    bool activated = false;
};

} // namespace Platform
