#pragma once

#include <filesystem>
#include <string_view>

namespace Platform {

/// Where the game's assets (sprites, sounds, tuning) are. Searched once, in this order:
///   1. the folder named by the environment variable ASTRONAUT_ASSETS, when it is set;
///   2. `share/astronaut` beside the executable's folder, as an installed game has it
///      (`bin/astronaut`, `share/astronaut/{sprites,audio,tuning}`);
///   3. the `assets/` folder of the source tree the game was built from.
/// A folder counts when it holds a `sprites`, `audio` or `tuning` folder. Empty when none does.
class AssetFolder {
public:
    static std::filesystem::path Path();
    /// `Path() / relative`.
    static std::filesystem::path File(std::string_view relative);
    /// Overrides the search (tests, tools).
    static void Set(const std::filesystem::path& path);

    /// The search behind Path() for an executable at `executable` built from the source tree's
    /// assets at `sourceAssets`; reads the environment as Path() does, and caches nothing.
    static std::filesystem::path Locate(const std::filesystem::path& executable,
                                        const std::filesystem::path& sourceAssets);
};

} // namespace Platform
