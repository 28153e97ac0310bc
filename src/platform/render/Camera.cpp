/*
 * Joins the camera to the engine's RenderWorld while it is enabled, and converts between screen
 * pixels and world units. The conversions read the current screen size on each call and share one
 * scale taken from the height, so a wider screen shows more world. The object's rotation plays no
 * part in them.
 */
#include "platform/render/Camera.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform {

void Camera::OnEnable() { RenderWorld::Of(gameObject().scene().engine()).AddCamera(*this); }
void Camera::OnDisable() {
    // Looked up rather than fetched with Of, so that leaving does not create a render world.
    if (auto* world = gameObject().scene().engine().FindService<RenderWorld>()) {
        world->RemoveCamera(*this);
    }
}

float Camera::aspect() const {
    const TextSize screen = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

float Camera::pixelsPerUnit() const {
    const TextSize screen = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    // A height of 1080 with orthographicSize 5 gives 108 pixels per unit. The floor keeps a zero
    // or negative size from reaching the division.
    return static_cast<float>(screen.height) / (2.0f * std::max(orthographicSize, 0.0001f));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const TextSize size = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    const float ppu = pixelsPerUnit();
    const Vector3 position = transform().position();
    // Offsets are measured from the screen's centre, which is where the camera's position appears.
    return {position.x + (screen.x - static_cast<float>(size.width) * 0.5f) / ppu,
            position.y + (screen.y - static_cast<float>(size.height) * 0.5f) / ppu, position.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const TextSize size = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    const float ppu = pixelsPerUnit();
    const Vector3 position = transform().position();
    return {(world.x - position.x) * ppu + static_cast<float>(size.width) * 0.5f,
            (world.y - position.y) * ppu + static_cast<float>(size.height) * 0.5f, world.z - position.z};
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? RenderWorld::Of(*engine).mainCamera() : nullptr;
}

} // namespace Platform
