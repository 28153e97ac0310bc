#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// POST /api/v1/points/store: adds stars and gems (negative gems: a spend, such as a continue)
/// outside a run; answers the bare `User`. Amounts beyond one report's bounds get 422, a spend
/// beyond the balance 409; neither changes anything.
ApiResult StorePoints(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
