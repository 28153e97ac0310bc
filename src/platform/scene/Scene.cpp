/*
 * Owns the scene's objects in one flat vector, while the parent and child links live in their
 * transforms. Creating an object appends it and records its slot; waking is left to the hierarchy
 * refresh of GameObject, which asks a root's scene whether it is activated. Destroying a subtree
 * takes three passes: switch off, OnDestroy, free. Freeing moves the last object into the gap, so
 * the vector does not keep creation order.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ObjectTemplate.h"

namespace Platform {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : ownerEngine(&engine), index(buildIndex), sceneName(std::move(name)) {}

Scene::~Scene() {
    while (!objects.empty()) {
        // Goes up to the root of the last object's tree, so parents get their hooks before their
        // children.
        DestroyNow(*objects.back()->transform().root()->owner);
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects.back();
    // The slot lets Release find the owning pointer without a search.
    object.sceneIndex = objects.size() - 1;
    if (parent != nullptr) {
        object.transform().SetParent(parent, false);
    }
    // The object has no components yet, so the flag can be set directly, with no hooks to run.
    object.hierarchyActive = object.ComputeHierarchyActive();
    return object;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    return Instantiate(objectTemplate, Vector3{}, 0, parent);
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, Vector3 position, float rotation,
                               Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, objectTemplate.name()));
    // The reference stays good while Build adds more objects: the vector may move its pointers,
    // but not the objects.
    GameObject& root = *objects.back();
    root.sceneIndex = objects.size() - 1;
    // While this is set the root counts as inactive, so components added by Build are stored
    // without Awake, and children placed under it stay off too.
    root.suspended = true;
    objectTemplate.Build(root);
    if (parent != nullptr) {
        root.transform().SetParent(parent, false);
    }
    // Placed after parenting and before waking, so Awake sees the final position. Both values are
    // local to the parent and replace what Build set on the root.
    root.transform().SetLocalPosition(position);
    root.transform().SetLocalRotation(rotation);
    root.suspended = false;
    root.RefreshHierarchyState();
    return root;
}

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    for (const auto& object : objects) {
        if (object->transform().parent() == nullptr) {
            out.push_back(object.get());
        }
    }
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    for (const auto& object : objects) {
        // An object waiting to be destroyed is skipped even with includeInactive.
        if (object->name() == name && !object->destroyPending &&
            (includeInactive || object->activeInHierarchy())) {
            return object.get();
        }
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects) {
        if (object->CompareTag(tag) && !object->destroyPending && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

void Scene::Activate() {
    if (activated) {
        return;
    }
    // Must be set before the refresh, which reads it for each root.
    activated = true;
    std::vector<GameObject*> roots;
    // The roots are copied first, because hooks may create objects and so grow the vector during
    // the loop.
    GetRootGameObjects(roots);
    for (GameObject* root : roots) {
        root->RefreshHierarchyState();
    }
}

void Scene::Retire() {
    std::vector<GameObject*> roots;
    GetRootGameObjects(roots);
    for (GameObject* root : roots) {
        // Suspending the root holds the whole tree off, even if a later SetActive(true) reaches
        // it.
        root->suspended = true;
        root->RefreshHierarchyState();
    }
}

void Scene::DestroyNow(GameObject& object) {
    // Switch the tree off first (OnDisable, routines stopped, colliders leave their contacts),
    // then OnDestroy for every component that woke, then free it bottom-up.
    object.suspended = true;
    object.RefreshHierarchyState();
    struct Walk {
        static void Destroyed(GameObject& o) {
            o.destroyPending = true;
            for (auto& component : o.components) {
                component->destroyPending = true;
                if (component->awoken) {
                    // Cleared before the hook, so OnDestroy runs once per waking; a component that
                    // never woke gets none.
                    component->awoken = false;
                    component->OnDestroy();
                }
            }
            for (std::size_t i = 0; i < o.transform().children.size(); ++i) {
                Destroyed(o.transform().children[i]->gameObject());
            }
        }
    };
    Walk::Destroyed(object);
    Release(object);
}

void Scene::Release(GameObject& object) {
    Transform& transform = object.transform();
    // Each child removes itself from this list as it is released, which is what ends the loop.
    while (!transform.children.empty()) {
        Release(transform.children.back()->gameObject());
    }
    if (Transform* parent = transform.parent()) {
        auto& siblings = parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == &transform) {
                siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        transform.parentTransform = nullptr;
    }
    ownerEngine->ForgetObject(object);
    const std::size_t slot = object.sceneIndex;
    std::unique_ptr<GameObject> doomed = std::move(objects[slot]);
    // With five objects and slot 1 freed, the object in slot 4 moves to slot 1 and its sceneIndex
    // becomes 1. For the last slot the move is skipped, as its pointer is already null.
    if (slot + 1 != objects.size()) {
        objects[slot] = std::move(objects.back());
        objects[slot]->sceneIndex = slot;
    }
    objects.pop_back();
    // Freed last, when the vector and the slots agree again.
    doomed.reset();
}

} // namespace Platform
