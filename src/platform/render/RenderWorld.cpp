/*
 * Once per frame DrawFrame sorts a copy of the registered renderers and hands those within the
 * camera's depth range a DrawContext, which maps world units to screen pixels. Renderers draw
 * through that context: it fetches textures from the sprite library and passes finished draws to
 * the backend. Overlays follow on the same backend, with or without a camera. Textures belong to
 * the backend that made them, so the library drops them before that backend is replaced or
 * destroyed.
 */
#include "platform/render/RenderWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr TextSize kHeadlessScreen{1280, 720};
} // namespace

// The camera's position lands mid-screen, and y is negated because world y grows upwards. On a
// 1280x720 screen at 100 pixels per unit with the camera at the origin, (1, 2) becomes (740, 160).
Vector2 DrawContext::ToScreen(Vector3 world) const {
    return {(world.x - cameraPosition.x) * pixelsPerUnit + static_cast<float>(screen.width) * 0.5f,
            static_cast<float>(screen.height) * 0.5f - (world.y - cameraPosition.y) * pixelsPerUnit};
}

TextureId DrawContext::TextureFor(const Sprite& sprite) {
    const Vector2 size = sprite.worldSize() * pixelsPerUnit;
    // Rounding up keeps the raster from being smaller than the sprite's size at scale 1: 108.75
    // pixels become 109. The transform's scale is left out, so an object that grows or shrinks
    // keeps one texture, stretched.
    return sprites.Texture(backend, sprite, static_cast<int>(std::ceil(size.x)),
                           static_cast<int>(std::ceil(size.y)));
}

void RenderWorld::PrepareWorldSprite(const Sprite& sprite) {
    const Camera* camera = mainCamera();
    if (backendPtr == nullptr || camera == nullptr) {
        return;
    }
    // The camera position can stay zero, since TextureFor reads only the scale. The texture lands
    // in the library's cache under the key a later draw will ask for.
    DrawContext context{*backendPtr, library, {}, camera->pixelsPerUnit(), backendPtr->outputSize()};
    context.TextureFor(sprite);
}

void DrawContext::DrawSpriteAt(const Sprite& sprite, const Transform& transform, Color color, bool flipX,
                               bool flipY, float flash, Vector2 sizeScale) {
    const Vector3 scale = transform.lossyScale();
    // The absolute values keep the size positive; the sign of the scale goes into the flips below.
    const Vector2 size{sprite.worldSize().x * std::fabs(scale.x) * sizeScale.x * pixelsPerUnit,
                       sprite.worldSize().y * std::fabs(scale.y) * sizeScale.y * pixelsPerUnit};
    const Vector2 centre = ToScreen(transform.position());
    SpriteDraw draw;
    draw.texture = TextureFor(sprite);
    draw.destination = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    draw.rotation = transform.rotation();
    // A negative scale mirrors, as flipping does; both together cancel.
    draw.flipX = flipX != (scale.x < 0);
    draw.flipY = flipY != (scale.y < 0);
    draw.color = color;
    draw.flash = flash;
    backend.DrawSprite(draw);
}

RenderWorld::RenderWorld(Engine& engine) : owner(engine) {
    renderers.reserve(512);
    sorted.reserve(512);
    // The callback captures `this`, so the destructor has to unregister it.
    drawCallback = owner.AddFrameCallback(FramePhase::Draw, [this] { DrawFrame(); });
}

RenderWorld::~RenderWorld() {
    owner.RemoveFrameCallback(drawCallback);
    // Members are still alive in the destructor's body, so the backend can destroy its textures
    // here.
    library.ForgetTextures(backendPtr.get());
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // The old backend destroys its textures before the assignment below destroys it.
    library.ForgetTextures(backendPtr.get());
    backendPtr = std::move(backend);
    lastPixelsPerUnit = 0;
}

void RenderWorld::Add(Renderer& renderer) {
    // A fresh number on each Add puts a renderer that is switched off and on again behind its
    // equals.
    renderer.sequence = nextSequence++;
    renderers.push_back(&renderer);
}

void RenderWorld::Remove(Renderer& renderer) {
    std::erase(renderers, &renderer);
}

void RenderWorld::AddCamera(Camera& camera) {
    // The camera registered first is the main one; when it goes, the next oldest takes over.
    cameras.push_back(&camera);
}
void RenderWorld::RemoveCamera(Camera& camera) {
    std::erase(cameras, &camera);
}

std::uint32_t RenderWorld::AddOverlay(std::function<void(RenderBackend&)> draw, int order) {
    const std::uint32_t id = nextOverlay++;
    // Inserting before the first greater order keeps equal orders in the order they were added: a
    // new 5 among 0, 5, 10 goes just before the 10.
    auto at =
        std::find_if(overlays.begin(), overlays.end(), [order](const Overlay& o) { return o.order > order; });
    overlays.insert(at, Overlay{id, order, std::move(draw)});
    return id;
}

void RenderWorld::RemoveOverlay(std::uint32_t id) {
    std::erase_if(overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderWorld::SetOverlayOrder(std::uint32_t id, int order) {
    for (Overlay& overlay : overlays) {
        if (overlay.id == id) {
            overlay.order = order;
        }
    }
    // Sorted before the next frame draws: this may be called by an overlay while it draws.
    overlaysUnsorted = true;
}

TextSize RenderWorld::screenSize() const {
    return backendPtr ? backendPtr->outputSize() : kHeadlessScreen;
}

void RenderWorld::DrawFrame() {
    if (!backendPtr) {
        return;
    }
    RenderBackend& backend = *backendPtr;
    Camera* camera = mainCamera();
    const TextSize screen = backend.outputSize();
    backend.BeginFrame(camera != nullptr ? camera->backgroundColor : Color::FromHex(0x000000FF));
    if (camera != nullptr) {
        const float pixelsPerUnit = camera->pixelsPerUnit();
        if (pixelsPerUnit != lastPixelsPerUnit) {
            // The screen's scale changed (resize, zoom): sprites are rasterised anew at the new size.
            if (lastPixelsPerUnit != 0) {
                library.ForgetTextures(&backend);
            }
            // Zero means no camera frame has been drawn on this backend yet, so textures prepared
            // ahead of the first one survive the check above.
            lastPixelsPerUnit = pixelsPerUnit;
        }
        // The loop below walks this copy, so a renderer added while others draw appears from the
        // next frame.
        sorted.assign(renderers.begin(), renderers.end());
        std::sort(sorted.begin(), sorted.end(), [](const Renderer* a, const Renderer* b) {
            if (a->sortingLayer != b->sortingLayer) {
                return a->sortingLayer < b->sortingLayer;
            }
            if (a->sortingOrder != b->sortingOrder) {
                return a->sortingOrder < b->sortingOrder;
            }
            // Sequence numbers differ, so ties are always settled and the unstable sort cannot
            // make equal sprites flicker.
            return a->sequence < b->sequence;
        });
        DrawContext context{backend, library, camera->transform().position(), pixelsPerUnit, screen};
        for (Renderer* renderer : sorted) {
            const float depth = renderer->transform().position().z - context.cameraPosition.z;
            // Depth only decides whether a renderer is drawn, both limits included; it changes
            // neither its size nor its order.
            if (depth >= camera->nearClipPlane && depth <= camera->farClipPlane) {
                renderer->Draw(context);
            }
        }
    }
    if (overlaysUnsorted) {
        overlaysUnsorted = false;
        // Insertion sort: a handful of overlays, nearly sorted, and no allocation (unlike stable_sort).
        for (std::size_t i = 1; i < overlays.size(); ++i) {
            for (std::size_t j = i; j > 0 && overlays[j - 1].order > overlays[j].order; --j) {
                std::swap(overlays[j - 1], overlays[j]);
            }
        }
    }
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        overlays[i].draw(backend);
    }
    backend.EndFrame();
    ++frames;
}

} // namespace Platform
