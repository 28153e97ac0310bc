#pragma once

#include "platform/services/Purchases.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

/// Headless store, steered by a test: a purchase waits until `Complete` or `Fail` ends it, or
/// ends at once as `completeAtOnce` / `failAtOnce` say. Receipts are signed with `key` (the test
/// store's by default), so the backend credits them as it credits the desktop's.
class ScriptedPurchases final : public PurchaseService {
public:
    void Purchase(std::string_view productId, PurchaseListener listener) override {
        requested.emplace_back(productId);
        pendingProduct = productId;
        pending = std::move(listener);
        if (completeAtOnce) {
            Complete();
        } else if (failAtOnce) {
            Fail(*failAtOnce);
        }
    }

    bool IsAsking() const {
        return static_cast<bool>(pending.onComplete) || static_cast<bool>(pending.onFailed);
    }
    /// Completes the purchase waiting with a freshly signed receipt, which is answered; nothing
    /// when none waits.
    PurchaseReceipt Complete() {
        if (!IsAsking()) {
            return {};
        }
        PurchaseListener listener = std::exchange(pending, {});
        PurchaseReceipt receipt = SignTestReceipt(key, pendingProduct);
        receipts.push_back(receipt);
        if (listener.onComplete) {
            listener.onComplete(receipt);
        }
        return receipt;
    }
    /// The purchase waiting fails for `reason`; nothing when none waits.
    void Fail(PurchaseFailureReason reason) {
        PurchaseListener listener = std::exchange(pending, {});
        if (listener.onFailed) {
            listener.onFailed(pendingProduct, reason);
        }
    }

    std::string key = std::string(kDefaultTestStoreKey);
    bool completeAtOnce = false;
    std::optional<PurchaseFailureReason> failAtOnce;

    std::vector<std::string> requested;
    std::vector<PurchaseReceipt> receipts;

private:
    std::string pendingProduct;
    PurchaseListener pending;
};

} // namespace Platform
