/*
 * Switches a component on and off and passes its routine calls to the engine's scheduler, reached
 * through the owning object and its scene. SetEnabled needs an owner, while the routine calls do
 * nothing without one.
 */
#include "platform/scene/Component.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool value) {
    if (enabledSelf == value) {
        return;
    }
    enabledSelf = value;
    Engine& engine = owner->scene().engine();
    const bool shouldLive = enabledSelf && owner->activeInHierarchy() && awoken && !destroyPending;
    if (shouldLive && !live) {
        // `live` is updated before the hook runs, so a SetEnabled(false) made inside OnEnable
        // finds the component live, and takes it off the engine's list and calls OnDisable as
        // usual.
        engine.OnComponentLive(*this);
        OnEnable();
    } else if (!shouldLive && live) {
        engine.OnComponentDead(*this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (owner == nullptr || !owner->activeInHierarchy() || destroyPending) {
        return {};
    }
    return owner->scene().engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner != nullptr) {
        owner->scene().engine().routines().Stop(handle);
    }
}

void Component::StopAllRoutines() {
    if (owner != nullptr) {
        owner->scene().engine().routines().StopAll(*this);
    }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return owner != nullptr && owner->scene().engine().routines().IsRunning(handle);
}

} // namespace Platform
