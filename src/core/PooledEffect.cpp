/*
 * Reuse wipes the particles still alive and then plays the object's particle system from the
 * start; an object without one is left alone.
 */
#include "core/PooledEffect.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

void PooledEffect::OnObjectReuse() {
    if (auto* system = gameObject().GetComponent<Platform::ParticleSystem>()) {
        system->Stop(true, Platform::ParticleSystem::StopBehavior::StopEmittingAndClear);
        system->Play(true);
    }
}

} // namespace QuorvexAstronaut::NS_Core
