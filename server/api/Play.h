#pragma once

#include "server/catalogue/Catalogue.h"
#include "server/http/Api.h"
#include "server/store/Store.h"

#include <optional>
#include <string>

namespace AstronautServer::Api {

/// POST /api/v1/play/store-result: credits a run (or a batch of offline runs): stars to the star
/// balance, the league score and the best stars; gems (negative for continues bought offline);
/// the best distance. A report beyond what the time since the last one allows is refused with
/// 422 and changes nothing; a spend beyond the balance gets 409.
ApiResult StoreRunResult(Services& services, const ApiRequest& request, const Caller& caller);

/// What a result may carry, given the player's windows and the clock.
struct ResultLimits {
    double maxNewBestMeters = 0;
    std::int64_t maxStars = 0;
    std::int64_t maxGems = 0;
    std::int64_t maxGemsSpent = 0;
};
ResultLimits LimitsFor(const ResultBounds& bounds, const Player& player, UnixSeconds now);

} // namespace AstronautServer::Api
