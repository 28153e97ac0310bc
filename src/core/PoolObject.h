#pragma once

#include "core/IPoolObject.h"
#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core {

/// The reuse hook of pooled copies that need no reset (effects that replay when switched on).
class PoolObject : public Platform::Component, public IPoolObject {
public:
    void OnObjectReuse() override {}
};

} // namespace QuorvexAstronaut::NS_Core
