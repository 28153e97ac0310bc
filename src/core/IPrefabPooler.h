#pragma once

#include "platform/scene/ObjectTemplate.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// A registry that makes the pools of its templates before the first frame.
class IPrefabPooler {
public:
    virtual ~IPrefabPooler() = default;
    virtual void PoolPrefabs() = 0;
    /// One pool of `amountToPool` copies per template of `l`; only the trap registry needs it.
    virtual void PoolPrefabsFromList(const std::vector<Platform::ObjectTemplate>& /*l*/,
                                     int /*amountToPool*/) {}
};

} // namespace QuorvexAstronaut::NS_Core
