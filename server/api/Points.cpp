/*
 * Checks a report of stars and gems gained or spent, then books it as one balance change. Each
 * check returns its own error before the store is touched, so a refused report leaves the balance
 * alone. The catalogue supplies the bounds, and the answer is built from the player the store
 * hands back.
 */
#include "server/api/Points.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <cmath>

namespace AstronautServer::Api {

ApiResult StorePoints(Services& services, const ApiRequest& request, const Caller& caller) {
    Expected<std::string, ApiError> requestKey = RequestKey(request);
    if (!requestKey) {
        return requestKey.error();
    }
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    const ResultBounds& bounds = services.catalogue.results;
    Expected<std::int64_t, ApiError> stars = IntField(request.body, "stars", 0, bounds.maxStarsPerPoints);
    if (!stars) {
        return stars.error();
    }
    // The range is lopsided: the lower bound is the spend limit negated, the upper one the earning
    // limit. With limits of 50 and 20, -30 passes and 30 does not.
    Expected<double, ApiError> gems =
        NumberField(request.body, "honorPoints", -static_cast<double>(bounds.maxGemsSpentPerPoints),
                    static_cast<double>(bounds.maxGemsPerPoints));
    if (!gems) {
        return gems.error();
    }
    // 5.0 passes and 2.5 does not; the cast below would cut 2.5 to 2 unnoticed.
    if (*gems != std::floor(*gems)) {
        return InvalidField("honorPoints", "gems are whole");
    }
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "points";
    change.gemsDelta = static_cast<std::int64_t>(*gems);
    change.starsDelta = *stars;
    change.now = services.clock();
    // A retry of a change that was applied answers the balances as they are now, like a first try.
    change.requestKey = std::move(*requestKey);
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        return FromStoreError(after.error());
    }
    return ApiResponse{200, OwnUserJson(services, *after)};
}

} // namespace AstronautServer::Api
