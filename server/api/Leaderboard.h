#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/leaderboard?rankingBy=meters|stars&leaderboardType=global|country|league|star_hunt
/// &limit=N: the board's first N rows (at most 200) as `User` records with their rank filled in,
/// best first, as the caller sees the board (its country, its league division). The caller's own
/// row is among them when it ranks there; its rank outside them is in its profile.
ApiResult Leaderboard(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/league/are-leagues-active and are-leagues-ended: {"active": bool} and
/// {"ended": bool}.
ApiResult AreLeaguesActive(Services& services, const ApiRequest& request, const Caller& caller);
ApiResult AreLeaguesEnded(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
