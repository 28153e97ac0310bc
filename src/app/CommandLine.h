#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

/// What the astronaut executable was asked to do.
struct CommandLine {
    bool headless = false;
    bool autopilot = false;
    bool offline = false;
    bool help = false;
    std::optional<std::uint32_t> seed;
    /// Runs the autopilot plays before the session ends (one when not given); needs the autopilot.
    std::optional<int> runs;
    /// Stop after this many frames; 0 means run until the session ends or the window closes.
    std::int64_t frames = 0;
    std::string dataDir;
    std::string backendUrl;
    std::string screenshot;
    /// A folder for the pictures of an autopilot's tour of every screen; empty: no tour.
    std::string tour;
    /// The window's size in pixels (the settings' size when not given).
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    /// Empty: no demo; otherwise the demo scene's name ("sprites" by default, or "ui").
    std::string demo;
};

/// Whether `url` is an address the backend client can be pointed at: http:// or https://, a host
/// (a name, an IPv4 address or a bracketed IPv6 one), an optional port from 1 to 65535, then an
/// optional path; no spaces or control characters anywhere. Fills `why` when it is not. Only the
/// form is checked here: which hosts may be reached over plain http is the web layer's decision.
bool IsBackendUrl(std::string_view url, std::string& why);

/// Reads the arguments (without the program name). On a bad argument returns nothing and fills
/// `error` with a message that names it.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

/// The usage text printed by --help and after a bad argument.
const char* Usage();

} // namespace App
