/*
 * Settles on one folder for the app's files and hands it out under a mutex. The first Path() call
 * makes the choice and stores it, so a later change of the environment variable has no effect
 * until Reset. Set replaces a stored choice, but paths already handed out do not follow it.
 */
#include "platform/storage/DataFolder.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace Platform {

namespace {

constexpr const char* kOrganization = "Quorvex";
constexpr const char* kApplication = "Astronaut";

struct FolderState {
    std::mutex mutex;
    std::optional<std::filesystem::path> path;
};

FolderState& State() {
    static FolderState state;
    return state;
}

bool Create(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // The test for a folder writes `code` again, so the message carries a reason only when one of
    // the two calls gave one.
    if (code || !std::filesystem::is_directory(path, code)) {
        if (error != nullptr) {
            *error = "cannot create the data folder " + path.string() + (code ? ": " + code.message() : "");
        }
        return false;
    }
    return true;
}

std::filesystem::path PrefPath() {
    // SDL_GetPrefPath needs no SDL_Init and creates the folder itself.
    char* pref = SDL_GetPrefPath(kOrganization, kApplication);
    if (pref == nullptr) {
        std::filesystem::path fallback = "data";
        Create(fallback, nullptr);
        return fallback;
    }
    std::string text = pref;
    SDL_free(pref);
    // A lone "/" stays, as stripping it would leave an empty path.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

} // namespace

bool DataFolder::Set(const std::filesystem::path& path, std::string* error) {
    if (!Create(path, error)) {
        return false;
    }
    std::lock_guard lock(State().mutex);
    State().path = path;
    return true;
}

std::filesystem::path DataFolder::Path() {
    FolderState& state = State();
    // The lock is held while the folder is chosen and created, so Create and PrefPath must not
    // call back into DataFolder: the mutex is not recursive.
    std::lock_guard lock(state.mutex);
    if (!state.path) {
        const char* chosen = std::getenv(kEnvironmentVariable);
        if (chosen != nullptr && *chosen != '\0' && Create(chosen, nullptr)) {
            state.path = chosen;
        } else {
            state.path = PrefPath();
        }
    }
    return *state.path;
}

std::filesystem::path DataFolder::File(std::string_view name) {
    return Path() / std::filesystem::path(name);
}

void DataFolder::Reset() {
    std::lock_guard lock(State().mutex);
    State().path.reset();
}

} // namespace Platform
