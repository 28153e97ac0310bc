#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/achievements: the seventeen achievements in the game's order, each with the
/// caller's count and its current level (the first level not claimed yet; the last one once
/// every level is claimed, then `isDone`).
ApiResult Achievements(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/achievements/{id}: one of them; 404 for an id that is none.
ApiResult OneAchievement(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/achievements/store-achievement: the game's counts. A count only rises (a lower
/// one changes nothing) and is believed only as far as its bound (the last level's target, the
/// best distance, the skins unlocked); levels are the server's and never move here.
ApiResult StoreAchievements(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/achievements/claim-reward: pays the current level's reward once, when its target
/// is reached, and moves the achievement to its next level; a level claimed before is a 409 and
/// pays nothing.
ApiResult ClaimAchievementReward(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
