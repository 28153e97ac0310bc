#pragma once

#include "server/http/Api.h"

#include <vector>

namespace AstronautServer {

/// Every endpoint of the game's API, in one table: verb, path, who may call, handler.
std::vector<Route> ApiRoutes();

} // namespace AstronautServer
