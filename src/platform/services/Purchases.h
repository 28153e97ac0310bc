#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

/// Why a store purchase did not complete.
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
/// The reason's name as the store reports it ("UserCancelled").
std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason);

/// Proof of a completed purchase, for the backend to check before it credits anything: the
/// store's id of this one purchase, the product and the store's signature over both.
struct PurchaseReceipt {
    std::string receiptId;
    std::string productId;
    std::string signature;
};

/// What a purchase reports, once and on the game loop: complete with its receipt, or failed.
struct PurchaseListener {
    std::function<void(const PurchaseReceipt& receipt)> onComplete;
    std::function<void(std::string_view productId, PurchaseFailureReason reason)> onFailed;
};

/// Draws the purchase dialog where the platform has no store of its own (the desktop): the game
/// gives it its own window. `done` gets the player's answer, once.
class PurchasePresenter {
public:
    virtual ~PurchasePresenter() = default;
    virtual void Present(std::string_view productId, std::function<void(bool confirmed)> done) = 0;
};

/// An in-app purchase store: runs the purchase of one product at a time.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    virtual void Purchase(std::string_view productId, PurchaseListener listener) = 0;
    /// The window that asks the player (non-owning; nullptr detaches). Only a store without a
    /// dialog of its own uses one.
    virtual void AttachPresenter(PurchasePresenter* presenter) { (void)presenter; }
};

/// The installed store; nullptr when none is (every purchase fails as unavailable then).
class Purchases {
public:
    static void SetService(std::unique_ptr<PurchaseService> service);
    static PurchaseService* service();
};

/// The settings' "testStore.key" when it is set, else the development key the backend also uses
/// by default: what the test store signs its receipts with.
std::string TestStoreKey();
inline constexpr std::string_view kDefaultTestStoreKey = "astronaut-test-store-0d4c9b17e2a8f356";

/// A test store receipt for `productId`: a fresh random id, signed with `key` (HMAC-SHA256 over
/// the id, a newline and the product id, as lower-case hex).
PurchaseReceipt SignTestReceipt(std::string_view key, std::string_view productId);
/// The signature alone, for a receipt id of the caller's.
std::string TestReceiptSignature(std::string_view key, std::string_view receiptId,
                                 std::string_view productId);

} // namespace Platform
