#pragma once

#include "server/core/Expected.h"

#include <map>
#include <string>
#include <string_view>

namespace AstronautServer {

/// A request target split into its path and its query parameters (percent-decoded, "+" as a
/// space). The error says what is malformed (no leading "/", a bad "%" escape).
struct Target {
    std::string path;
    std::map<std::string, std::string> query;
};
Expected<Target, std::string> ParseTarget(std::string_view target);

/// Whether `path` matches the route path `pattern`; the matched "{id}"/"{name}" segment goes
/// into `parameter`.
bool PathMatches(std::string_view pattern, std::string_view path, std::string& parameter);

} // namespace AstronautServer
