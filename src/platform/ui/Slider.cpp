/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * input becomes a fraction of the slider's length, then a value. It and the public setters all end
 * in Set, which constrains, stores, redraws and notifies in that order. Update redraws each frame
 * too, so range changes that leave the value alone still show.
 */
#include "platform/ui/Slider.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(low, high, current);
}

void Slider::SetNormalizedValue(float value) {
    // In a range of 10..20, 0.25 gives 12.5, which whole numbers then round to 13.
    SetValue(Mathf::LerpUnclamped(low, high, Mathf::Clamp01(value)));
}

void Slider::SetMinValue(float value) {
    low = value;
    // Setting the current value again pulls it into the new range. If it already fits, Set returns
    // early and the visuals follow in the next Update.
    SetValue(current);
}

void Slider::SetMaxValue(float value) {
    high = value;
    SetValue(current);
}

void Slider::SetWholeNumbers(bool value) {
    whole = value;
    SetValue(current);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnBeginDrag(const PointerEventData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(const PointerEventData& data) {
    SetFromPointer(data);
}

float Slider::Constrain(float value) const {
    // The bounds are sorted first because std::clamp needs the lower one first, and a reversed
    // range such as 10..0 is allowed.
    value = std::clamp(value, std::min(low, high), std::max(low, high));
    return whole ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    // Stopping on an equal value also ends the chain when a callback sets the same value back.
    if (constrained == current) {
        return;
    }
    current = constrained;
    UpdateVisuals();
    if (notify) {
        // By now the value and visuals are up to date for the callback to read. The copy lets it
        // replace onValueChanged while it runs.
        const auto callback = onValueChanged;
        if (callback) {
            callback(current);
        }
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    RectTransform* rect = gameObject().GetComponent<RectTransform>();
    // Checked on each event, so a drag already under way stops having effect once the slider is
    // switched off.
    if (rect == nullptr || !IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    const int axis = direction == Direction::LeftToRight ? 0 : 1;
    const float length = axis == 0 ? rect->size().x : rect->size().y;
    if (length <= 0) {
        return;
    }
    const Vector2 local = rect->CanvasToLocal(data.position);
    // Measured from the rectangle's low edge, not its pivot: in a width of 200 starting at -100, a
    // pointer at -50 is 50 along, or 0.25. Places outside the rectangle are clamped by
    // SetNormalizedValue.
    const float along = axis == 0 ? local.x - rect->rectMin().x : local.y - rect->rectMin().y;
    SetNormalizedValue(along / length);
}

void Slider::UpdateVisuals() {
    const float amount = normalizedValue();
    const bool across = direction == Direction::LeftToRight;
    // Anchor setters always mark the layout: only touch them when they really change.
    if (fillRect != nullptr) {
        // Starting from the present anchors keeps those of the other axis as they were laid out.
        Vector2 min = fillRect->anchorMin();
        Vector2 max = fillRect->anchorMax();
        (across ? min.x : min.y) = 0;
        (across ? max.x : max.y) = amount;
        if (min != fillRect->anchorMin() || max != fillRect->anchorMax()) {
            fillRect->SetAnchors(min, max);
        }
    }
    if (handleRect != nullptr) {
        // Both anchors on the slider's axis get the same value, so the handle moves without being
        // stretched.
        Vector2 min = handleRect->anchorMin();
        Vector2 max = handleRect->anchorMax();
        (across ? min.x : min.y) = amount;
        (across ? max.x : max.y) = amount;
        if (min != handleRect->anchorMin() || max != handleRect->anchorMax()) {
            handleRect->SetAnchors(min, max);
        }
    }
}

} // namespace Platform
