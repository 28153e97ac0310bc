#include "platform/storage/AssetFolder.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace Platform {

namespace {

std::optional<std::filesystem::path>& Override() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::filesystem::path SearchUpwards(std::filesystem::path from) {
    std::error_code error;
    for (int depth = 0; depth < 8 && !from.empty(); ++depth) {
        const std::filesystem::path candidate = from / "assets";
        if (std::filesystem::is_directory(candidate / "sprites", error) ||
            std::filesystem::is_directory(candidate / "audio", error)) {
            return candidate;
        }
        if (!from.has_parent_path() || from.parent_path() == from) {
            break;
        }
        from = from.parent_path();
    }
    return {};
}

std::filesystem::path Find() {
    if (const char* named = std::getenv("ASTRONAUT_ASSETS"); named != nullptr && *named != '\0') {
        return named;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (auto found = SearchUpwards(executable.parent_path()); !found.empty()) {
            return found;
        }
    }
    return SearchUpwards(std::filesystem::current_path(error));
}

} // namespace

std::filesystem::path AssetFolder::Path() {
    if (!Override()) {
        Override() = Find();
    }
    return *Override();
}

std::filesystem::path AssetFolder::File(std::string_view relative) { return Path() / relative; }

void AssetFolder::Set(const std::filesystem::path& path) { Override() = path; }

} // namespace Platform
