#include "AllocationCounter.h"

#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "support/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

// A frame's poll of 50 requests in flight to a server that has accepted them and not answered:
// what every frame pays while the game waits for the backend.
static void BM_PollFiftyRequestsInFlight(benchmark::State& state) {
    TestSupport::SilentServer silent;
    Engine engine;
    engine.CreateScene(1, "bench");
    WebClient& client = WebClient::Of(engine);
    WebSettings settings;
    settings.totalTimeoutSeconds = 3600;
    client.SetSettings(settings);
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 50; ++i) {
        requests.push_back(std::make_unique<WebRequest>(silent.url() + "/api/v1/profile/me"));
        requests.back()->Send();
    }
    // Connected and sent: from here on nothing moves.
    for (int i = 0; i < 200; ++i) {
        client.Poll();
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        client.Poll();
    }
    state.counters["in flight"] = static_cast<double>(client.inFlight());
    state.counters["allocs/poll"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollFiftyRequestsInFlight);

// One client's requests, one after another, to a loopback server over a kept-alive connection:
// the tests' cpp-httplib server, or the game's own server when ASTRONAUT_BENCH_BACKEND names its
// address (e.g. http://127.0.0.1:8080 of an astronaut-server started by hand).
static void BM_KeepAliveRequests(benchmark::State& state) {
    TestSupport::LoopbackServer server;
    server.Answer("GET", "/api/v1/auth/current-time", 200, R"({"currentDateTime":"2026-12-25 10:00:00"})");
    const char* backend = std::getenv("ASTRONAUT_BENCH_BACKEND");
    Engine engine;
    engine.CreateScene(1, "bench");
    WebClient& client = WebClient::Of(engine);
    const std::string url = (backend != nullptr && *backend != '\0' ? std::string(backend) : server.url()) +
                            "/api/v1/auth/current-time";
    std::uint64_t failures = 0;
    for (auto _ : state) {
        WebRequest request(url);
        request.Send();
        while (!request.isDone()) {
            client.Poll();
        }
        failures += request.result() == WebResult::Success ? 0 : 1;
    }
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["connections"] = static_cast<double>(client.connectionsOpened());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeepAliveRequests)->UseRealTime();
