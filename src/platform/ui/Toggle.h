#pragma once

#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace Platform {

class Graphic;
class ToggleGroup;

/// An on/off switch: a click or Confirm while selected flips it (when interactable). `graphic`
/// (the check mark) is enabled while it is on and disabled while it is off, from each change and
/// each frame's Update. In a group, turning
/// one on turns the others off, and the last one on stays on unless the group allows none.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;

    void OnEnable() override;
    void Update() override;

    bool isOn() const { return on; }
    /// Calls `onValueChanged` when the state really changes (a group may refuse to switch off).
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    /// Joins `toggleGroup` (nullptr: leaves its group). Joining while on turns the group's other
    /// toggles off.
    void SetGroup(ToggleGroup* toggleGroup);
    ToggleGroup* group() const { return owner; }

    Graphic* graphic = nullptr;
    std::function<void(bool)> onValueChanged;

    void OnPointerClick(const PointerEventData& data) override;
    void OnSubmit() override;

private:
    friend class ToggleGroup;

    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool on = false;
    ToggleGroup* owner = nullptr;
};

/// Keeps at most one of its toggles on (those enabled and active). With `allowSwitchOff` off,
/// the one that is on cannot be switched off by itself, and when the group starts with none on
/// its first toggle is turned on. Toggles join with `Toggle::SetGroup`; the group and its toggles
/// may be destroyed in any order.
class ToggleGroup : public Component {
public:
    ~ToggleGroup() override;

    void Start() override;

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    /// The first enabled toggle that is on, or nullptr.
    Toggle* ActiveToggle() const;
    /// Turns every toggle off, the rule about the last one notwithstanding.
    void SetAllTogglesOff(bool notify = true);
    /// Every toggle that joined, in the order they joined.
    const std::vector<Toggle*>& toggles() const { return members; }

private:
    friend class Toggle;

    /// `toggle` was turned on: the others go off.
    void NotifyToggleOn(Toggle& toggle, bool notify);
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);

    std::vector<Toggle*> members;
};

} // namespace Platform
