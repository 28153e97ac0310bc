#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {
extern "C" void OnInterrupt(int) { App::RequestStop(); }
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
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    return App::Run(*commandLine);
}
