/*
 * Writes timestamped log lines to stderr and to an optional file that is rotated by size. Each
 * line passes two masking steps first: a scan for known credential patterns, then a search for the
 * registered secret values. All settings, the open file and the secrets sit in one shared state,
 * and whoever touches them holds its mutex.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace Platform {

namespace {

// The mutex guards every other field. It is not recursive, so code holding it must not log through
// Write.
struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool echo = true;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    /// Bytes in the open file.
    std::size_t fileBytes = 0;
    std::size_t limit = kDefaultLogFileLimit;
    /// Values masked wherever they stand (tokens, ids), newest last; a bounded few.
    std::vector<std::string> secrets;
};

// When full, the oldest value is dropped to make room, which also bounds the search done for each
// line.
constexpr std::size_t kMaxSecrets = 32;

LogState& State() {
    // Built on first use, so logging works even during the start-up of other static objects.
    static LogState state;
    return state;
}

std::filesystem::path OldCopy(const std::filesystem::path& path, int n) {
    std::filesystem::path copy = path;
    // Appends to the whole name, extension included: "game.log" becomes "game.log.1".
    copy += "." + std::to_string(n);
    return copy;
}

/// Moves `path` to `<path>.1` and that to `<path>.2`; a copy that cannot move stays where it is.
void ShiftOldCopies(const std::filesystem::path& path) {
    // The older copy moves first; the other way round, the current file would take the name of
    // copy 1 before that was saved. Failures are ignored, as a missing copy is normal.
    std::rename(OldCopy(path, 1).c_str(), OldCopy(path, 2).c_str());
    std::rename(path.c_str(), OldCopy(path, 1).c_str());
}

/// Starts a new file under the same name; the caller holds the lock. Without it lines still
/// reach stderr.
void RotateLocked(LogState& state) {
    // Closing flushes the stream and ends its use before the file is renamed.
    std::fclose(state.file);
    ShiftOldCopies(state.path);
    state.file = std::fopen(state.path.c_str(), "a");
    state.fileBytes = 0;
}

std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    // Milliseconds go right after the 19 characters from strftime, giving for example "2024-01-02
    // 03:04:05.007".
    std::snprintf(text.data() + length, text.size() - length, ".%03d", static_cast<int>(millis));
    return text.data();
}

void Write(std::string_view level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.enabled) {
        return;
    }
    // Pattern masking runs on the original text, before registered values are replaced, so keys
    // and quotes are still intact for it.
    std::string masked = MaskCredentials(text);
    for (const std::string& secret : state.secrets) {
        for (std::size_t at = masked.find(secret); at != std::string::npos; at = masked.find(secret, at)) {
            masked.replace(at, secret.size(), "***");
        }
    }
    std::string line = "[" + Timestamp() + "] " + std::string(level) + " " + masked + "\n";
    if (state.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // With a limit of 100 and 80 bytes in the file, a line of 20 still fits and one of 21 rotates.
    // An empty file is never rotated, so a line longer than the limit is written whole.
    if (state.file != nullptr && state.fileBytes > 0 && state.fileBytes + line.size() > state.limit) {
        RotateLocked(state);
    }
    // Tested again because rotation leaves the file null when the new one cannot be opened.
    if (state.file != nullptr) {
        std::fwrite(line.data(), 1, line.size(), state.file);
        state.fileBytes += line.size();
        // Flushed per line so the file holds everything up to a crash.
        std::fflush(state.file);
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Characters that end an unquoted secret: separators of query strings, JSON, headers and prose.
bool IsValueEnd(char c) {
    constexpr std::string_view kEnds = " \t\r\n\"'\\&,;}])<>";
    return kEnds.find(c) != std::string_view::npos;
}

char Lower(char c) {
    // ASCII only and independent of the locale; other bytes pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `word` is lower case.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view word) {
    // Needs `at` to be no larger than the text size, or the unsigned subtraction wraps around.
    if (text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

// A half-open range of offsets into the text; equal ends mean there is nothing to mask.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The secret after a key that ends at `at`: `"key": "v"`, `\"key\":\"v\"`, `key=v`, `key: v`.
// An empty span when no value follows.
Span ValueAfterKey(std::string_view text, std::size_t at) {
    const std::size_t n = text.size();
    // Steps over the quote that closes the key, escaped or plain; an unquoted key has none.
    if (at + 1 < n && text[at] == '\\' && text[at + 1] == '"') {
        at += 2;
    } else if (at < n && (text[at] == '"' || text[at] == '\'')) {
        ++at;
    }
    at = SkipSpaces(text, at);
    // Without a separator the key is just a word, as in "access_token expired", and nothing is
    // masked.
    if (at >= n || (text[at] != ':' && text[at] != '=')) {
        return {};
    }
    at = SkipSpaces(text, at + 1);
    Span value{at, at};
    if (at + 1 < n && text[at] == '\\' && text[at + 1] == '"') {
        // A JSON text quoted inside another string: the value ends at the next \" .
        value.begin = value.end = at + 2;
        while (value.end < n &&
               !(text[value.end] == '\\' && value.end + 1 < n && text[value.end + 1] == '"')) {
            ++value.end;
        }
    } else if (at < n && text[at] == '"') {
        value.begin = value.end = at + 1;
        while (value.end < n && text[value.end] != '"') {
            // Skip escapes such as \/ inside the token.
            value.end += text[value.end] == '\\' ? 2 : 1;
        }
        // A backslash as the last character makes the two-step skip land at n + 1, so the end is
        // pulled back into the text.
        value.end = std::min(value.end, n);
    } else if (at < n && text[at] == '\'') {
        value.begin = value.end = at + 1;
        while (value.end < n && text[value.end] != '\'') {
            ++value.end;
        }
    } else {
        // For "access_token=abc&x=1" this stops at the ampersand and the value is "abc".
        while (value.end < n && !IsValueEnd(text[value.end])) {
            ++value.end;
        }
    }
    return value;
}

// Must be lower case, since MatchesAt lowers only the text; "refreshtoken" thereby also finds
// "refreshToken".
constexpr std::string_view kSecretKeys[] = {"access_token", "refresh_token", "refreshtoken", "providerid"};
constexpr std::string_view kBearer = "bearer";
constexpr std::string_view kMask = "***";

} // namespace

// Scans once from left to right, copying everything but the secrets. In "access_token=abc&x=1" the
// span is 13 to 16, so the key and "=" are copied, the mask is added and the scan resumes at the
// ampersand.
std::string MaskCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        Span secret;
        // The word must start on its own and be followed by a space or tab, so "forbearer x" is
        // left alone. The keys below have no such check and also match inside longer names such as
        // "my_access_token".
        if ((i == 0 || !IsWordChar(text[i - 1])) && MatchesAt(text, i, kBearer) &&
            i + kBearer.size() < text.size() && IsSpace(text[i + kBearer.size()])) {
            secret.begin = secret.end = SkipSpaces(text, i + kBearer.size());
            while (secret.end < text.size() && !IsValueEnd(text[secret.end])) {
                ++secret.end;
            }
        } else {
            for (std::string_view key : kSecretKeys) {
                if (MatchesAt(text, i, key)) {
                    secret = ValueAfterKey(text, i + key.size());
                    break;
                }
            }
        }
        // Either branch moves forward: past a non-empty secret, or by one character when none
        // starts here or its value is empty.
        if (secret.end > secret.begin) {
            out.append(text.substr(i, secret.begin - i));
            out += kMask;
            i = secret.end;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

void Log::Info(std::string_view text) {
    Write("INFO", text);
}
void Log::Warning(std::string_view text) {
    Write("WARNING", text);
}
void Log::Error(std::string_view text) {
    Write("ERROR", text);
}

void Log::RegisterSecret(std::string_view value) {
    // Short values would mask ordinary words; credentials are long.
    if (value.size() < kMinSecretLength) {
        return;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // A repeat would use up one of the limited places and push out another secret.
    if (std::find(state.secrets.begin(), state.secrets.end(), value) != state.secrets.end()) {
        return;
    }
    if (state.secrets.size() >= kMaxSecrets) {
        // New values go to the back, so the front is the oldest.
        state.secrets.erase(state.secrets.begin());
    }
    state.secrets.emplace_back(value);
}

// Turning logging off silences both stderr and the file, but leaves the file open.
void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

bool Log::OpenFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::error_code error;
    // The error_code form does not throw; a file that does not exist yet sets the error and skips
    // the shift.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size >= state.limit) {
        ShiftOldCopies(path);
    }
    // The new file is opened before the current one is closed, so on failure logging goes on in
    // the old file.
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (opened == nullptr) {
        std::string line = "could not open the log file " + path.string() + "\n";
        // Written directly, because Write would try to take the mutex already held here.
        std::fwrite(line.data(), 1, line.size(), stderr);
        return false;
    }
    if (state.file != nullptr) {
        std::fclose(state.file);
    }
    state.file = opened;
    state.path = path;
    // The position of a stream opened for appending may not be at the end before the first write,
    // so it is moved there for ftell to give the existing size.
    std::fseek(opened, 0, SEEK_END);
    const long at = std::ftell(opened);
    state.fileBytes = at > 0 ? static_cast<std::size_t>(at) : 0;
    return true;
}

void Log::SetFileLimit(std::size_t bytes) {
    std::lock_guard lock(State().mutex);
    // Takes effect at the next line written or file opened; nothing is rotated here.
    State().limit = bytes;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr) {
        std::fclose(state.file);
        // Null tells Write to skip the file and makes a second close harmless.
        state.file = nullptr;
    }
}

} // namespace Platform
