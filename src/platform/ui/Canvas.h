#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace Platform {

class RectTransform;
class RenderBackend;
struct UiDrawContext;

/// A screen overlay: the root of a tree of interface elements, drawn over the world in
/// `sortingOrder` (higher on top). Its rectangle is the whole screen in reference pixels: the
/// screen is scaled so that the reference resolution matches its width, its height, or a blend
/// (`matchWidthOrHeight` 0: width, 1: height), or, with `expand`, so that the whole reference
/// rectangle fits on the screen (the canvas grows on the longer side instead). Needs a RectTransform on the
/// same object (added when missing). Switching the canvas's object off hides the screen and takes it out of
/// input.
class Canvas : public Component {
public:
    using ComponentKindOwner = Canvas;
    static constexpr std::uint32_t kComponentKind = kKindCanvas;
    std::uint32_t kinds() const override { return kKindCanvas; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Drawing order among canvases (higher on top); a change takes effect from the next frame.
    int sortingOrder = 0;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    /// Fit the whole reference rectangle on the screen, whatever its shape: a layout made for the
    /// reference size is then never cut off, and wider or taller screens get more room around it.
    bool expand = false;
    /// Whether pointers reach this canvas's widgets (the raycaster switch).
    bool raycasterEnabled = true;

    /// Screen pixels per reference pixel.
    float scaleFactor() const;
    /// The canvas's size in reference pixels.
    Vector2 size() const;
    Vector2 ScreenToCanvas(Vector2 screen) const { return screen * (1.0f / scaleFactor()); }
    /// Its RectTransform (looked up until Awake has run, e.g. while its scene loads).
    RectTransform& rect() const;

    void MarkLayoutDirty() { layoutDirty = true; }
    /// Runs the layout pass now if anything changed ("rebuild this layout now").
    void ForceLayout();
    /// Layout passes this canvas has run; a steady screen adds none.
    std::uint64_t layoutPasses() const { return passes; }

    /// Drawing (called from the render world's overlay pass).
    void Draw(RenderBackend& backend);

private:
    void Layout();
    void LayoutChildren(RectTransform& parent);
    void DrawTree(UiDrawContext& context, RectTransform& element);

    RectTransform* rectTransform = nullptr;
    std::uint32_t overlay = 0;
    int registeredOrder = 0;
    Vector2 laidScreen;
    std::uint64_t passes = 0;
    bool layoutDirty = true;
};

} // namespace Platform
