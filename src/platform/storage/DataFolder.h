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
    /// The folder given to Set, or else SDL's per-user pref path for this game (created on first
    /// use). Falls back to "./data" when the system gives no pref path.
    static std::filesystem::path Path();
    static std::filesystem::path File(std::string_view name);
    /// Forgets the folder so that the next Path() asks again (tests).
    static void Reset();
};

} // namespace Platform
