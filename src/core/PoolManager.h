#pragma once

#include "core/ObjectInstance.h"
#include "core/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Platform {
class ObjectTemplate;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Fixed-size pools of copies of object templates, made once before the first frame and kept for
/// the life of the scene. A pool is a ring: each take hands out the copy taken longest ago,
/// whether or not it is still in play, and a pool never grows. Copies switch themselves off; the
/// pool does not track which are in use.
class PoolManager : public Singleton<PoolManager> {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// Makes `poolSize` switched-off copies of `objectTemplate` under a holder named after it; a
    /// template that has a pool already keeps the one it has, and an empty template gets none.
    void CreatePool(const Platform::ObjectTemplate& objectTemplate, int poolSize);
    /// The next copy of `objectTemplate`'s pool, handed out at `position` with z rotation
    /// `rotation` (degrees); nullptr when the template has no pool (the caller spawns nothing).
    /// The pointer stays valid for the life of the pool.
    ObjectInstance* ReuseObject(const Platform::ObjectTemplate& objectTemplate, Platform::Vector3 position,
                                float rotation = 0);
    /// Switches off every copy that is on, in every pool: leaving a run clears the field at once.
    void DisableAllObjectsInAllPools();

    /// One pool: its copies in the order they were made, and the one that goes out next. Turning
    /// a cursor instead of moving entries keeps every instance where it is and allocates nothing.
    struct Pool {
        std::vector<ObjectInstance> copies;
        std::size_t next = 0;
    };

    /// Pools by template id.
    std::unordered_map<std::uint32_t, Pool> poolDictionary;

private:
    void OnQuit() { DisableAllObjectsInAllPools(); }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
