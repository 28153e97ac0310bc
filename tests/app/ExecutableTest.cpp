// The astronaut executable as a player or a script starts it: real processes, real folders, the
// exit status and what it says on stderr.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

#ifndef ASTRONAUT_EXECUTABLE
#error "the build passes the path of the astronaut executable as ASTRONAUT_EXECUTABLE"
#endif

/// A generous bound on a whole process's life, so that a hang fails the test instead of stalling
/// the run; nothing is expected to take anywhere near it.
constexpr std::chrono::seconds kLifetime{100};

/// The executable started with `arguments`, its stdout and stderr read through pipes.
class Process {
public:
    explicit Process(const std::vector<std::string>& arguments) {
        int outPipe[2];
        int errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        std::vector<std::string> words{ASTRONAUT_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        outFd = outPipe[0];
        errFd = errPipe[0];
        if (spawned != 0) {
            pid = -1;
            ADD_FAILURE() << "cannot start " << ASTRONAUT_EXECUTABLE << ": " << std::strerror(spawned);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {outFd, errFd}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    /// Reads until a whole stdout line starting with `prefix` has come; false when both pipes
    /// closed (the process ended) or the lifetime passed first.
    bool WaitForLine(std::string_view prefix) {
        std::size_t from = 0;
        while (true) {
            for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
                if (std::string_view(out).substr(from, end - from).starts_with(prefix)) {
                    return true;
                }
            }
            if (!ReadSome()) {
                return false;
            }
        }
    }

    void Signal(int signal) const { kill(pid, signal); }

    /// Reads both pipes to their end, then reaps the process: its wait status, or nothing when
    /// the lifetime passed first (the process is then killed).
    std::optional<int> Wait() {
        while (ReadSome()) {
        }
        if (outFd >= 0 || errFd >= 0 || pid <= 0) {
            return std::nullopt;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            return std::nullopt;
        }
        pid = -1;
        return status;
    }

    std::string out;
    std::string err;

private:
    /// Waits for output on either pipe and appends it; false when both have closed or the
    /// lifetime has passed.
    bool ReadSome() {
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (outFd < 0 && errFd < 0) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "the process did not end within " << kLifetime.count() << " s";
            return false;
        }
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        char buffer[4096];
        int* fdsOwned[2] = {&outFd, &errFd};
        std::string* texts[2] = {&out, &err};
        for (int i = 0; i < 2; ++i) {
            if (*fdsOwned[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t got = read(*fdsOwned[i], buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(*fdsOwned[i]);
                *fdsOwned[i] = -1;
            }
        }
        return true;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kLifetime;
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
};

/// "exited with 1", "killed by signal 15": what a wait status means, for failure messages.
std::string Describe(std::optional<int> status) {
    if (!status) {
        return "did not end";
    }
    if (WIFEXITED(*status)) {
        return "exited with " + std::to_string(WEXITSTATUS(*status));
    }
    if (WIFSIGNALED(*status)) {
        return "killed by signal " + std::to_string(WTERMSIG(*status));
    }
    return "ended oddly";
}

bool ExitedWith(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(AstronautExecutable, ExitsWithTheStatusItsSessionEarnedAndSaysWhy) {
    PlatformTest::TempFolder folder;
    const std::string data = folder.File("data").string();
    const std::filesystem::path plainFile = folder.File("plain-file");
    WriteFile(plainFile, "not a folder");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        /// Said on stderr; empty when the session must succeed.
        const char* mentioned;
    };
    const Case cases[] = {
        {"a bad number", {"--frames", "nope"}, 2, "--frames"},
        {"an empty data folder", {"--headless", "--frames", "10", "--data-dir", ""}, 2, "--data-dir"},
        {"a backend address without a host", {"--backend-url", "http://", "--data-dir", data}, 2, "no host"},
        {"a backend address with a space", {"--backend-url", "https://a b/", "--data-dir", data}, 2, "space"},
        {"runs without the autopilot", {"--headless", "--runs", "2", "--data-dir", data}, 2, "--autopilot"},
        {"frames alone",
         {"--headless", "--autopilot", "--seed", "7", "--frames", "120", "--data-dir", data},
         0,
         ""},
        {"frames that end before the runs",
         {"--headless", "--autopilot", "--seed", "7", "--runs", "2", "--frames", "120", "--data-dir", data},
         1,
         "cut short by --frames 120 after 0 of 2 runs"},
        {"a screenshot with no window to take it from",
         {"--headless", "--frames", "5", "--screenshot", folder.File("shots/last.png").string(), "--data-dir",
          data},
         1,
         "needs a window"},
        {"a tour folder that cannot be made",
         {"--headless", "--tour", (plainFile / "tour").string(), "--data-dir", data},
         1,
         "cannot make the folder"},
        {"a screenshot folder that cannot be made",
         {"--frames", "5", "--screenshot", (plainFile / "shots" / "last.png").string(), "--data-dir", data},
         1,
         "cannot make the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Process process(c.arguments);
        const std::optional<int> status = process.Wait();
        EXPECT_TRUE(ExitedWith(status, c.status)) << Describe(status) << "\n" << process.err;
        if (*c.mentioned != '\0') {
            EXPECT_NE(process.err.find(c.mentioned), std::string::npos) << process.err;
        }
    }
}

TEST(AstronautExecutable, SigtermEndsALongSessionCleanlyWithTheSaveOnDisk) {
    PlatformTest::TempFolder folder;
    const std::string data = folder.File("data").string();
    {
        Process process({"--headless", "--autopilot", "--seed", "7", "--runs", "1000", "--data-dir", data});
        ASSERT_TRUE(process.WaitForLine("run 1: ")) << process.out << process.err;
        process.Signal(SIGTERM);
        const std::optional<int> status = process.Wait();
        EXPECT_TRUE(ExitedWith(status, 128 + SIGTERM)) << Describe(status) << "\n" << process.err;
        EXPECT_NE(process.err.find("interrupted by SIGTERM"), std::string::npos) << process.err;
        EXPECT_NE(process.out.find("headless session: "), std::string::npos)
            << "the summary of the played part";
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.File("data/zel.astronaut")));
    EXPECT_GT(std::filesystem::file_size(folder.File("data/zel.astronaut")), 0u);

    // The save is whole: the next session reads it back as a returning player's (the back story
    // is for new players only) and keeps nothing aside as unreadable.
    Process next({"--headless", "--autopilot", "--seed", "7", "--frames", "400", "--data-dir", data});
    const std::optional<int> status = next.Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status) << "\n" << next.err;
    EXPECT_NE(next.err.find("Not Playing Back Story"), std::string::npos) << next.err;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("data"))) {
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
    }
}

/// Cases that need a real window: run under Xvfb by the test run.
TEST(AstronautInAWindow, WritesTheAskedPictureIntoAFolderItMakesOrFails) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display; the test run starts one with xvfb-run";
    }
    PlatformTest::TempFolder folder;
    const std::string data = folder.File("data").string();
    std::filesystem::create_directories(folder.File("taken.png"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::filesystem::path written;
        const char* mentioned;
    };
    const Case cases[] = {
        {"a screenshot in new folders",
         {"--frames", "5", "--screenshot", folder.File("new/deeper/last.png").string(), "--data-dir", data},
         0,
         folder.File("new/deeper/last.png"),
         ""},
        {"a screenshot where a folder stands",
         {"--frames", "5", "--screenshot", folder.File("taken.png").string(), "--data-dir", data},
         1,
         {},
         "cannot write"},
        {"a tour in a new folder",
         {"--tour", folder.File("tour/new").string(), "--seed", "3", "--frames", "200", "--data-dir", data},
         0,
         folder.File("tour/new/splash.png"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Process process(c.arguments);
        const std::optional<int> status = process.Wait();
        EXPECT_TRUE(ExitedWith(status, c.status)) << Describe(status) << "\n" << process.err;
        if (!c.written.empty()) {
            EXPECT_TRUE(std::filesystem::is_regular_file(c.written)) << process.err;
            std::ifstream png(c.written, std::ios::binary);
            char signature[8] = {};
            png.read(signature, sizeof signature);
            EXPECT_EQ(std::string_view(signature, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
        }
        if (*c.mentioned != '\0') {
            EXPECT_NE(process.err.find(c.mentioned), std::string::npos) << process.err;
        }
    }
}
