/*
 * Finds the asset folder on first use and keeps the answer in one function-local static, which
 * Path fills when it is unset and Set overwrites. File goes through Path, so asking for a file can
 * start the search.
 */
#include "platform/storage/AssetFolder.h"

#include <cstdlib>
#include <optional>
#include <system_error>

// Both are set by the build: where an installed game keeps its assets, relative to the folder of
// its executable, and the source tree's assets, for a game run from its build folder.
#ifndef ASTRONAUT_INSTALLED_ASSETS
#define ASTRONAUT_INSTALLED_ASSETS "../share/astronaut"
#endif
#ifndef ASTRONAUT_SOURCE_ASSETS
#define ASTRONAUT_SOURCE_ASSETS ""
#endif

namespace Platform {

namespace {

// Unset means not searched yet; an empty path is a stored answer, so a failed search is not
// repeated.
std::optional<std::filesystem::path>& Override() {
    static std::optional<std::filesystem::path> path;
    return path;
}

bool HoldsAssets(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    // With an error code, an unreadable folder counts as absent instead of throwing.
    std::error_code error;
    for (const char* kind : {"sprites", "audio", "tuning"}) {
        if (std::filesystem::is_directory(folder / kind, error)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::filesystem::path AssetFolder::Locate(const std::filesystem::path& executable,
                                          const std::filesystem::path& sourceAssets) {
    // The named folder is returned without the HoldsAssets check; a variable set to nothing counts
    // as unset.
    if (const char* named = std::getenv("ASTRONAUT_ASSETS"); named != nullptr && *named != '\0') {
        return named;
    }
    if (!executable.empty()) {
        // With the default, /opt/bin/astronaut gives /opt/bin/../share/astronaut, normalized to
        // /opt/share/astronaut.
        const std::filesystem::path installed =
            (executable.parent_path() / ASTRONAUT_INSTALLED_ASSETS).lexically_normal();
        if (HoldsAssets(installed)) {
            return installed;
        }
    }
    if (HoldsAssets(sourceAssets)) {
        return sourceAssets;
    }
    return {};
}

std::filesystem::path AssetFolder::Path() {
    if (!Override()) {
        std::error_code error;
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        // Without a known executable, Locate skips the installed folder.
        if (error) {
            executable.clear();
        }
        Override() = Locate(executable, ASTRONAUT_SOURCE_ASSETS);
    }
    return *Override();
}

std::filesystem::path AssetFolder::File(std::string_view relative) {
    return Path() / relative;
}

void AssetFolder::Set(const std::filesystem::path& path) {
    Override() = path;
}

} // namespace Platform
