#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

class Graphic;

/// Base of the widgets a player presses or moves between with keys and a controller: tints its
/// target graphic by state (normal, highlighted when hovered or selected, pressed, disabled) and
/// takes part in navigation. It is not interactable when `interactable` is off or a canvas group
/// above it says so.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler {
public:
    struct Colors {
        Color normal{1, 1, 1, 1};
        // Tints multiply and cannot brighten past the picture: themes show hover and keyboard
        // focus by other means (scale, a focus mark), so these default to no change.
        Color highlighted{1, 1, 1, 1};
        Color pressed{0.72f, 0.72f, 0.72f, 1};
        Color selected{1, 1, 1, 1};
        Color disabled{0.6f, 0.6f, 0.6f, 0.55f};
    };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool interactable() const { return isInteractable; }
    void SetInteractable(bool value);
    /// Whether keys and controllers may move the selection here. Buttons of a screen that is
    /// played with those same keys (the run's power-up buttons) switch it off.
    bool navigable = true;
    /// Interactable and every canvas group above lets it be.
    bool IsInteractable() const;
    State state() const;

    /// Keyboard and controller: Confirm pressed while this is selected.
    virtual void OnSubmit() {}
    void Select();
    bool isSelected() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    Graphic* targetGraphic = nullptr;
    Colors colors;

private:
    void ApplyTint();

    bool isInteractable = true;
    bool pressed = false;
    bool hovered = false;
};

} // namespace Platform
