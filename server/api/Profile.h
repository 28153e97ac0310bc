#pragma once

#include "server/http/Api.h"

#include <optional>
#include <string>
#include <string_view>

namespace AstronautServer::Api {

/// GET /api/v1/profile/me: the caller's own `User`, its provider id included.
ApiResult Me(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/profile/check-username-availability: {"available": bool}. A name that breaks the
/// rules is not available; the caller's own name (in any letter case) is.
ApiResult CheckUsernameAvailability(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/profile/change-username: answers the bare `User`; 422 for a name that breaks the
/// rules, 409 for one another player has in any letter case.
ApiResult ChangeUsername(Services& services, const ApiRequest& request, const Caller& caller);

/// The username rules: 3 to 16 characters, each an ASCII letter, a digit or "_". Names are
/// unique with letter case ignored ("Nova" and "NOVA" are one name), and kept as typed.
/// Empty when `name` keeps them, else why not.
std::optional<std::string> UsernameProblem(std::string_view name);

} // namespace AstronautServer::Api
