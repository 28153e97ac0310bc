#pragma once

#include "support/TestWorld.h"

#include "platform/input/InputService.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace TestSupport {

/// A headless world drawing into the recorder at 1920x1080, so one reference pixel is one screen
/// pixel, with one canvas and helpers to add widgets and to tap the screen.
struct UiTestWorld : TestWorld {
    Platform::NullRenderBackend* backend;
    Platform::Canvas& canvas;

    explicit UiTestWorld(Platform::TextSize screen = {1920, 1080})
        : backend(new Platform::NullRenderBackend(screen)), canvas(MakeCanvas(*this, "canvas")) {
        Platform::RenderWorld::Of(engine).SetBackend(std::unique_ptr<Platform::RenderBackend>(backend));
    }

    static Platform::Canvas& MakeCanvas(TestWorld& world, const char* name) {
        Platform::GameObject& object = world.Create(name);
        object.AddComponent<Platform::RectTransform>();
        return object.AddComponent<Platform::Canvas>();
    }

    /// An element under `parent` (the canvas when null) with anchors, pivot, position and size.
    Platform::RectTransform& Element(const char* name, Platform::GameObject* parent, Platform::Vector2 anchorMin,
                                     Platform::Vector2 anchorMax, Platform::Vector2 pivot,
                                     Platform::Vector2 position, Platform::Vector2 sizeDelta) {
        Platform::GameObject& object = Create(name, parent != nullptr ? parent : &canvas.gameObject());
        auto& rect = object.AddComponent<Platform::RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(sizeDelta);
        return rect;
    }
    /// A solid image box centred at `centre` (reference pixels from the bottom left).
    Platform::Image& Box(const char* name, Platform::Vector2 centre, Platform::Vector2 size,
                         Platform::GameObject* parent = nullptr) {
        auto& rect = Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        return rect.gameObject().AddComponent<Platform::Image>();
    }

    Platform::InputService& input() { return engine.Service<Platform::InputService>(); }
    /// Press and release at a screen point over two frames.
    void Tap(Platform::Vector2 screen) {
        input().PressTouch(0, screen);
        Frames(1);
        input().ReleaseTouch(0);
        Frames(1);
    }
};

} // namespace TestSupport
