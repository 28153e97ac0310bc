/*
 * Keeps the rules for things bought once with gems, shared by the handlers that sell them.
 * OwnedIds gives the ids of one kind, and the handler may add to them before passing the set to
 * BuyOnce.
 */
#include "server/api/Unlocks.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"

#include <string>

namespace AstronautServer::Api {

Expected<std::set<std::int64_t>, ApiError> OwnedIds(Services& services, std::int64_t playerId,
                                                    std::string_view kind) {
    StoreResult<std::vector<PlayerUnlock>> unlocks = services.store.Unlocks(playerId);
    if (!unlocks) {
        return FromStoreError(unlocks.error());
    }
    std::set<std::int64_t> owned;
    for (const PlayerUnlock& unlock : *unlocks) {
        if (unlock.kind == kind) {
            owned.insert(unlock.ref);
        }
    }
    return owned;
}

ApiResult BuyOnce(Services& services, const Caller& caller, const std::set<std::int64_t>& owned,
                  const UnlockOffer& offer) {
    // Ownership is tested before hiding, so an owned item that is now hidden is reported as owned.
    if (owned.count(offer.id)) {
        return offer.alreadyUnlocked;
    }
    if (offer.hidden) {
        return offer.unavailable;
    }
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = std::string(offer.kind);
    // A price of 30 becomes a change of -30, and a free offer one of 0 that still records the
    // unlock.
    change.gemsDelta = -offer.price;
    change.now = services.clock();
    change.unlocks.push_back(PlayerUnlock{std::string(offer.kind), offer.id, 0, change.now});
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        // The set was read earlier, so a racing purchase can slip past the first check; the
        // store's conflict then gets the same answer.
        return after.error() == StoreError::Conflict ? offer.alreadyUnlocked : FromStoreError(after.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    return response;
}

} // namespace AstronautServer::Api
