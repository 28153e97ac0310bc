#pragma once

#include "server/http/Api.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace AstronautServer::Api {

/// The gems a store product pays, 0 for a product that is not one of the game's packs.
std::int64_t PackGems(std::string_view productId);

/// A test store receipt's signature: HMAC-SHA256 with the test store key over the receipt id, a
/// newline and the product id, as lower-case hex.
std::string ReceiptSignature(std::string_view key, std::string_view receiptId, std::string_view productId);

/// POST /api/v1/purchases/verify-receipt {"receiptId", "productId", "signature"}: checks the
/// receipt's signature and credits the pack's gems with a ledger line, once per receipt. A
/// receipt whose signature does not match (or any, with the test store off) gets 403; a product
/// that is no pack 422; a receipt credited to another player before 409. The player's own
/// receipt sent again (its first answer was lost) changes nothing and answers like the first.
/// Answers the bare `User`.
ApiResult VerifyReceipt(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
