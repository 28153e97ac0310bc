#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

/// SIGINT and SIGTERM ask the loop to end cleanly: the save written, the scenes torn down, and
/// the process's status says which signal ended it.
extern "C" void OnStopSignal(int signal) {
    App::RequestStop(signal);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes (a save being written) carry on after the handler; the frame-rate sleep
    // is never restarted by the kernel, so the loop sees the request at once.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<App::CommandLine> commandLine = App::ParseCommandLine(arguments, error);
    if (!commandLine) {
        std::fprintf(stderr, "astronaut: %s\n%s", error.c_str(), App::Usage());
        return 2;
    }
    if (commandLine->help) {
        std::fputs(App::Usage(), stdout);
        return 0;
    }
    InstallStopHandlers();
    return App::Run(*commandLine);
}
