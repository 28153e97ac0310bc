#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/math/Format.h"

namespace Platform {

/// The size at which the log file is rotated unless SetFileLimit says otherwise.
inline constexpr std::size_t kDefaultLogFileLimit = std::size_t{1} << 20;

/// The one process log. Each line reads "[2024-05-01 12:34:56.789] LEVEL text" and goes to stderr
/// (unless echo is off) and to the file opened with OpenFile. Every line passes through
/// MaskCredentials first. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    /// Format-style: Log::Info("loaded {0} in {1:F1} s", name, seconds).
    template <class First, class... Rest>
    static void Info(std::string_view pattern, const First& first, const Rest&... rest) {
        Info(std::string_view(Format(pattern, first, rest...)));
    }
    template <class First, class... Rest>
    static void Warning(std::string_view pattern, const First& first, const Rest&... rest) {
        Warning(std::string_view(Format(pattern, first, rest...)));
    }
    template <class First, class... Rest>
    static void Error(std::string_view pattern, const First& first, const Rest&... rest) {
        Error(std::string_view(Format(pattern, first, rest...)));
    }

    /// Masks `value` wherever it stands in later lines, whatever surrounds it: a token or an id
    /// that may reach a line outside a recognised key. Values shorter than kMinSecretLength are
    /// ignored; the latest few dozen are kept.
    static void RegisterSecret(std::string_view value);
    static constexpr std::size_t kMinSecretLength = 8;

    /// Disabled, nothing is written anywhere. On by default.
    static void SetEnabled(bool enabled);
    /// Copy of each line to stderr. On by default.
    static void SetEcho(bool echo);
    /// Appends every later line to `path` (typically a file in the data folder) instead of the file
    /// opened before. False, with a line on stderr, when it cannot be opened; the previous file
    /// then stays in use. A file already at the size limit is rotated first.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    /// The file is rotated before a line would take it past `bytes`: `<path>.1` becomes
    /// `<path>.2` (the older `.2` is dropped), the file becomes `<path>.1` and a new file starts,
    /// so the log never holds more than three times the limit. kDefaultLogFileLimit unless set.
    static void SetFileLimit(std::size_t bytes);
};

/// Replaces credential values with "***": the token after "Bearer", and the values of
/// access_token, refresh_token, refreshToken and providerId as JSON members, query or form fields and
/// "key: value" / "key=value" text. Key names match case-insensitively. Safe on truncated text.
std::string MaskCredentials(std::string_view text);

} // namespace Platform
