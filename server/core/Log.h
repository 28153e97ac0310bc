#pragma once

#include <functional>
#include <string_view>

namespace AstronautServer {

/// The server's one log: a line at a time, from any thread. Lines go to stderr unless a sink is
/// set (tests read the log that way). What is logged never carries a token, a secret or a
/// provider id: callers log paths, statuses, ids and reasons, never request bodies or headers.
void LogLine(std::string_view line);

/// Replaces where the lines go; an empty function restores stderr. Not while lines are written.
void SetLogSink(std::function<void(std::string_view)> sink);

} // namespace AstronautServer
