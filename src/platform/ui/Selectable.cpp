/*
 * Works out one state from the interactable, pressed, hovered and selected conditions and writes
 * that state's colour to the target graphic. Pointer handlers change a flag and repaint at once.
 * Update repaints each frame as well, which picks up changes made elsewhere, such as a canvas
 * group switching off or the selection moving on. Enabling registers the widget with the event
 * system and disabling removes it.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Selectable::Awake() {
    if (targetGraphic == nullptr) {
        targetGraphic = gameObject().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    EventSystem::Of(gameObject().scene().engine()).AddSelectable(*this);
    ApplyTint();
}

void Selectable::OnDisable() {
    // Cleared so the widget does not come back looking pressed or hovered when it is enabled
    // again.
    pressed = false;
    hovered = false;
    if (auto* events = gameObject().scene().engine().FindService<EventSystem>()) {
        events->RemoveSelectable(*this);
    }
    ApplyTint();
}

void Selectable::Update() { ApplyTint(); }

void Selectable::SetInteractable(bool value) {
    isInteractable = value;
    if (!value) {
        // A press does not survive switching off, but hovered does, so the highlight returns if
        // the pointer is still there.
        pressed = false;
    }
    ApplyTint();
}

bool Selectable::IsInteractable() const { return isInteractable && CanvasGroup::Of(gameObject()).interactable; }

bool Selectable::isSelected() const {
    auto* events = gameObject().scene().engine().FindService<EventSystem>();
    return events != nullptr && events->selected() == this;
}

void Selectable::Select() { EventSystem::Of(gameObject().scene().engine()).SetSelected(this); }

// The order of the tests is the priority: a hovered widget under a press shows Pressed, and a
// selected one under the pointer shows Highlighted.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (pressed) {
        return State::Pressed;
    }
    if (hovered) {
        return State::Highlighted;
    }
    return isSelected() ? State::Selected : State::Normal;
}

void Selectable::ApplyTint() {
    if (targetGraphic == nullptr) {
        return;
    }
    switch (state()) {
    case State::Normal:
        targetGraphic->tint = colors.normal;
        break;
    case State::Highlighted:
        targetGraphic->tint = colors.highlighted;
        break;
    case State::Pressed:
        targetGraphic->tint = colors.pressed;
        break;
    case State::Selected:
        targetGraphic->tint = colors.selected;
        break;
    case State::Disabled:
        targetGraphic->tint = colors.disabled;
        break;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) {
        pressed = true;
        ApplyTint();
    }
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Not tied to being interactable: a widget switched off by its canvas group during a press
    // must still be released.
    pressed = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    hovered = false;
    ApplyTint();
}

} // namespace Platform
