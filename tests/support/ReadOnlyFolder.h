#pragma once

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformTest {

/// Makes a folder refuse new files for as long as the object lives. The write bits alone do not
/// stop root, so the folder is also made immutable (the flag chattr +i sets) where the process
/// may do that and the file system has the flag. `Holds()` says whether a file really cannot be
/// created there; a test that needs it skips when it does not.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path path) : folder(std::move(path)) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            mode = info.st_mode & 07777;
            ::chmod(folder.c_str(), mode & ~0222u);
        }
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                const int set = flags | FS_IMMUTABLE_FL;
                immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
            }
            ::close(fd);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
        ::chmod(folder.c_str(), mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Holds() const {
        const std::filesystem::path probe = folder / ".write-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return true;
        }
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::filesystem::path folder;
    mode_t mode = 0755;
    bool immutable = false;
};

} // namespace PlatformTest
