#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class Camera;
class Renderer;
class Transform;
struct Sprite;

/// What a renderer needs while it draws: the backend and the camera's mapping to screen pixels.
struct DrawContext {
    RenderBackend& backend;
    SpriteLibrary& sprites;
    Vector3 cameraPosition;
    float pixelsPerUnit;
    TextSize screen;

    /// World point to drawable pixels (origin top left).
    Vector2 ToScreen(Vector3 world) const;
    /// The texture of `sprite` rasterised at its size on screen at scale 1.
    TextureId TextureFor(const Sprite& sprite);
    /// Draws `sprite` centred on the transform's world position with its world rotation and scale.
    void DrawSpriteAt(const Sprite& sprite, const Transform& transform, Color color, bool flipX, bool flipY,
                      float flash, Vector2 sizeScale = {1, 1});
};

/// The engine's drawing: owns the backend and the sprite library, keeps the enabled renderers and
/// cameras, and draws them in the draw phase. Screen-space layers (the interface) register
/// overlay callbacks, drawn after the world in order.
class RenderWorld : public EngineService {
public:
    explicit RenderWorld(Engine& engine);
    ~RenderWorld() override;

    /// Installs the backend (SDL in a window, the recorder headless). Without one nothing draws.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* backend() const { return backendPtr.get(); }
    SpriteLibrary& sprites() { return library; }

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    Camera* mainCamera() const { return cameras.empty() ? nullptr : cameras.front(); }

    /// Drawn after the world, lower `order` first (canvases).
    std::uint32_t AddOverlay(std::function<void(RenderBackend&)> draw, int order = 0);
    void RemoveOverlay(std::uint32_t id);
    /// Moves an overlay in the drawing order from the next frame on.
    void SetOverlayOrder(std::uint32_t id, int order);

    /// Rasterises `sprite` now at the size the main camera draws it, so its first frame on screen
    /// finds its texture ready (loading screens). Nothing without a backend or a camera.
    void PrepareWorldSprite(const Sprite& sprite);

    /// Screen size used when there is no backend (headless without a recorder).
    TextSize screenSize() const;
    std::uint64_t framesDrawn() const { return frames; }

    /// The engine's instance (created on first use).
    static RenderWorld& Of(Engine& engine) { return engine.Service<RenderWorld>(); }
    static RenderWorld& Current() { return Of(Engine::Current()); }

private:
    void DrawFrame();

    Engine& owner;
    std::unique_ptr<RenderBackend> backendPtr;
    SpriteLibrary library;
    std::vector<Renderer*> renderers;
    std::vector<Renderer*> sorted;
    std::vector<Camera*> cameras;
    struct Overlay {
        std::uint32_t id;
        int order;
        std::function<void(RenderBackend&)> draw;
    };
    std::vector<Overlay> overlays;
    std::uint32_t nextOverlay = 1;
    bool overlaysUnsorted = false;
    std::uint64_t nextSequence = 1;
    std::uint64_t frames = 0;
    std::uint32_t drawCallback = 0;
    float lastPixelsPerUnit = 0;
};

} // namespace Platform
