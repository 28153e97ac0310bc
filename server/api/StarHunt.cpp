/*
 * Reports where the star hunt stands and pays its prizes. The handlers derive the hunt from the
 * clock through HuntAt, so no state is kept here between calls. A claim reads the caller's
 * standing on the hunt board, turns the rank into gems and books them along with an unlock that
 * carries the hunt's number. That record is what makes a second claim fail.
 */
#include "server/api/StarHunt.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

namespace AstronautServer::Api {

namespace {

constexpr std::int64_t kDay = 24 * 3600;

} // namespace

ApiResult AreStarHuntsActive(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body["active"] = HuntAt(services, services.clock()).running;
    return response;
}

ApiResult AreStarHuntsEnded(Services& services, const ApiRequest&, const Caller&) {
    // The clock is read once, so the status, the days left and the current date describe the same
    // moment.
    const UnixSeconds now = services.clock();
    const HuntClock hunt = HuntAt(services, now);
    // The countdown runs to the end of the hunt that runs, else to the start of the next one.
    UnixSeconds until = hunt.end;
    // Hunt number 0 has no earlier start to count from, so the first start of the rules is used.
    // Otherwise a start at 1000 with a run of 600 seconds and a break of 400 gives 2000.
    if (!hunt.running) {
        const StarHuntRules& rules = services.catalogue.boards.starHunt;
        until = hunt.number == 0 ? rules.firstStart : hunt.start + rules.runSeconds + rules.breakSeconds;
    }
    ApiResponse response;
    // The game looks for "true" anywhere in the text: only an ended hunt may contain it.
    response.body["status"] = hunt.ended ? "true" : "false";
    // Rounded up to whole days: one second left gives 1, 86400 seconds give 1 and 86401 give 2.
    response.body["daysLeft"] = hunt.running ? (hunt.end - now + kDay - 1) / kDay : 0;
    response.body["endDate"] = FormatTime(until);
    response.body["currentDate"] = FormatTime(now);
    return response;
}

ApiResult ClaimStarHuntReward(Services& services, const ApiRequest& request, const Caller& caller) {
    // A claim needs no field, so a missing body is accepted; one that is present must still be an
    // object.
    if (!request.body.is_null()) {
        if (auto object = RequireObject(request.body); !object) {
            return object.error();
        }
    }
    if (auto prepared = PrepareBoards(services); !prepared) {
        return FromStoreError(prepared.error());
    }
    const UnixSeconds now = services.clock();
    const HuntClock hunt = HuntAt(services, now);
    if (!hunt.ended) {
        return ApiError{409, "no_prize", "No star hunt has ended to claim a prize of."};
    }
    const std::optional<BoardRow> row = services.store.rankings().Standing(Board::StarHunt, caller.playerId);
    // A caller without a row, or with no stars in the hunt, gets 0 whatever the rank, and the
    // check below turns that into a refusal.
    const std::int64_t prize = row && row->player.huntStars > 0 ? HuntPrize(services, row->rank) : 0;
    if (prize <= 0) {
        return ApiError{409, "no_prize", "There is no prize for this star hunt."};
    }
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "star-hunt-prize";
    change.gemsDelta = prize;
    change.now = now;
    // The gems and this record travel in one change, so a conflict over the record pays nothing.
    change.unlocks.push_back(PlayerUnlock{"star-hunt", hunt.number, 0, now});
    StoreResult<Player> paid = services.store.ApplyBalanceChange(change);
    if (!paid && paid.error() == StoreError::Conflict) {
        return ApiError{409, "already_claimed", "The prize of this star hunt was claimed."};
    }
    if (!paid) {
        return FromStoreError(paid.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    response.body["reward"] = prize;
    response.body["honorPoints"] = paid->honorPoints;
    return response;
}

} // namespace AstronautServer::Api
