#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

/// The real astronaut-server executable, started with `arguments` (which should hold
/// "--listen 127.0.0.1:0" so that it picks a free port): its stderr goes to `logFile`, and the
/// constructor returns once the server has printed "listening on 127.0.0.1:PORT" or has ended.
/// A server still running when this is destroyed is killed with SIGKILL and waited for.
class ServerProcess {
public:
    ServerProcess(const std::string& executable, const std::vector<std::string>& arguments,
                  const std::string& logFile) {
        // Everything the child needs is made before fork: a test process has threads, and only
        // async-signal-safe calls may follow fork in the child.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(executable.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        int out[2];
        if (log < 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            if (log >= 0) {
                ::close(log);
            }
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            // A test process that dies without its destructors takes its server along.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(log);
        if (pid < 0) {
            ::close(out[0]);
            return;
        }
        output = ::fdopen(out[0], "r");
        char line[256] = {};
        if (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
            firstLine = line;
            constexpr std::string_view kPrefix = "listening on 127.0.0.1:";
            if (firstLine.rfind(kPrefix, 0) == 0) {
                port = std::atoi(firstLine.c_str() + kPrefix.size());
            }
        }
    }
    ~ServerProcess() {
        if (Running()) {
            Signal(SIGKILL);
            Wait();
        }
        if (output != nullptr) {
            std::fclose(output);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// The port it listens on; 0 when it did not start.
    int Port() const { return port; }
    /// "http://127.0.0.1:PORT".
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    /// What it printed first (the "listening on" line, or whatever came instead).
    const std::string& FirstLine() const { return firstLine; }
    bool Running() const { return pid > 0 && status < 0; }

    void Signal(int number) {
        if (Running()) {
            ::kill(pid, number);
        }
    }
    /// Waits for it to end: its exit status, or 128 + the signal that ended it.
    int Wait() {
        if (!Running()) {
            return status;
        }
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status;
    }

private:
    pid_t pid = -1;
    int status = -1;
    int port = 0;
    std::string firstLine;
    std::FILE* output = nullptr;
};

} // namespace TestSupport
