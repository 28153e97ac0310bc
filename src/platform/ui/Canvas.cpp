/*
 * Lays out a tree of rectangles for the screen and draws it as a render overlay. Enabling the
 * canvas registers its draw callback and its place in the event system; disabling withdraws both.
 * Draw first brings the layout up to date, then walks the tree depth first, carrying transform,
 * alpha and clip in one context that each element changes for its subtree and restores. Layout
 * runs again only when it was marked dirty or the canvas size differs from the one last laid out.
 */
#include "platform/ui/Canvas.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// A width of 0 or less in `a` means no clip yet, so `b` is taken whole. With `a` spanning 0 to 100
// and `b` starting at 150, the width would be -50 and becomes 0.001, which still clips.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    if (a.w <= 0) {
        return b;
    }
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    // An empty intersection is kept as a tiny rectangle: width 0 would mean "no clip".
    return {left, top, std::max(right - left, 0.001f), std::max(bottom - top, 0.001f)};
}

/// Whether an element's upright screen rectangle lies wholly outside `clip` (touching counts as
/// outside: nothing of it would be drawn).
bool OutsideClip(const ScreenRect& element, const ScreenRect& clip) {
    // Sorting the edges lets a rectangle with negative width or height be compared like any other.
    const float left = std::min(element.x, element.x + element.w);
    const float right = std::max(element.x, element.x + element.w);
    const float top = std::min(element.y, element.y + element.h);
    const float bottom = std::max(element.y, element.y + element.h);
    return right <= clip.x || left >= clip.x + clip.w || bottom <= clip.y || top >= clip.y + clip.h;
}

} // namespace

void Canvas::Awake() {
    rectTransform = gameObject().GetComponent<RectTransform>();
    if (rectTransform == nullptr) {
        rectTransform = &gameObject().AddComponent<RectTransform>();
    }
    rectTransform->SetPivot({0, 0});
}

RectTransform& Canvas::rect() const {
    // Before Awake the cached pointer is null and the component is looked up; the object must
    // already have one then.
    return rectTransform != nullptr ? *rectTransform : *gameObject().GetComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Engine& engine = gameObject().scene().engine();
    // Remembered so that Draw can notice a changed sortingOrder and pass it on to the overlay.
    registeredOrder = sortingOrder;
    // The callback captures `this`, so OnDisable must remove the overlay before the canvas goes.
    overlay =
        RenderWorld::Of(engine).AddOverlay([this](RenderBackend& backend) { Draw(backend); }, sortingOrder);
    EventSystem::Of(engine).AddCanvas(*this);
    layoutDirty = true;
}

void Canvas::OnDisable() {
    Engine& engine = gameObject().scene().engine();
    if (auto* render = engine.FindService<RenderWorld>()) {
        render->RemoveOverlay(overlay);
    }
    if (auto* events = engine.FindService<EventSystem>()) {
        events->RemoveCanvas(*this);
    }
}

void Canvas::OnDestroy() {
    if (auto* events = gameObject().scene().engine().FindService<EventSystem>()) {
        events->ForgetCanvas(*this);
    }
}

float Canvas::scaleFactor() const {
    const TextSize screen = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    // A missing screen or reference size would lead to a division by zero or the logarithm of
    // zero; a scale of 1 also keeps the divisions in size() defined.
    if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    if (expand) {
        // The smaller ratio keeps the whole reference area on screen: 1920x1080 against 800x600
        // gives 2.4 and 1.8, so the scale is 1.8 and the canvas is about 1067 by 600 units.
        return std::min(static_cast<float>(screen.width) / referenceResolution.x,
                        static_cast<float>(screen.height) / referenceResolution.y);
    }
    // Blend of the width and height ratios in log space, as common canvas scalers do.
    const float byWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A match of 0 follows the width and 1 the height. Halfway, ratios of 2 and 0.5 have
    // logarithms 1 and -1, which blend to 0 and give a scale of 1, where a plain average would
    // give 1.25.
    return std::pow(2.0f, byWidth + (byHeight - byWidth) * match);
}

Vector2 Canvas::size() const {
    const TextSize screen = RenderWorld::Of(gameObject().scene().engine()).screenSize();
    const float scale = scaleFactor();
    return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

void Canvas::ForceLayout() {
    const Vector2 screen = size();
    // Comparing sizes catches a resized screen or a changed scale setting even when nothing marked
    // the layout dirty.
    if (layoutDirty || screen != laidScreen) {
        Layout();
    }
}

void Canvas::Layout() {
    layoutDirty = false;
    laidScreen = size();
    ++passes;
    // A canvas built switched off has not woken yet; a board inside it may still ask for its
    // layout (to centre a row), so the rectangle is looked up here too.
    RectTransform& root = rect();
    root.SetLaidOut({0, 0}, laidScreen);
    LayoutChildren(root);
    // Fitters and groups may have marked the layout while it ran; their changes are in already.
    layoutDirty = false;
}

// Works from the top down: the parent's own size must be final on entry, because children are
// placed from it. Their self-fitting comes first, then the group or plain placement, and only then
// the descent into each child.
void Canvas::LayoutChildren(RectTransform& parent) {
    GameObject& object = parent.gameObject();
    // Children size themselves first (content size fitters), so a group arranging them sees this
    // pass's sizes.
    Transform& children = object.transform();
    for (int i = 0; i < children.childCount(); ++i) {
        GameObject& child = children.GetChild(i)->gameObject();
        RectTransform* rect = child.GetComponent<RectTransform>();
        // Skipping a child here and in the loop below leaves its whole subtree out of the pass.
        if (rect == nullptr || !child.activeInHierarchy()) {
            continue;
        }
        for (int c = 0; c < child.componentCount(); ++c) {
            Component& component = child.GetComponentAt(c);
            if (auto* fitter = dynamic_cast<ILayoutSelfController*>(&component);
                fitter != nullptr && component.isActiveAndEnabled()) {
                fitter->FitSelf(*rect);
            }
        }
    }
    bool placedByGroup = false;
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (auto* group = dynamic_cast<ILayoutGroup*>(&component);
            group != nullptr && component.isActiveAndEnabled()) {
            group->PlaceChildren(parent);
            placedByGroup = true;
            // Only the first enabled group arranges the children; a second one on the same object
            // is not asked.
            break;
        }
    }
    Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        GameObject& child = transform.GetChild(i)->gameObject();
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (rect == nullptr || !child.activeInHierarchy()) {
            continue;
        }
        // Placing again here would overwrite the rectangles the group has just assigned.
        if (!placedByGroup) {
            rect->Place(parent.size(), parent.pivot());
        }
        LayoutChildren(*rect);
    }
}

void Canvas::Draw(RenderBackend& backend) {
    // Runs before the walk so that elements are drawn with this frame's rectangles.
    ForceLayout();
    Engine& engine = gameObject().scene().engine();
    if (sortingOrder != registeredOrder) {
        registeredOrder = sortingOrder;
        RenderWorld::Of(engine).SetOverlayOrder(overlay, sortingOrder);
    }
    const TextSize screen = backend.outputSize();
    UiDrawContext context{backend, RenderWorld::Of(engine).sprites(), scaleFactor(), screen.height, {}, 1,
                          {}};
    DrawTree(context, *rectTransform);
    backend.SetClip({});
}

// Draws an element and then its children, which therefore appear on top. The context is shared by
// the whole walk, so the values saved here must be put back before returning or they would leak
// into the next sibling.
void Canvas::DrawTree(UiDrawContext& context, RectTransform& element) {
    GameObject& object = element.gameObject();
    const UiAffine parentMap = context.toCanvas;
    const float parentAlpha = context.alpha;
    const ScreenRect parentClip = context.clip;

    context.toCanvas = &element == rectTransform ? UiAffine{} : parentMap.Then(UiAffine::Local(element));
    if (element.cullWhenOutsideClip && context.clip.w > 0) {
        // A long list draws only the rows in view; a turned row is left to draw, since its
        // upright bounds are not its rectangle.
        float rotation = 0;
        const ScreenRect bounds = context.LocalToScreen(element.rectMin(), element.size(), rotation);
        // Returning here drops the whole subtree, including children that reach beyond this
        // rectangle. Only the transform has changed so far, so it alone is restored.
        if (rotation == 0 && OutsideClip(bounds, context.clip)) {
            context.toCanvas = parentMap;
            return;
        }
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
        // Alphas multiply down the tree: 0.8 under a parent at 0.5 gives 0.4, while a group
        // ignoring its parents starts from 1 and stays at 0.8.
        context.alpha = (group->ignoreParentGroups ? 1.0f : context.alpha) * group->alpha;
    }
    // At zero alpha the children are not visited at all, so a nested group that ignores its
    // parents stays hidden too.
    if (context.alpha > 0) {
        for (int i = 0; i < object.componentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            // The cast below is unchecked and depends on this bit being set only by components
            // that derive from Graphic.
            if ((component.kinds() & kKindGraphic) != 0 && component.isActiveAndEnabled()) {
                static_cast<Graphic&>(component).DrawUi(context);
            }
        }
        // Applied after the element's own graphics, so the mask clips the children and not the
        // element itself. Intersecting with the inherited clip means a nested mask can only narrow
        // the area.
        if (const auto* mask = object.GetComponent<RectMask>();
            mask != nullptr && mask->isActiveAndEnabled()) {
            float rotation = 0;
            context.clip =
                Intersect(context.clip, context.LocalToScreen(element.rectMin(), element.size(), rotation));
            context.backend.SetClip(context.clip);
        }
        Transform& transform = object.transform();
        for (int i = 0; i < transform.childCount(); ++i) {
            GameObject& child = transform.GetChild(i)->gameObject();
            if (!child.activeInHierarchy()) {
                continue;
            }
            if (RectTransform* rect = child.GetComponent<RectTransform>()) {
                DrawTree(context, *rect);
            }
        }
    }
    // The backend is told only when the clip changed in this element, which spares a call for
    // elements without a mask.
    if (context.clip.w != parentClip.w || context.clip.x != parentClip.x || context.clip.y != parentClip.y ||
        context.clip.h != parentClip.h) {
        context.backend.SetClip(parentClip);
    }
    context.toCanvas = parentMap;
    context.alpha = parentAlpha;
    context.clip = parentClip;
}

} // namespace Platform
