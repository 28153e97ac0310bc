#pragma once

#include "core/IPoolObject.h"
#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core {

/// The reuse hook of pooled burst effects. A copy handed out again while it still plays is not
/// switched on anew, so it restarts here: the burst always plays where it was asked for.
class PooledEffect : public Platform::Component, public IPoolObject {
public:
    void OnObjectReuse() override;
};

} // namespace QuorvexAstronaut::NS_Core
