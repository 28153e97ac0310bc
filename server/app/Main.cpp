// astronaut-server: the game's backend. See ServerUsage() for the command line.

#include "server/app/ServerApp.h"
#include "server/core/Log.h"

#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    using namespace AstronautServer;
    // Every request allocates and frees its buffers; without these the allocator hands memory
    // back to the system after each burst and faults it in again on the next (a tenth of a
    // request's time under load). What a server keeps is bounded by its connections anyway.
    constexpr int kKeptFreeBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Expected<ServerOptions, std::string> options = ParseServerOptions(arguments);
    if (!options) {
        std::cerr << "astronaut-server: " << options.error() << "\n(see --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << ServerUsage();
        return 0;
    }
    // The signals are taken by sigwait below; blocked before any thread starts, so every thread
    // inherits the mask and none of them is interrupted by one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Expected<std::unique_ptr<ServerApp>, std::string> app = ServerApp::Create(*options);
    if (!app) {
        std::cerr << "astronaut-server: " << app.error() << "\n";
        return 1;
    }
    Expected<std::uint16_t, std::string> port = (*app)->Start();
    if (!port) {
        std::cerr << "astronaut-server: " << port.error() << "\n";
        return 1;
    }
    const bool v6 = options->host.find(':') != std::string::npos;
    std::printf("listening on %s%s%s:%u\n", v6 ? "[" : "", options->host.c_str(), v6 ? "]" : "",
                static_cast<unsigned>(*port));
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    LogLine(received == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
    (*app)->Stop();
    (*app)->Wait();
    LogLine("stopped");
    return 0;
}
