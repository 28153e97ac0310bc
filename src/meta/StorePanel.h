#pragma once

#include "platform/scene/Component.h"

#include <string_view>

namespace Platform {
class Text;
}

namespace QuorvexAstronaut::NS_Core {

/// The gem store's panel: its three buy buttons, each carrying one pack's product id. A press
/// sends the button's analytics event here; the purchase itself is run by the store.
class StorePanel : public Platform::Component {
public:
    /// The analytics event of each buy button, by number; other numbers send nothing.
    static constexpr std::string_view kButtonEvents[] = {"Store_Buy_First_Gems", "Store_Buy_Second_Gems",
                                                         "Store_Buy_Third_Gems"};

    void OnClickBuyGemsButton(int buttonNum);
    virtual void BuyButtonAnalytics(int buttonNum);
};

/// The store over the continue screen: it also shows the gem balance, as it is when enabled.
class StorePanelInGame : public StorePanel {
public:
    void OnEnable() override;
    /// `gemAmount` shows the run controller's gem balance.
    void UpdateGemAmount();

    Platform::Text* gemAmount = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
