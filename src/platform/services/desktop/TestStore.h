#pragma once

#include "platform/services/Purchases.h"

#include <string>

namespace Platform {

/// The desktop's store: a test store without money. A purchase shows the game's purchase dialog
/// (its presenter); confirmed, it completes with a receipt signed with the test store key, and
/// cancelled, it fails as UserCancelled. Without a dialog attached every purchase fails as
/// PurchasingUnavailable; a second purchase while one is asked fails as ExistingPurchasePending.
class TestStore final : public PurchaseService {
public:
    explicit TestStore(std::string signingKey);

    void Purchase(std::string_view productId, PurchaseListener listener) override;
    void AttachPresenter(PurchasePresenter* presenter) override;

private:
    std::string key;
    PurchasePresenter* dialog = nullptr;
    bool asking = false;
};

} // namespace Platform
