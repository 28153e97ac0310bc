/*
 * Turns the frame's touches, mouse position and menu keys into calls on interface widgets. A press
 * is tested against the enabled canvases, and the handlers found for it are kept in a pointer slot
 * that later phases of the same finger work from until release empties it. Hover has a slot of its
 * own, and keys act on one selection shared by navigation and Confirm. Canvases, widgets and
 * handlers are held as plain pointers that are not owned, so they have to be taken out through the
 * Remove and Forget calls before they are destroyed.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// After the input service (which applies queued input at order 1000).
constexpr int kEventOrder = 2000;

// Climbs from the object towards the root and returns the first active component that implements
// Handler, so the nearest object wins. The canvas's own object is still searched before the climb
// stops. A null object gives null.
template <class Handler> Component* FindHandler(GameObject* object) {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr; t = t->parent()) {
        GameObject& current = t->gameObject();
        for (int i = 0; i < current.componentCount(); ++i) {
            Component& component = current.GetComponentAt(i);
            if (dynamic_cast<Handler*>(&component) != nullptr && component.isActiveAndEnabled()) {
                return &component;
            }
        }
        if (current.GetComponent<Canvas>() != nullptr) {
            break;
        }
    }
    return nullptr;
}

/// Depth-first from the last child (drawn last, so on top); masks clip, groups may let through.
Graphic* HitInTree(RectTransform& element, Vector2 point, bool blocks) {
    GameObject& object = element.gameObject();
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
        // A group that ignores its parents starts again from true, so it can take hits inside a
        // group that lets them through.
        blocks = (group->ignoreParentGroups ? true : blocks) && group->blocksRaycasts;
    }
    // A point outside the mask rules out the whole subtree, including children that reach beyond
    // the mask.
    if (const auto* mask = object.GetComponent<RectMask>();
        mask != nullptr && mask->isActiveAndEnabled() && !element.ContainsCanvasPoint(point)) {
        return nullptr;
    }
    Transform& transform = object.transform();
    for (int i = transform.childCount() - 1; i >= 0; --i) {
        if (RectTransform* child = transform.GetChild(i)->gameObject().GetComponent<RectTransform>()) {
            if (Graphic* hit = HitInTree(*child, point, blocks)) {
                return hit;
            }
        }
    }
    // Checked only after the children, because a nested group may have turned blocking back on for
    // them; here it excludes just this object's own graphics.
    if (!blocks) {
        return nullptr;
    }
    for (int i = object.componentCount() - 1; i >= 0; --i) {
        Component& component = object.GetComponentAt(i);
        auto* graphic = (component.kinds() & kKindGraphic) != 0 ? static_cast<Graphic*>(&component) : nullptr;
        if (graphic != nullptr && graphic->isActiveAndEnabled() && graphic->raycastTarget &&
            element.ContainsCanvasPoint(point)) {
            return graphic;
        }
    }
    return nullptr;
}

} // namespace

EventSystem::EventSystem(Engine& engine) : owner(engine) {
    callback = owner.AddFrameCallback(
        FramePhase::Input, [this] { ProcessInput(); }, kEventOrder);
}

// The callback captures this, so it must not outlive the object.
EventSystem::~EventSystem() {
    owner.RemoveFrameCallback(callback);
}

void EventSystem::AddCanvas(Canvas& canvas) {
    canvases.push_back(&canvas);
}

// Back reads the canvas behind each stored action, so the actions must go before the canvas does.
void EventSystem::ForgetCanvas(Canvas& canvas) {
    RemoveCanvas(canvas);
    std::erase_if(backActions, [&canvas](const BackAction& b) { return b.canvas == &canvas; });
}

// Presses that began on the canvas are dropped by resetting their slots. The slot is then
// inactive, so the rest of that touch is ignored until a new press begins.
void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases, &canvas);
    for (Pointer& pointer : pointers) {
        if (pointer.canvas == &canvas) {
            pointer = Pointer{};
        }
    }
}

void EventSystem::AddSelectable(Selectable& selectable) {
    selectableList.push_back(&selectable);
}

void EventSystem::RemoveSelectable(Selectable& selectable) {
    std::erase(selectableList, &selectable);
    if (selection == &selectable) {
        selection = nullptr;
    }
    Forget(selectable);
}

// Clears only the roles this handler held; the slot stays active and its other targets keep
// working. Losing the drag target also ends the drag, and no click follows on release because
// starting the drag had already cleared the click target.
void EventSystem::Forget(const Component& handler) {
    for (Pointer* pointer : {&hover}) {
        if (pointer->hovered == &handler) {
            pointer->hovered = nullptr;
        }
    }
    for (Pointer& pointer : pointers) {
        if (pointer.pressed == &handler) {
            pointer.pressed = nullptr;
        }
        if (pointer.clickTarget == &handler) {
            pointer.clickTarget = nullptr;
        }
        if (pointer.dragTarget == &handler) {
            pointer.dragTarget = nullptr;
            pointer.dragging = false;
        }
        if (pointer.hovered == &handler) {
            pointer.hovered = nullptr;
        }
    }
}

void EventSystem::SetSelected(Selectable* selectable) {
    selection = selectable;
}

// Keeps at most one action per canvas: a new one replaces the old, and an empty function just
// removes it.
void EventSystem::SetBackAction(Canvas& canvas, std::function<void()> action) {
    std::erase_if(backActions, [&canvas](const BackAction& b) { return b.canvas == &canvas; });
    if (action) {
        backActions.push_back({&canvas, std::move(action)});
    }
}

bool EventSystem::Back() {
    const BackAction* best = nullptr;
    for (const BackAction& back : backActions) {
        if (back.canvas->isActiveAndEnabled() &&
            (best == nullptr || back.canvas->sortingOrder >= best->canvas->sortingOrder)) {
            best = &back;
        }
    }
    if (best == nullptr) {
        return false;
    }
    // Runs a copy, because the action may set or remove back actions and so destroy the stored
    // function while it is running.
    const std::function<void()> action = best->action;
    action();
    return true;
}

EventSystem::Hit EventSystem::Raycast(Vector2 screen) {
    // Top-most first: higher sorting order, then the canvas enabled later.
    // Insertion sort into a kept buffer: raycasts run every frame and must not allocate.
    raycastOrder.assign(canvases.begin(), canvases.end());
    // Sorts by descending order, so 0, 10, 5 becomes 10, 5, 0.
    for (std::size_t i = 1; i < raycastOrder.size(); ++i) {
        for (std::size_t j = i; j > 0 && raycastOrder[j - 1]->sortingOrder < raycastOrder[j]->sortingOrder;
             --j) {
            std::swap(raycastOrder[j - 1], raycastOrder[j]);
        }
    }
    for (Canvas* canvas : raycastOrder) {
        if (!canvas->raycasterEnabled || !canvas->isActiveAndEnabled()) {
            continue;
        }
        // Hit tests read the laid-out rectangles, so pending layout changes have to be applied
        // first.
        canvas->ForceLayout();
        const Vector2 point = canvas->ScreenToCanvas(screen);
        if (Graphic* graphic = HitInTree(canvas->rect(), point, true)) {
            Hit hit;
            hit.graphic = graphic;
            hit.canvas = canvas;
            hit.canvasPoint = point;
            // A locked graphic is still returned as a hit, which keeps the press from reaching a
            // canvas below it.
            hit.interactable = CanvasGroup::Of(graphic->gameObject()).interactable;
            return hit;
        }
    }
    return {};
}

Canvas* EventSystem::TopCanvas() const {
    Canvas* top = nullptr;
    for (Canvas* canvas : canvases) {
        if (canvas->isActiveAndEnabled() && canvas->raycasterEnabled &&
            (top == nullptr || canvas->sortingOrder >= top->sortingOrder)) {
            top = canvas;
        }
    }
    return top;
}

// Finds the finger's active slot, else resets an idle one, else adds one. A new slot stays
// inactive until a press begins, so a move or release without a press has no effect. Adding a slot
// can move the others, so the reference must not be kept across calls.
EventSystem::Pointer& EventSystem::PointerFor(int fingerId) {
    for (Pointer& pointer : pointers) {
        if (pointer.active && pointer.fingerId == fingerId) {
            return pointer;
        }
    }
    for (Pointer& pointer : pointers) {
        if (!pointer.active) {
            pointer = Pointer{};
            pointer.fingerId = fingerId;
            return pointer;
        }
    }
    pointers.push_back(Pointer{});
    pointers.back().fingerId = fingerId;
    return pointers.back();
}

void EventSystem::ProcessInput() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.source == TouchSource::Action) {
            continue;
        }
        HandleTouch(touch.fingerId, static_cast<int>(touch.phase), touch.position);
    }
    UpdateHover(Input::mousePosition());

    // One chain, so at most one step is taken per frame. Confirm comes after it and therefore
    // submits the newly selected widget when both arrive together.
    if (Input::GetActionDown(Action::MenuUp)) {
        Navigate(0, 1);
    } else if (Input::GetActionDown(Action::MenuDown)) {
        Navigate(0, -1);
    } else if (Input::GetActionDown(Action::MenuLeft)) {
        Navigate(-1, 0);
    } else if (Input::GetActionDown(Action::MenuRight)) {
        Navigate(1, 0);
    }
    if (Input::GetActionDown(Action::Confirm) && selection != nullptr && selection->navigable &&
        selection->IsInteractable()) {
        selection->OnSubmit();
    }
    // While text is typed, Escape belongs to the input field (it cancels the edit).
    if (Input::GetActionDown(Action::Back) && !Input::isTextInputActive()) {
        Back();
    }
}

// Handles one phase of one touch. Handlers may switch widgets off while they run, so targets are
// read again from the slot after each call: Forget may have cleared them, and the cast of a null
// target simply skips the call.
void EventSystem::HandleTouch(int fingerId, int phase, Vector2 screen) {
    const auto touchPhase = static_cast<TouchPhase>(phase);
    Pointer& pointer = PointerFor(fingerId);
    PointerEventData data;
    data.fingerId = fingerId;

    if (touchPhase == TouchPhase::Began) {
        const Hit hit = Raycast(screen);
        pointer.active = true;
        pointer.canvas = hit.canvas;
        pointer.dragging = false;
        pointer.pressPosition = hit.canvasPoint;
        pointer.lastPosition = hit.canvasPoint;
        if (!hit || !hit.interactable) {
            // Nothing there, or a locked group took it: the press goes nowhere.
            pointer.pressed = pointer.clickTarget = pointer.dragTarget = nullptr;
            return;
        }
        GameObject* object = &hit.graphic->gameObject();
        // The three roles are looked up separately, so a button can take the press and click while
        // a scrolling list above it takes the drag.
        pointer.pressed = FindHandler<IPointerDownHandler>(object);
        pointer.clickTarget = FindHandler<IPointerClickHandler>(object);
        pointer.dragTarget = FindHandler<IDragHandler>(object);
        data.position = data.pressPosition = hit.canvasPoint;
        data.canvas = hit.canvas;
        data.pressed = pointer.pressed != nullptr ? &pointer.pressed->gameObject() : object;
        if (auto* down = dynamic_cast<IPointerDownHandler*>(pointer.pressed)) {
            down->OnPointerDown(data);
        }
        if (auto* potential = dynamic_cast<IInitializePotentialDragHandler*>(pointer.dragTarget)) {
            potential->OnInitializePotentialDrag(data);
        }
        return;
    }
    if (!pointer.active) {
        return;
    }
    // A press that hit nothing has no canvas and keeps raw pixels; it has no targets either, so no
    // handler sees them.
    const Vector2 point = pointer.canvas != nullptr ? pointer.canvas->ScreenToCanvas(screen) : screen;
    data.position = point;
    data.pressPosition = pointer.pressPosition;
    data.delta = point - pointer.lastPosition;
    data.canvas = pointer.canvas;
    data.pressed = pointer.pressed != nullptr ? &pointer.pressed->gameObject() : nullptr;
    pointer.lastPosition = point;

    if (touchPhase == TouchPhase::Moved || touchPhase == TouchPhase::Stationary) {
        // Distance is measured from the press, not from the last position, so slow movement adds
        // up. With a threshold of 12, an offset of (9, 9), about 12.7, starts a drag, while (8,
        // 8), about 11.3, does not.
        if (!pointer.dragging && pointer.dragTarget != nullptr &&
            Vector2::Distance(point, pointer.pressPosition) >= dragThreshold) {
            pointer.dragging = true;
            data.dragging = true;
            // A drag cancels the press: the button under the finger of a scrolling list stays unclicked.
            if (auto* up = dynamic_cast<IPointerUpHandler*>(pointer.pressed)) {
                up->OnPointerUp(data);
            }
            pointer.pressed = nullptr;
            pointer.clickTarget = nullptr;
            data.pressed = nullptr;
            if (auto* drag = dynamic_cast<IDragHandler*>(pointer.dragTarget)) {
                drag->OnBeginDrag(data);
            }
        }
        // The move that starts a drag also delivers its first OnDrag, right after OnBeginDrag.
        if (pointer.dragging && touchPhase == TouchPhase::Moved) {
            data.dragging = true;
            if (auto* drag = dynamic_cast<IDragHandler*>(pointer.dragTarget)) {
                drag->OnDrag(data);
            }
        }
        return;
    }
    // Ended or canceled.
    if (auto* up = dynamic_cast<IPointerUpHandler*>(pointer.pressed)) {
        up->OnPointerUp(data);
    }
    if (pointer.dragging) {
        data.dragging = true;
        if (auto* drag = dynamic_cast<IDragHandler*>(pointer.dragTarget)) {
            drag->OnEndDrag(data);
        }
    } else if (touchPhase == TouchPhase::Ended && pointer.clickTarget != nullptr) {
        // A click needs the release over the same widget.
        const Hit hit = Raycast(screen);
        // Compares handlers rather than graphics, so press and release may land on different
        // children of one button. A canceled touch never gets here.
        if (hit && hit.interactable &&
            FindHandler<IPointerClickHandler>(&hit.graphic->gameObject()) == pointer.clickTarget) {
            if (auto* click = dynamic_cast<IPointerClickHandler*>(pointer.clickTarget)) {
                click->OnPointerClick(data);
            }
        }
    }
    pointer = Pointer{};
}

void EventSystem::UpdateHover(Vector2 screen) {
    const Hit hit = Raycast(screen);
    Component* target =
        hit && hit.interactable ? FindHandler<IPointerEnterHandler>(&hit.graphic->gameObject()) : nullptr;
    if (target == hover.hovered) {
        return;
    }
    PointerEventData data;
    data.position = hit.canvasPoint;
    data.canvas = hit.canvas;
    if (auto* leaving = dynamic_cast<IPointerEnterHandler*>(hover.hovered)) {
        leaving->OnPointerExit(data);
    }
    // Stored before the enter call, so that a Forget made inside that call can still clear it.
    hover.hovered = target;
    if (auto* entering = dynamic_cast<IPointerEnterHandler*>(target)) {
        entering->OnPointerEnter(data);
    }
}

void EventSystem::Navigate(int dx, int dy) {
    Canvas* top = TopCanvas();
    // Accepts widgets that can be used now and belong to the top canvas; with no top canvas, the
    // canvas is not checked.
    auto onTop = [top](const Selectable* s) {
        return s->navigable && s->IsInteractable() && s->gameObject().activeInHierarchy() &&
               (top == nullptr || s->gameObject().GetComponentInParent<Canvas>() == top);
    };
    auto centre = [](const Selectable* s) {
        const RectTransform* rect = s->gameObject().GetComponent<RectTransform>();
        if (rect == nullptr) {
            return Vector2{};
        }
        Vector2 corners[4];
        rect->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    };
    if (selection == nullptr || !onTop(selection)) {
        // Nothing selected yet: start at the top-left-most widget of the top screen.
        Selectable* first = nullptr;
        // Centres within 1 unit in height count as one row, where the smaller x wins: (10, 200.5)
        // replaces (50, 200). The first key press only selects and does not move further.
        for (Selectable* s : selectableList) {
            if (onTop(s) &&
                (first == nullptr || centre(s).y > centre(first).y + 1 ||
                 (std::fabs(centre(s).y - centre(first).y) <= 1 && centre(s).x < centre(first).x))) {
                first = s;
            }
        }
        selection = first;
        return;
    }
    const Vector2 from = centre(selection);
    const Vector2 direction{static_cast<float>(dx), static_cast<float>(dy)};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : selectableList) {
        if (s == selection || !onTop(s)) {
            continue;
        }
        const Vector2 offset = centre(s) - from;
        const float along = Vector2::Dot(offset, direction);
        // Skips widgets that lie behind, or no more than 1 unit ahead.
        if (along <= 1) {
            continue;
        }
        // Straight ahead wins over nearer but sideways.
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        // Moving right, a widget at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 *
        // 30 = 120, so the farther one in line is chosen.
        const float score = along + across * 2;
        if (best == nullptr || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    // With nothing ahead the selection stays put; it does not wrap round.
    if (best != nullptr) {
        selection = best;
    }
}

} // namespace Platform
