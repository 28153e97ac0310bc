#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/items: the upgradable power-ups with the caller's slot count and the price of the
/// next slot (0 at the maximum). A player's item id (itemUserId) is the item's id.
ApiResult Items(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/items/upgrade-item {"itemUserId", "price"}: buys the next slot at the server's
/// price (the price sent is ignored); 409 at the maximum or when the balance is too low.
ApiResult UpgradeItem(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
