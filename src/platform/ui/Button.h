#pragma once

#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace Platform {

/// A pressable widget: a click (down and up on it, no drag) or Confirm while it is selected runs
/// its listeners, in the order added, when it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    using Action = std::function<void()>;

    void AddListener(Action action) { listeners.push_back(std::move(action)); }
    void RemoveAllListeners() { listeners.clear(); }
    /// Runs the listeners as a click would (when interactable).
    void Press();

    void OnPointerClick(const PointerEventData& data) override;
    void OnSubmit() override { Press(); }

private:
    std::vector<Action> listeners;
};

} // namespace Platform
