#pragma once

#include "platform/scene/Component.h"

namespace Platform {

class TweenRunner;

/// Added once to an object the first time one of its transforms' tweens is created; when the
/// object (or this component) goes, it cancels every tween of the object's transform, so no tween
/// touches a freed transform. It cancels from its destructor as well as from OnDestroy, because
/// OnDestroy runs only for components that woke (an object created inactive never did). The
/// runner outlives every guard: the engine destroys its scenes before its services.
class TweenGuard : public Component {
public:
    explicit TweenGuard(TweenRunner& tweens) : runner(&tweens) {}
    ~TweenGuard() override;

    void OnDestroy() override;

private:
    void CancelTweens();

    TweenRunner* runner;
};

} // namespace Platform
