#pragma once

#include "platform/math/Vector.h"

namespace Platform {

class Canvas;
class GameObject;

/// One pointer (finger or mouse) as the interface sees it. Positions are in the reference
/// pixels of the canvas that was hit (y up).
struct PointerEventData {
    int fingerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    /// Movement since the last event, reference pixels.
    Vector2 delta;
    Canvas* canvas = nullptr;
    /// The object that took the press (the handler's object).
    GameObject* pressed = nullptr;
    bool dragging = false;
};

/// Widgets implement the events they want; the event system finds the handler on the hit
/// graphic's object or the nearest one above it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
/// Down and up on the same widget, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
/// Told of every press that may become its drag, even when a widget above it takes the press
/// itself (a tap on a row of a flung list stops the list).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) = 0;
};

/// A drag starts once the pointer has moved past the drag threshold while pressed.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

} // namespace Platform
