/*
 * Turns a purchase into a dialog question and reports the outcome through the listener. The asking
 * flag admits one purchase at a time: it is set before the dialog appears and cleared by its
 * answer or by attaching a presenter.
 */
#include "platform/services/desktop/TestStore.h"

#include "platform/log/Log.h"

#include <utility>

namespace Platform {

TestStore::TestStore(std::string signingKey) : key(std::move(signingKey)) {}

void TestStore::Purchase(std::string_view productId, PurchaseListener listener) {
    auto fail = [&listener, productId](PurchaseFailureReason reason) {
        if (listener.onFailed) {
            listener.onFailed(productId, reason);
        }
    };
    if (dialog == nullptr) {
        fail(PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (asking) {
        fail(PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    asking = true;
    Log::Info("test store: asking to buy " + std::string(productId));
    // The product id and listener are copied, since the answer may come after this call has
    // returned.
    dialog->Present(productId, [this, product = std::string(productId), listener](bool confirmed) {
        // Cleared before any listener runs, so a listener may start another purchase straight
        // away.
        asking = false;
        if (!confirmed) {
            if (listener.onFailed) {
                listener.onFailed(product, PurchaseFailureReason::UserCancelled);
            }
            return;
        }
        const PurchaseReceipt receipt = SignTestReceipt(key, product);
        Log::Info("test store: bought " + product + ", receipt " + receipt.receiptId);
        if (listener.onComplete) {
            listener.onComplete(receipt);
        }
    });
}

void TestStore::AttachPresenter(PurchasePresenter* presenter) {
    dialog = presenter;
    // A dialog taken away while it asked never answers: the next purchase may ask again.
    asking = false;
}

} // namespace Platform
