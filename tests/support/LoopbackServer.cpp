#include "support/LoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>

namespace TestSupport {

namespace {

// Enough workers for every keep-alive connection a test opens at once (each holds one).
constexpr std::size_t kWorkers = 96;

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// State shared by the test thread and the workers. The mutex guards requests, clientPorts and
// routes.
struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<ServedRequest> requests;
    // Requests on one kept-alive connection come from the same client port, so the set's size
    // counts connections: three requests from port 50001 and one from 50002 make 2. A connection
    // that sends no request is not counted.
    std::set<int> clientPorts;
    struct RouteEntry {
        std::string method;
        std::string path;
        Handler handler;
    };
    std::vector<RouteEntry> routes;

    void Serve(const httplib::Request& request, httplib::Response& response) {
        ServedRequest served;
        served.method = request.method;
        served.path = request.path;
        std::string query;
        // Rebuilt from the parsed parameters, so it holds decoded values and may order them
        // differently from the request line.
        for (const auto& [key, value] : request.params) {
            query += (query.empty() ? "" : "&") + key + "=" + value;
        }
        served.query = query;
        for (const auto& [name, value] : request.headers) {
            served.headers[Lower(name)] = value;
        }
        served.body = request.body;
        Handler handler;
        {
            // Held for the log and the lookup only. The handler is copied out and runs unlocked,
            // so it may block or call Requests() or Route() without a deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(served);
            clientPorts.insert(request.remote_port);
            // No break on a match, so the route added last wins: answering a path with 500 and
            // later with 200 gives 200 from then on.
            for (const RouteEntry& route : routes) {
                if (route.method == request.method && route.path == request.path) {
                    handler = route.handler;
                }
            }
        }
        ServedReply reply;
        if (handler) {
            handler(served, reply);
        } else {
            reply.status = 404;
            reply.body = "{\"error\":\"no such route\"}";
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    }
};

LoopbackServer::LoopbackServer() : impl(std::make_unique<Impl>()) {
    impl->server = std::make_unique<httplib::Server>();
    Start();
}

LoopbackServer::LoopbackServer(const std::string& certificateFile, const std::string& keyFile)
    : impl(std::make_unique<Impl>()), secure(true) {
    impl->server = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
    Start();
}

// The order matters: bind first, so the port is known and a failure throws on the caller's thread,
// then listen on the new thread, then wait until it runs.
void LoopbackServer::Start() {
    httplib::Server& server = *impl->server;
    // Without it every answer waits for the client's delayed acknowledgement (about 40 ms).
    server.set_tcp_nodelay(true);
    // High enough that the server does not close a connection after a few requests, which would
    // raise the connection count.
    server.set_keep_alive_max_count(100000);
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        impl->Serve(request, response);
    };
    // One pattern takes every path, since the real routing happens in Serve; this is why routes
    // can be added after the start.
    for (const char* pattern : {R"(.*)"}) {
        server.Get(pattern, serve);
        server.Post(pattern, serve);
        server.Put(pattern, serve);
        server.Delete(pattern, serve);
        server.Patch(pattern, serve);
    }
    boundPort = server.bind_to_any_port("127.0.0.1");
    if (boundPort <= 0) {
        throw std::runtime_error("the loopback server could not bind a port");
    }
    impl->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() acts only on a running server, so returning earlier could let a quick destructor miss
    // it and then wait in join() for good.
    while (!server.is_running()) {
        std::this_thread::yield();
    }
}

// The thread uses the server by reference, so it must be joined before impl is freed.
LoopbackServer::~LoopbackServer() {
    impl->server->stop();
    if (impl->thread.joinable()) {
        impl->thread.join();
    }
}

void LoopbackServer::Route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->routes.push_back({method, path, std::move(handler)});
}

// The body is kept in the handler and sent again for each matching request.
void LoopbackServer::Answer(const std::string& method, const std::string& path, int status,
                            std::string body) {
    Route(method, path, [status, body = std::move(body)](const ServedRequest&, ServedReply& reply) {
        reply.status = status;
        reply.body = body;
    });
}

std::string LoopbackServer::url() const {
    return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(boundPort);
}

std::string LoopbackServer::localhostUrl() const {
    return std::string(secure ? "https" : "http") + "://localhost:" + std::to_string(boundPort);
}

// Returns a copy, so the caller can walk it while workers go on adding requests.
std::vector<ServedRequest> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->requests;
}

std::size_t LoopbackServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->requests.size();
}

int LoopbackServer::ConnectionsAccepted() const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return static_cast<int>(impl->clientPorts.size());
}

namespace {

// Port 0 lets the system pick a free port, which getsockname then reads back. The caller owns the
// returned descriptor.
int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// Listens but never accepts. The system still completes the connection, so a client connects,
// sends and then waits for an answer that does not come, which exercises its timeouts.
SilentServer::SilentServer() {
    socketFd = BindLoopback(boundPort);
    ::listen(socketFd, 64);
}

SilentServer::~SilentServer() {
    if (socketFd >= 0) {
        ::close(socketFd);
    }
}

std::string SilentServer::url() const {
    return "http://127.0.0.1:" + std::to_string(boundPort);
}

// The port is not reserved after the return, so use it soon.
int ClosedPort() {
    int port = 0;
    const int fd = BindLoopback(port);
    // Bound and closed again without listening: nothing answers there, so a connection is refused.
    ::close(fd);
    return port;
}

// Needs the openssl tool. -nodes leaves the key without a passphrase, so the server can load it
// unattended, and the names cover both url() and localhostUrl(). On failure ok is false, though
// the paths are filled in.
TestCertificate MakeTestCertificate(const std::string& folder) {
    TestCertificate made;
    made.certificateFile = (std::filesystem::path(folder) / "localhost.crt").string();
    made.keyFile = (std::filesystem::path(folder) / "localhost.key").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                                "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                                made.keyFile + "' -out '" + made.certificateFile + "' >/dev/null 2>&1";
    made.ok = std::system(command.c_str()) == 0 && std::filesystem::exists(made.certificateFile);
    return made;
}

} // namespace TestSupport
