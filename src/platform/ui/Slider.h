#pragma once

#include "platform/ui/Selectable.h"

#include <functional>

namespace Platform {

class RectTransform;

/// A value between `minValue` and `maxValue` (0..1 unless set) chosen by pressing or dragging
/// along the slider's own rectangle: the pointer's place across it is the value. The fill
/// rectangle stretches from the start to the value (its anchors on the slider's axis: 0 and the
/// normalised value); the handle's anchors sit at the value. Both are usually children of the
/// slider, laid out by their anchors; they are updated when the value changes and each frame
/// while their anchors differ (so rectangles assigned later follow too).
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, BottomToTop };

    void OnEnable() override;
    void Update() override;

    float value() const { return current; }
    /// Clamped to the range (and rounded with `wholeNumbers`); calls `onValueChanged` when the
    /// value really changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// 0 at `minValue`, 1 at `maxValue`.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    float minValue() const { return low; }
    float maxValue() const { return high; }
    /// A reversed range (min above max) runs the other way. A value left outside the new range
    /// moves into it and calls `onValueChanged`.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);

    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    std::function<void(float)> onValueChanged;

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData&) override {}

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(const PointerEventData& data);
    void UpdateVisuals();

    float current = 0;
    float low = 0;
    float high = 1;
    bool whole = false;
};

} // namespace Platform
