#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

/// What the astronaut executable was asked to do.
struct CommandLine {
    bool headless = false;
    bool autopilot = false;
    bool offline = false;
    bool help = false;
    std::optional<std::uint32_t> seed;
    int runs = 1;
    /// Stop after this many frames; 0 means run until the session ends or the window closes.
    std::int64_t frames = 0;
    std::string dataDir;
    std::string backendUrl;
    std::string screenshot;
    /// A folder for the pictures of an autopilot's tour of every screen; empty: no tour.
    std::string tour;
    /// Empty: no demo; otherwise the demo scene's name ("sprites" by default, or "ui").
    std::string demo;
};

/// Reads the arguments (without the program name). On a bad argument returns nothing and fills
/// `error` with a message that names it.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

/// The usage text printed by --help and after a bad argument.
const char* Usage();

} // namespace App
