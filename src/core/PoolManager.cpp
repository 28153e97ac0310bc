/*
 * Builds pools of ready-made copies, hands them out in turn and switches them all off when a run
 * is quit. CreatePool must come before ReuseObject for a template, as a take never makes a pool.
 */
#include "core/PoolManager.h"

#include "core/UIEvents.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::UIEvents;

void PoolManager::OnEnable() {
    UIEvents::OnClickQuitGame.Add<&PoolManager::OnQuit>(this);
}

void PoolManager::OnDisable() {
    UIEvents::OnClickQuitGame.Remove<&PoolManager::OnQuit>(this);
}

void PoolManager::CreatePool(const Platform::ObjectTemplate& objectTemplate, int poolSize) {
    if (!objectTemplate.valid() || poolDictionary.contains(objectTemplate.id())) {
        return;
    }
    Platform::Scene& scene = gameObject().scene();
    Platform::GameObject& holder = scene.CreateObject(objectTemplate.name() + " pool", &transform());
    // The copies are built under a switched-off holder, so none wakes before its first use.
    holder.SetActive(false);
    Pool& pool = poolDictionary[objectTemplate.id()];
    // A negative size would turn into a huge unsigned number, so it is raised to 0.
    pool.copies.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
    for (int i = 0; i < poolSize; ++i) {
        Platform::GameObject& copy = scene.Instantiate(objectTemplate, &holder.transform());
        pool.copies.emplace_back(copy);
    }
    // Wrapping each copy has already switched it off, so turning the holder on wakes none of them.
    holder.SetActive(true);
}

ObjectInstance* PoolManager::ReuseObject(const Platform::ObjectTemplate& objectTemplate,
                                         Platform::Vector3 position, float rotation) {
    const auto found = poolDictionary.find(objectTemplate.id());
    // An empty pool must stop here, since the step below divides by the number of copies.
    if (found == poolDictionary.end() || found->second.copies.empty()) {
        return nullptr;
    }
    Pool& pool = found->second;
    ObjectInstance& instance = pool.copies[pool.next];
    // With 3 copies the cursor goes 0, 1, 2, 0. It moves before the reuse hook runs, so a hook
    // that takes from the same pool gets the next copy.
    pool.next = (pool.next + 1) % pool.copies.size();
    instance.Reuse(position, rotation);
    return &instance;
}

void PoolManager::DisableAllObjectsInAllPools() {
    for (auto& [id, pool] : poolDictionary) {
        for (ObjectInstance& instance : pool.copies) {
            if (instance.gob->activeSelf()) {
                instance.gob->SetActive(false);
            }
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
