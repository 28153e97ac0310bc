#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

/// One request as the loopback server received it.
struct ServedRequest {
    std::string method;
    /// The path without the query.
    std::string path;
    std::string query;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    bool HasHeader(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
        auto found = headers.find(name);
        return found != headers.end() ? found->second : "";
    }
};

/// What a route answers.
struct ServedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

/// A real HTTP (or HTTPS) server on 127.0.0.1 with a route table, answering on its own threads,
/// so requests cross a real socket. Routes are matched by verb and exact path (the query is
/// passed along); an unknown route answers 404. Every request is recorded in arrival order.
class LoopbackServer {
public:
    using Handler = std::function<void(const ServedRequest&, ServedReply&)>;

    /// Plain HTTP.
    LoopbackServer();
    /// HTTPS with the given PEM certificate and key.
    LoopbackServer(const std::string& certificateFile, const std::string& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Adds a route; call before the first request reaches it.
    void Route(const std::string& method, const std::string& path, Handler handler);
    /// A route that always answers `status` with `body`.
    void Answer(const std::string& method, const std::string& path, int status, std::string body);

    /// "http://127.0.0.1:PORT" (or https), without a trailing slash.
    std::string url() const;
    /// The same server by the name "localhost" (what a certificate for localhost names).
    std::string localhostUrl() const;
    int port() const { return boundPort; }

    std::vector<ServedRequest> Requests() const;
    std::size_t RequestCount() const;
    /// TCP connections the server accepted so far.
    int ConnectionsAccepted() const;

private:
    struct Impl;
    void Start();
    std::unique_ptr<Impl> impl;
    int boundPort = 0;
    bool secure = false;
};

/// A TCP port on 127.0.0.1 that accepts connections (the kernel completes the handshake) and never
/// answers: the backend that hangs.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url() const;

private:
    int socketFd = -1;
    int boundPort = 0;
};

/// A port on 127.0.0.1 where nothing listens: connections are refused.
int ClosedPort();

/// A self-signed certificate for "localhost" and 127.0.0.1, made now with the openssl tool in
/// `folder`; the certificate doubles as its own authority for the client's CA file setting.
struct TestCertificate {
    std::string certificateFile;
    std::string keyFile;
    bool ok = false;
};
TestCertificate MakeTestCertificate(const std::string& folder);

} // namespace TestSupport
