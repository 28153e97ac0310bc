/*
 * Holds the installed store, names purchase failures and makes signed receipts for the test store.
 * SignTestReceipt draws a random id and passes it with the product to TestReceiptSignature, which
 * returns the keyed hash as hex text. The key is a parameter throughout; TestStoreKey supplies the
 * configured one. A receipt checks out only if the same key, id and product are hashed again.
 */
#include "platform/services/Purchases.h"

#include "platform/json/JsonValue.h"
#include "platform/storage/Settings.h"

#include <sodium.h>

#include <array>

namespace Platform {

namespace {
std::unique_ptr<PurchaseService>& PurchasesSlot() {
    static std::unique_ptr<PurchaseService> slot;
    return slot;
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes two digits per byte and a terminating zero, hence the extra character
    // that is popped afterwards. Bytes 0x0a 0xff need a buffer of 5 and give "0aff".
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}
} // namespace

std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
        return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
        return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
        return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
        return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
        return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
        break;
    }
    return "Unknown";
}

void Purchases::SetService(std::unique_ptr<PurchaseService> installed) {
    PurchasesSlot() = std::move(installed);
}
PurchaseService* Purchases::service() {
    return PurchasesSlot().get();
}

std::string TestStoreKey() {
    const JsonValue section = Settings::Section("testStore");
    // `key` points into `section`, so the section has to stay alive until the text is copied out.
    // A missing, non-string or empty entry selects the default.
    const JsonValue* key = section.Find("key");
    return key != nullptr && key->IsString() && !key->AsString().empty() ? key->AsString()
                                                                         : std::string(kDefaultTestStoreKey);
}

std::string TestReceiptSignature(std::string_view key, std::string_view receiptId,
                                 std::string_view productId) {
    std::string message;
    // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise hash
    // the same text.
    message.append(receiptId).append("\n").append(productId);
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_state state;
    // The multi-part calls accept a key of any length, whereas the one-shot function expects a
    // fixed-size key.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    return Hex(mac.data(), mac.size());
}

PurchaseReceipt SignTestReceipt(std::string_view key, std::string_view productId) {
    std::array<unsigned char, 16> random{};
    // randombytes needs the library started; starting it again is harmless.
    if (sodium_init() < 0) {
        // If the library can't start, all three fields come back empty, so callers should check
        // for an empty id.
        return {};
    }
    randombytes_buf(random.data(), random.size());
    PurchaseReceipt receipt;
    receipt.receiptId = "test-" + Hex(random.data(), random.size());
    receipt.productId = productId;
    // The signature covers the whole id including "test-", here 5 + 32 = 37 characters.
    receipt.signature = TestReceiptSignature(key, receipt.receiptId, productId);
    return receipt;
}

} // namespace Platform
