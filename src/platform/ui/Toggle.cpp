/*
 * Keeps an on/off state, mirrors it to a graphic and lets a group hold its members to one on at a
 * time. State changes go through Toggle::Set, which checks the group's rule, stores the state, has
 * the group switch the others off and then calls the listener. Toggle and group point at each
 * other, so each destructor clears the other side's pointer.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform {

namespace {
bool Counts(const Component& component) {
    return component.isActiveAndEnabled();
}
} // namespace

Toggle::~Toggle() {
    if (owner != nullptr) {
        owner->Remove(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
    // While disabled, this toggle could be on beside another one. Coming back, it wins and the
    // others go off.
    if (on && owner != nullptr && Counts(*owner)) {
        owner->NotifyToggleOn(*this, true);
    }
}

void Toggle::Update() {
    Selectable::Update();
    UpdateGraphic();
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::SetGroup(ToggleGroup* toggleGroup) {
    if (toggleGroup == owner) {
        return;
    }
    if (owner != nullptr) {
        owner->Remove(*this);
    }
    owner = toggleGroup;
    if (owner == nullptr) {
        return;
    }
    owner->Add(*this);
    if (on && Counts(*this) && Counts(*owner)) {
        owner->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable() && isActiveAndEnabled()) {
        SetIsOn(!on);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (value == on) {
        return;
    }
    const bool grouped = owner != nullptr && Counts(*owner) && Counts(*this);
    // Switching off is refused unless another enabled, active member is on.
    if (!value && grouped && !owner->allowSwitchOff) {
        const std::vector<Toggle*>& others = owner->toggles();
        const bool anotherOn = std::any_of(others.begin(), others.end(), [this](const Toggle* t) {
            return t != this && t->on && Counts(*t);
        });
        if (!anotherOn) {
            return;
        }
    }
    // Stored before the group is told: the toggles it then switches off look for another one that
    // is on, and must find this one, or they would refuse.
    on = value;
    UpdateGraphic();
    if (on && grouped) {
        owner->NotifyToggleOn(*this, notify);
    }
    if (notify) {
        // Calling a copy lets the listener replace onValueChanged while it runs.
        const auto callback = onValueChanged;
        if (callback) {
            callback(on);
        }
    }
}

void Toggle::UpdateGraphic() {
    if (graphic != nullptr && graphic->enabled() != on) {
        graphic->SetEnabled(on);
    }
}

ToggleGroup::~ToggleGroup() {
    // Without this, a toggle that outlives the group would call Remove on a destroyed object.
    for (Toggle* toggle : members) {
        toggle->owner = nullptr;
    }
}

void ToggleGroup::Start() {
    if (allowSwitchOff || AnyTogglesOn()) {
        return;
    }
    // Disabled or inactive members are passed over; if none qualifies, the group starts with
    // nothing on.
    for (Toggle* toggle : members) {
        if (Counts(*toggle)) {
            toggle->SetIsOn(true);
            return;
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : members) {
        if (toggle->on && Counts(*toggle)) {
            return toggle;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Lifts the rule for the duration of the loop, since Set would otherwise refuse to switch the
    // last one off.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    // A listener may regroup toggles: walk a copy.
    const std::vector<Toggle*> running = members;
    for (Toggle* toggle : running) {
        toggle->Set(false, notify);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    const std::vector<Toggle*> running = members;
    for (Toggle* other : running) {
        if (other != &toggle && other->on &&
            std::find(members.begin(), members.end(), other) != members.end()) {
            other->Set(false, notify);
        }
    }
}

void ToggleGroup::Add(Toggle& toggle) {
    if (std::find(members.begin(), members.end(), &toggle) == members.end()) {
        members.push_back(&toggle);
    }
}

void ToggleGroup::Remove(Toggle& toggle) {
    std::erase(members, &toggle);
}

} // namespace Platform
