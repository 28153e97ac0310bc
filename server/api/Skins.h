#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/skins: every skin of the catalogue in the game's rig order, hidden ones flagged,
/// with whether the caller owns it.
ApiResult Skins(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/skins/unlock {"skinId"}: charges the catalogue's price (a promotional skin, which
/// the game unlocks after an advertisement, costs nothing) and unlocks it, once: an owned skin is a
/// 409 and charges nothing, like a hidden one.
ApiResult UnlockSkin(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
