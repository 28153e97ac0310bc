/*
 * Reads whole files within a size bound, replaces files through a temporary one, and frames
 * content with a digest that shows damage. Writing and cleaning up are tied together by the
 * temporary file's name, which carries the writer's process id and so tells a leftover from a
 * write still going on. The integrity functions work on bytes in memory only; a caller adds the
 * header before writing and checks it after reading. The state kept between calls is the simulated
 * disk limit and the name counter, both atomic.
 */
#include "platform/storage/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Bytes each write may store before it fails as on a full disk; set only by SimulateFullDiskAfter.
constexpr std::size_t kNoDiskLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> fullDiskAfter{kNoDiskLimit};

// WriteFileAtomically builds names with this and WriterOf takes them apart, so the two must change
// together.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::string_view kIntegrityMagic = "QXSUM1\r\n";
constexpr std::size_t kDigestBytes = crypto_generichash_BYTES;
// The digest's length is part of the stored format: with another one, CheckIntegrity would split
// existing content in the wrong place.
static_assert(kDigestBytes == 32);

// The code is passed in rather than read from errno here, as a caller may have to close or unlink
// first, which can change errno.
void SetError(std::string* error, const std::filesystem::path& path, std::string_view what, int code) {
    if (error != nullptr) {
        *error = path.string() + ": " + std::string(what) + " (" + std::strerror(code) + ")";
    }
}

void SetText(std::string* error, const std::filesystem::path& path, std::string_view what) {
    if (error != nullptr) {
        *error = path.string() + ": " + std::string(what);
    }
}

/// Refuses what is not a regular file of at most `maxBytes`; true when it may be read.
bool IsReadable(const struct stat& info, std::size_t maxBytes, const std::filesystem::path& path,
                std::string* error) {
    if (!S_ISREG(info.st_mode)) {
        SetText(error, path, S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
        return false;
    }
    // The sign is tested before the cast, which would turn -1 into the largest unsigned value. A
    // file of exactly `maxBytes` passes.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        SetText(error, path,
                "is too long (" + std::to_string(info.st_size) + " bytes, at most " +
                    std::to_string(maxBytes) + ")");
        return false;
    }
    return true;
}

std::string Digest(std::string_view body) {
    // Picks the fastest implementation once; the digest is the same without it.
    static const bool ready = sodium_init() >= 0;
    static_cast<void>(ready);
    std::string digest(kDigestBytes, '\0');
    // No key is given, so the same body has the same digest in every process.
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(body.data()), body.size(), nullptr, 0);
    return digest;
}

/// The process id in a temporary file's name `<name>.tmp-<pid>-<n>`; 0 when it is not one.
pid_t WriterOf(std::string_view name, std::string_view target) {
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(kTemporaryInfix)) {
        return 0;
    }
    // For the target "settings.json", the name "settings.json.tmp-812-3" leaves "812-3" here and
    // gives 812. "812" alone has no counter and "812-3x" has text after it, so both give 0 and
    // such files are left alone.
    std::string_view rest = name.substr(target.size() + kTemporaryInfix.size());
    long pid = 0;
    const auto [afterPid, pidError] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // The end is tested before `*afterPid` is read, which would otherwise look past the view.
    if (pidError != std::errc() || pid <= 0 || afterPid == rest.data() + rest.size() || *afterPid != '-') {
        return 0;
    }
    rest.remove_prefix(static_cast<std::size_t>(afterPid - rest.data()) + 1);
    unsigned long counter = 0;
    const auto [end, counterError] = std::from_chars(rest.data(), rest.data() + rest.size(), counter);
    if (counterError != std::errc() || rest.empty() || end != rest.data() + rest.size()) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only asks whether the process exists. An id since taken by another
// process counts as running, so a leftover file may stay until a later call.
bool IsRunning(pid_t pid) {
    // EPERM: it runs under another user.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// Loops because write may take only part of the bytes. On false, errno still holds the reason for
// the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing already written, so it is ignored.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error,
                                        std::size_t maxBytes) {
    // Looked at before it is opened: opening a FIFO for reading waits for a writer, and opening
    // some devices does something. The descriptor is checked again, as the path may have
    // changed in between; O_NONBLOCK keeps that open from waiting.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        SetError(error, path, "cannot open", errno);
        return std::nullopt;
    }
    if (!IsReadable(info, maxBytes, path, error)) {
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetError(error, path, "cannot open", errno);
        return std::nullopt;
    }
    if (::fstat(fd, &info) != 0 || !IsReadable(info, maxBytes, path, error)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    // Only saves reallocations; the loop below reads to the real end of the file, whatever its
    // size was here.
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        // A file that grows while it is read still stops at the bound.
        if (content.size() > maxBytes) {
            ::close(fd);
            SetText(error, path, "is too long (more than " + std::to_string(maxBytes) + " bytes)");
            return std::nullopt;
        }
        // The content can pass the bound by at most one buffer before the test at the top of the
        // loop refuses it.
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved before the close, which may change errno.
            int code = errno;
            ::close(fd);
            SetError(error, path, "cannot read", code);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                         int* errorNumber) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    // The process id and the counter keep concurrent writers apart. Adding to the full path keeps
    // the file in the target's folder, as a rename cannot cross file systems.
    temporary += std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int ignored = 0;
    int& code = errorNumber != nullptr ? *errorNumber : ignored;
    code = 0;

    // O_EXCL fails on a name that exists instead of writing into a leftover file or through a
    // link. The target ends up with this new file's mode, 0666 less the umask, not the mode it
    // had.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        code = errno;
        SetError(error, path, "cannot create a temporary file", code);
        return false;
    }
    // With a limit of 10, content of 25 bytes has its first 10 written and then fails, while
    // content of 10 bytes goes through. Without a limit, `fits` is the whole size.
    const std::size_t fits = std::min(bytes.size(), fullDiskAfter.load());
    bool written = WriteAll(fd, bytes.substr(0, fits));
    if (written && fits < bytes.size()) {
        errno = ENOSPC;
        written = false;
    }
    // The bytes must be on disk before the rename, or a power loss could leave the target's name
    // on incomplete content. After a failed write fsync is skipped, so errno still tells of that
    // failure.
    if (!written || ::fsync(fd) != 0) {
        code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot write", code);
        return false;
    }
    // Some file systems report a delayed write error only at close, so the target is not replaced
    // before this succeeds.
    if (::close(fd) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot write", code);
        return false;
    }
    // A reader that has the old file open keeps reading the old content. A symbolic link at `path`
    // is itself replaced, not the file it points to.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot replace", code);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

int RemoveInterruptedWrites(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string target = path.filename().string();
    int removed = 0;
    std::error_code error;
    // The overloads that take an error code end the loop quietly when the folder is missing or
    // cannot be listed, so the result is then the count so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const pid_t writer = WriterOf(name, target);
        std::error_code typeError;
        if (writer == 0 || !it->is_regular_file(typeError) || IsRunning(writer)) {
            continue;
        }
        // A file that another process removed first fails here and is not counted.
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string* error) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = path;
    aside += std::string(".unreadable-") + stamp;
    struct stat taken {};
    // lstat also sees a dangling link, which the rename would replace. When the plain name is
    // taken, "-2" is tried, then "-3" and so on.
    for (int n = 2; ::lstat(aside.c_str(), &taken) == 0; ++n) {
        aside = path;
        aside += std::string(".unreadable-") + stamp + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        SetError(error, path, "cannot be moved aside", errno);
        return std::nullopt;
    }
    return aside;
}

std::string AddIntegrityHeader(std::string_view body) {
    std::string bytes;
    // 8 + 32 bytes come before the body, so an empty body still gives 40 bytes, which
    // CheckIntegrity finds Intact.
    bytes.reserve(kIntegrityMagic.size() + kDigestBytes + body.size());
    bytes += kIntegrityMagic;
    bytes += Digest(body);
    bytes += body;
    return bytes;
}

// Every path sets `*body`, so the pointer must not be null.
Integrity CheckIntegrity(std::string_view bytes, std::string_view* body) {
    constexpr std::size_t kHeaderBytes = kIntegrityMagic.size() + kDigestBytes;
    // A header cut anywhere still starts like one: its first byte is never content's first.
    if (bytes.empty() || bytes[0] != kIntegrityMagic[0]) {
        *body = bytes;
        return Integrity::NoHeader;
    }
    // Content cut after 20 bytes starts like a header but is shorter than the 40 it needs, so it
    // is Damaged, not taken for content without a header.
    if (bytes.size() < kHeaderBytes || !bytes.starts_with(kIntegrityMagic)) {
        *body = {};
        return Integrity::Damaged;
    }
    const std::string_view rest = bytes.substr(kHeaderBytes);
    const std::string expected = Digest(rest);
    // The stored digest begins right after the magic. A body that was cut or changed gives another
    // digest and ends here.
    if (sodium_memcmp(expected.data(), bytes.data() + kIntegrityMagic.size(), kDigestBytes) != 0) {
        *body = {};
        return Integrity::Damaged;
    }
    *body = rest;
    return Integrity::Intact;
}

// Holds for the whole process until turned off. A limit of 0 fails every write that has content,
// while an empty one still succeeds.
void SimulateFullDiskAfter(std::optional<std::size_t> bytes) {
    fullDiskAfter = bytes.value_or(kNoDiskLimit);
}

} // namespace Platform
