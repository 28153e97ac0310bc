#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

/// The per-app folder for saves, settings and logs.
class DataFolder {
public:
    /// Uses `path` (from --data-dir) and creates it. False, with `error` set, when it cannot be
    /// created; the folder is then left as it was.
    static bool Set(const std::filesystem::path& path, std::string* error = nullptr);
    /// The folder given to Set; else the one named by the environment variable
    /// ASTRONAUT_DATA_DIR (created on first use; the test runs set it so that no test writes into
    /// the user's own folder); else SDL's per-user pref path for this game. Falls back to "./data"
    /// when the system gives no pref path.
    static std::filesystem::path Path();
    static constexpr const char* kEnvironmentVariable = "ASTRONAUT_DATA_DIR";
    static std::filesystem::path File(std::string_view name);
    /// Forgets the folder so that the next Path() asks again (tests).
    static void Reset();
};

} // namespace Platform
