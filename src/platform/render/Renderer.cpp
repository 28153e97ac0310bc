#include "platform/render/Renderer.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {

void Renderer::OnEnable() { RenderWorld::Of(gameObject().scene().engine()).Add(*this); }
void Renderer::OnDisable() {
    // Find, not create: while the engine shuts down the drawing may already be gone.
    if (auto* world = gameObject().scene().engine().FindService<RenderWorld>()) {
        world->Remove(*this);
    }
}

} // namespace Platform
