#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/star-hunt/are-leagues-active: {"active": bool}.
ApiResult AreStarHuntsActive(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/star-hunt/are-leagues-ended: {"status": "true"|"false", "daysLeft", "endDate",
/// "currentDate"}; the end is the running hunt's, else the next one's start.
ApiResult AreStarHuntsEnded(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/star-hunt/claim-reward: pays the caller's prize of the ended hunt once;
/// 409 when there is none or it was paid.
ApiResult ClaimStarHuntReward(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
