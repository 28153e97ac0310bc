#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Engine.h"
#include "platform/ui/PointerEvents.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

class Canvas;
class Graphic;
class Selectable;
class Component;

/// Routes pointers and keys to the interface. Each frame, after input: a pointer press goes to
/// the top-most raycast target of the top-most canvas whose raycaster is on (skipping widgets
/// in groups that block no raycasts and those clipped away by a mask); a non-interactable group
/// swallows it. Release on the same widget without a drag is a click. Menu actions move the
/// selection between selectables, Confirm presses the selected one, Back runs the top-most
/// canvas's back action. Held thrust/fire touches from keys are not pointers.
class EventSystem : public EngineService {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    static EventSystem& Of(Engine& engine) { return engine.Service<EventSystem>(); }

    struct Hit {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        Vector2 canvasPoint;
        /// False when a non-interactable canvas group took the hit.
        bool interactable = true;
        explicit operator bool() const { return graphic != nullptr; }
    };
    /// What a pointer at `screen` (pixels, origin bottom left) would hit now.
    Hit Raycast(Vector2 screen);

    Selectable* selected() const { return selection; }
    void SetSelected(Selectable* selectable);
    /// Runs the back action of the top-most active canvas that has one; false when none.
    bool Back();
    /// A canvas's answer to Back (Escape, controller B), while the canvas is switched on; kept
    /// while it is off, removed with the canvas's object.
    void SetBackAction(Canvas& canvas, std::function<void()> action);

    /// Movement in reference pixels before a press becomes a drag.
    float dragThreshold = 12;

    // Registration by the widgets themselves.
    /// A canvas switched on takes part in input; switched off it leaves it, and keeps its back
    /// action for when it comes back. `ForgetCanvas` (the canvas's end) drops the action too.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void ForgetCanvas(Canvas& canvas);
    void AddSelectable(Selectable& selectable);
    void RemoveSelectable(Selectable& selectable);
    /// Drops every reference to `handler` (a widget switched off mid-press).
    void Forget(const Component& handler);
    const std::vector<Selectable*>& selectables() const { return selectableList; }

    /// Moves the selection one step in a direction (x, y: -1, 0 or 1), as the arrows do.
    void Navigate(int dx, int dy);

private:
    struct Pointer {
        int fingerId = -1;
        Component* pressed = nullptr;
        Component* clickTarget = nullptr;
        Component* dragTarget = nullptr;
        Component* hovered = nullptr;
        Vector2 pressPosition;
        Vector2 lastPosition;
        Canvas* canvas = nullptr;
        bool dragging = false;
        bool active = false;
    };

    void ProcessInput();
    void HandleTouch(int fingerId, int phase, Vector2 screen);
    void UpdateHover(Vector2 screen);
    Pointer& PointerFor(int fingerId);
    Canvas* TopCanvas() const;

    Engine& owner;
    std::uint32_t callback = 0;
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> raycastOrder;
    std::vector<Selectable*> selectableList;
    Selectable* selection = nullptr;
    std::vector<Pointer> pointers;
    Pointer hover;
    struct BackAction {
        Canvas* canvas;
        std::function<void()> action;
    };
    std::vector<BackAction> backActions;
};

} // namespace Platform
