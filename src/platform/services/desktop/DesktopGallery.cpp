/*
 * Finds the pictures folder by trying sources in turn and builds the folder gallery on it. The
 * environment value and the line from user-dirs.dirs pass through the same resolver, whose nullopt
 * means "try the next source", so the final default is reached only when both give nothing usable.
 */
#include "platform/services/desktop/DesktopGallery.h"

#include "platform/log/Log.h"
#include "platform/storage/FileIO.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace Platform {

namespace {

// An unset or empty HOME falls back to the current directory, so callers get a usable path in
// every case.
std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::filesystem::path(home) : std::filesystem::path(".");
}

/// A value as user-dirs.dirs writes it: "$HOME/Pictures" or an absolute path, quotes optional.
std::optional<std::filesystem::path> Resolve(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    std::filesystem::path path;
    if (value.rfind("$HOME", 0) == 0) {
        std::string rest = value.substr(5);
        // Leading slashes must go, because appending an absolute path with operator/ would discard
        // the home folder. "$HOME/Pictures" leaves "/Pictures", then "Pictures", and is joined to
        // the home folder.
        while (!rest.empty() && rest.front() == '/') {
            rest.erase(0, 1);
        }
        path = rest.empty() ? Home() : Home() / rest;
    } else if (!value.empty() && value.front() == '/') {
        path = value;
    } else {
        return std::nullopt;
    }
    // Normalizing keeps a trailing slash, so "/home/u" and "/home/u/" differ as paths; both
    // spellings are compared to recognize the home folder.
    if (path.lexically_normal() == Home().lexically_normal() ||
        path.lexically_normal() == (Home() / "").lexically_normal()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> FromUserDirs() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path folder =
        config != nullptr && *config == '/' ? std::filesystem::path(config) : Home() / ".config";
    const std::optional<std::string> text = ReadTextFile(folder / "user-dirs.dirs");
    if (!text) {
        return std::nullopt;
    }
    std::istringstream lines(*text);
    std::string line;
    std::optional<std::filesystem::path> found;
    // The key must start the line, so commented-out entries don't match. The last matching line
    // wins, even when its value resolves to nullopt.
    while (std::getline(lines, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) == 0) {
            found = Resolve(line.substr(key.size()));
        }
    }
    return found;
}

} // namespace

std::filesystem::path XdgPicturesFolder() {
    if (const char* set = std::getenv("XDG_PICTURES_DIR"); set != nullptr && *set != '\0') {
        if (std::optional<std::filesystem::path> path = Resolve(set)) {
            return *path;
        }
    }
    if (std::optional<std::filesystem::path> path = FromUserDirs()) {
        return *path;
    }
    return Home() / "Pictures";
}

std::unique_ptr<GallerySaverService> MakeDesktopGallery() {
    std::filesystem::path folder = XdgPicturesFolder();
    Log::Info("gallery: albums go to " + folder.string());
    return std::make_unique<FolderGallery>(std::move(folder));
}

} // namespace Platform
