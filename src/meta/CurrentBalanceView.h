#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Text;
}

namespace QuorvexAstronaut::NS_Core {

/// The home screen's balances: best distance, stars and gems, from the run controller's running
/// totals. A field left empty is not shown. Refreshed each time the view is shown.
class CurrentBalanceView : public Platform::Component {
public:
    void OnEnable() override;

    /// Best distance with one decimal, every star collected, the gem balance; nothing without a
    /// run controller.
    virtual void UpdateBalanceView();

    Platform::Text* Gems() const { return gems; }
    Platform::Text* Stars() const { return stars; }
    Platform::Text* Meters() const { return meters; }

    Platform::Text* meters = nullptr;
    Platform::Text* stars = nullptr;
    Platform::Text* gems = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
