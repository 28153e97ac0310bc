#pragma once

#include <filesystem>
#include <string_view>

namespace Platform {

/// Where the game's assets (sprites, sounds, tuning) are: the folder named by ASTRONAUT_ASSETS,
/// else the first `assets/` found walking up from the executable's folder, then from the current
/// folder (so the build tree and the tests find the sources' assets). Empty when none is found.
class AssetFolder {
public:
    static std::filesystem::path Path();
    /// `Path() / relative`.
    static std::filesystem::path File(std::string_view relative);
    /// Overrides the search (tests, tools).
    static void Set(const std::filesystem::path& path);
};

} // namespace Platform
