#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

// The seven-day streak. The game decides the day from the previous-login time and the server's
// clock; the server lets the streak move only as the clock allows: one day further no sooner
// than a day (minSecondsBetweenDays) after the last move, back to day 1 at any time (a new reward
// cycle only when a day has passed), and each day of a cycle paid once.

/// GET /api/v1/profile/get-daily-streak: {"dayStreak": 1..7}.
ApiResult GetDailyStreak(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/profile/store-daily-streak {"dayStreak"}: the same day, the next one (409 when
/// it is not due yet), or day 1.
ApiResult StoreDailyStreak(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/profile/previous-login: {"previousLogin": the time last stored, "" for never}.
ApiResult GetPreviousLogin(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/profile/previous-login {"previousLogin": an ISO 8601 UTC time}: stores the
/// server's own clock (the game sends the server time it knows).
ApiResult StorePreviousLogin(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/rewards/: the seven days of the current cycle, what each pays and whether it was
/// claimed.
ApiResult DailyRewardDays(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/rewards/claim {"index": day 1..7}: pays a day reached by the streak once a cycle
/// (gems, and stars while the star hunt runs).
ApiResult ClaimDailyReward(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/rewards/reset: the cycle starts again at day 1.
ApiResult ResetDailyRewards(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
