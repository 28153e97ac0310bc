/*
 * Turns a signed test store receipt into gems. The request's fields are checked for form, the
 * signature is computed again from the receipt id and product id and compared, and only then is
 * the product looked up in the pack table. The gems come from that table, since the request
 * carries no amount. The store books the credit together with the receipt id, and its conflict
 * error marks a receipt that cannot be credited again.
 */
#include "server/api/Purchases.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"

#include <sodium.h>

#include <array>

namespace AstronautServer::Api {

namespace {

// The app's store id and its three consumable packs.
constexpr std::string_view kStoreId = "com.quorvex.astronaut";
// The suffix is what follows the store id in a product id, its leading dot included.
struct Pack {
    std::string_view suffix;
    std::int64_t gems;
};
constexpr std::array<Pack, 3> kPacks = {{{".gem100", 100}, {".gem300", 300}, {".gem1000", 1000}}};

// The allowed characters leave out the newline, which separates the two parts of the signed text.
// The first newline there therefore ends the receipt id, and no two pairs of ids give the same
// text.
bool IsReceiptId(std::string_view id) {
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// One answer serves both a wrong signature and a server without a store key.
ApiError Forged() {
    return {403, "receipt_invalid", "The receipt is not signed by the store."};
}

} // namespace

// The store id must match as a prefix and the rest must equal a suffix in full: the store id plus
// ".gem300" pays 300, while ".gem3000" pays 0. Cutting at the prefix length cannot throw, because
// the matched prefix proves the text is that long.
std::int64_t PackGems(std::string_view productId) {
    if (productId.substr(0, kStoreId.size()) != kStoreId) {
        return 0;
    }
    const std::string_view suffix = productId.substr(kStoreId.size());
    for (const Pack& pack : kPacks) {
        if (suffix == pack.suffix) {
            return pack.gems;
        }
    }
    return 0;
}

std::string ReceiptSignature(std::string_view key, std::string_view receiptId, std::string_view productId) {
    std::string message;
    message.reserve(receiptId.size() + 1 + productId.size());
    message.append(receiptId).append("\n").append(productId);
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    // Two digits for each of the 32 bytes plus the terminating zero that sodium_bin2hex writes
    // make 65; dropping the zero leaves 64 characters.
    std::string hex(mac.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
    hex.pop_back();
    return hex;
}

ApiResult VerifyReceipt(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> receiptId = StringField(request.body, "receiptId", 64);
    if (!receiptId) {
        return receiptId.error();
    }
    if (!IsReceiptId(*receiptId)) {
        return InvalidField("receiptId", "1 to 64 of A-Z a-z 0-9 - _");
    }
    Expected<std::string, ApiError> productId = StringField(request.body, "productId", 128);
    if (!productId) {
        return productId.error();
    }
    Expected<std::string, ApiError> signature = StringField(request.body, "signature", 128);
    if (!signature) {
        return signature.error();
    }
    // Without a key there is nothing to check against, so the refusal comes before a signature is
    // computed.
    if (services.testStoreKey.empty()) {
        return Forged();
    }
    // The product is part of the signed text, so a signature made for the 100 gem pack does not
    // match when sent with the 1000 gem one.
    const std::string expected = ReceiptSignature(services.testStoreKey, *receiptId, *productId);
    // Compared in constant time, so the answer's timing tells nothing about a guess.
    if (signature->size() != expected.size() ||
        sodium_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
        return Forged();
    }
    const std::int64_t gems = PackGems(*productId);
    if (gems == 0) {
        return InvalidField("productId", "not one of the gem packs");
    }
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "purchase";
    change.gemsDelta = gems;
    change.now = services.clock();
    change.receiptId = std::move(*receiptId);
    change.receiptProduct = std::move(*productId);
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        if (after.error() == StoreError::Conflict) {
            return ApiError{409, "receipt_used", "The receipt was credited before."};
        }
        return FromStoreError(after.error());
    }
    return ApiResponse{200, OwnUserJson(services, *after)};
}

} // namespace AstronautServer::Api
