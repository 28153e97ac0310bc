#include "platform/storage/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Bytes each write may store before it fails as on a full disk; set only by SimulateFullDiskAfter.
constexpr std::size_t kNoDiskLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> fullDiskAfter{kNoDiskLimit};

void SetError(std::string* error, const std::filesystem::path& path, std::string_view what, int code) {
    if (error != nullptr) {
        *error = path.string() + ": " + std::string(what) + " (" + std::strerror(code) + ")";
    }
}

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
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, path, "cannot open", errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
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

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetError(error, path, "cannot create a temporary file", errno);
        return false;
    }
    const std::size_t fits = std::min(bytes.size(), fullDiskAfter.load());
    bool written = WriteAll(fd, bytes.substr(0, fits));
    if (written && fits < bytes.size()) {
        errno = ENOSPC;
        written = false;
    }
    if (!written || ::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot write", code);
        return false;
    }
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot write", code);
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        SetError(error, path, "cannot replace", code);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

void SimulateFullDiskAfter(std::optional<std::size_t> bytes) {
    fullDiskAfter = bytes.value_or(kNoDiskLimit);
}

} // namespace Platform
