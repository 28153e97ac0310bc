/*
 * Accepts HTTP connections, with or without TLS, and serves each as a coroutine on its own strand,
 * over a pool of threads that run one io_context. Accept starts a Connection for each socket,
 * which hands its stream to Serve; Serve loops over reading a request, dispatching it, waiting for
 * its commit group, logging and writing the answer. Requests that wrote to a grouped store park in
 * groupWaiters until FlushGroups commits their group and resumes them. Stop sets a flag and closes
 * the acceptor and the waiting connections, after which the threads run out of work and Wait can
 * join them.
 */
#include "server/http/HttpServer.h"

#include "server/core/Gzip.h"
#include "server/core/Log.h"
#include "server/http/Dispatcher.h"
#include "server/store/Store.h"

#include <boost/asio.hpp>
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/ssl.hpp>

#include <charconv>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace AstronautServer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// Awaited operations return their error code as the first element of a tuple instead of throwing
// it, so a dropped connection is handled as an ordinary value.
constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);
// Request lines and headers of the game are small; a bigger head is not one of its requests.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Paths in the log are cut at this length.
constexpr std::size_t kMaxLoggedPath = 200;

/// The path as it may appear in the log: no query (its values may be secrets), printable ASCII.
std::string LoggedPath(std::string_view target) {
    // Without a "?" find gives npos, and substr then takes the whole target.
    std::string path(target.substr(0, target.find('?')));
    // A path of 300 characters is logged as its first 200 and "...", 203 in total.
    if (path.size() > kMaxLoggedPath) {
        path.resize(kMaxLoggedPath);
        path += "...";
    }
    for (char& c : path) {
        // Where char is signed, bytes from 0x80 up are negative and fall to the first test; where
        // it is unsigned, the second catches them. The space (0x20) is replaced too, so the path
        // stays one field of the log line.
        if (c < 0x21 || c > 0x7e) {
            c = '?';
        }
    }
    return path;
}

std::string Milliseconds(std::chrono::steady_clock::duration elapsed) {
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    char text[32];
    // Two fixed decimals: 1.5 ms becomes "1.50". to_chars fails if the number does not fit the
    // buffer, hence the "?" fallback.
    auto [end, code] = std::to_chars(text, text + sizeof text, ms, std::chars_format::fixed, 2);
    return code == std::errc() ? std::string(text, end) : std::string("?");
}

/// The heads every answer carries: its type, Retry-After, Allow and whether the connection stays.
template <class Response> void SetHeads(Response& response, const WireAnswer& answer, bool keepAlive) {
    response.set(http::field::content_type,
                 answer.contentType.empty() ? std::string("application/json") : answer.contentType);
    if (answer.retryAfterSeconds > 0) {
        response.set(http::field::retry_after, std::to_string(answer.retryAfterSeconds));
    }
    if (!answer.allow.empty()) {
        response.set(http::field::allow, answer.allow);
    }
    response.keep_alive(keepAlive);
}

} // namespace

/// What Stop() needs of a connection: its socket, to close it while it waits for a request.
/// Touched only on the connection's strand.
struct ConnectionHandle {
    // Points into the stream that Connection holds; null before that stream exists and after it
    // ends.
    tcp::socket* socket = nullptr;
    // True while Serve is reading, which includes a request that has arrived in part.
    bool waiting = false;
};

struct HttpServer::Impl {
    Impl(Dispatcher& d, HttpServerOptions o)
        : dispatcher(d), options(std::move(o)), io(std::max(1, options.threads)), acceptor(io) {}

    asio::awaitable<void> Accept();
    template <class Stream>
    asio::awaitable<void> Serve(Stream& stream, beast::flat_buffer& buffer, ConnectionHandle& handle,
                                const std::string& client);
    asio::awaitable<void> Connection(tcp::socket socket);
    /// The answer, and the commit group it must wait for (0: none).
    std::pair<WireAnswer, std::uint64_t> Dispatch(const http::request<http::string_body>& request,
                                                  const std::string& client);
    /// Waits until `group` is committed; false when its commit failed.
    asio::awaitable<bool> WaitForGroup(std::uint64_t group);
    /// Commits the open group and resumes every request whose group is closed now.
    void FlushGroups();

    void Register(std::uint64_t id, std::shared_ptr<ConnectionHandle> handle,
                  asio::any_io_executor executor) {
        std::lock_guard lock(connectionsMutex);
        connections[id] = {std::move(handle), std::move(executor)};
    }
    void Unregister(std::uint64_t id) {
        std::lock_guard lock(connectionsMutex);
        connections.erase(id);
    }

    Dispatcher& dispatcher;
    // Must stay declared before `io`: members are initialised in declaration order, and the
    // constructor reads options.threads to build `io`.
    HttpServerOptions options;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    std::vector<std::thread> threads;
    // Set once and not cleared, so a stopped server cannot be started again. Atomic because
    // coroutines on several threads read it.
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> nextConnection{1};
    struct Registered {
        std::shared_ptr<ConnectionHandle> handle;
        asio::any_io_executor executor;
    };
    // Guards `connections`, which Stop walks while connections on other threads register and
    // leave.
    std::mutex connectionsMutex;
    std::unordered_map<std::uint64_t, Registered> connections;

    /// Requests waiting for their commit group, and whether a flush is queued. Taken before the
    /// store's own lock, never while holding it.
    std::mutex groupMutex;
    /// Held by pointer: a vector moving its elements may copy them instead (their move is not
    /// noexcept), and copying an any_completion_handler wraps it in itself without end.
    using GroupHandler = std::unique_ptr<asio::any_completion_handler<void(bool)>>;
    // Each entry pairs a group number with the handler that resumes its request; guarded by
    // groupMutex, as is flushQueued.
    std::vector<std::pair<std::uint64_t, GroupHandler>> groupWaiters;
    bool flushQueued = false;
};

HttpServer::HttpServer(Dispatcher& dispatcher, HttpServerOptions options)
    : impl(std::make_unique<Impl>(dispatcher, std::move(options))) {}

HttpServer::~HttpServer() {
    // The threads use *impl, so they must have ended before it is destroyed. Both calls do no harm
    // if the server was already stopped or did not start.
    Stop();
    Wait();
}

Expected<std::uint16_t, std::string> HttpServer::Start() {
    Impl& s = *impl;
    beast::error_code ec;
    // Either file name turns TLS on, so setting just one leads to an error here rather than to a
    // server that speaks plain HTTP.
    if (!s.options.tlsCertificateFile.empty() || !s.options.tlsKeyFile.empty()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
                           ec);
        if (!ec) {
            s.tls->use_certificate_chain_file(s.options.tlsCertificateFile, ec);
        }
        if (ec) {
            return "cannot use the TLS certificate " + s.options.tlsCertificateFile + ": " + ec.message();
        }
        s.tls->use_private_key_file(s.options.tlsKeyFile, asio::ssl::context::pem, ec);
        if (ec) {
            return "cannot use the TLS key " + s.options.tlsKeyFile + ": " + ec.message();
        }
    }
    const asio::ip::address address = asio::ip::make_address(s.options.host, ec);
    if (ec) {
        return "not an IP address: " + s.options.host;
    }
    const tcp::endpoint endpoint(address, s.options.port);
    s.acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so `ec` still holds the first failure when
    // it is reported below.
    if (!ec) {
        // Lets a restarted server bind its port while old connections on it linger in TIME_WAIT.
        s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        s.acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        return "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + ": " +
               ec.message();
    }
    // Asked of the socket because with port 0 in the options the system picks a free one, and the
    // caller needs the real number.
    const std::uint16_t port = s.acceptor.local_endpoint(ec).port();
    // Spawned before the threads start: run() returns at once when the context has no work, and
    // this coroutine is that work.
    asio::co_spawn(s.acceptor.get_executor(), s.Accept(), asio::detached);
    for (int i = 0; i < std::max(1, s.options.threads); ++i) {
        s.threads.emplace_back([&s] { s.io.run(); });
    }
    return port;
}

void HttpServer::Stop() {
    Impl& s = *impl;
    // exchange returns the old value, so one caller does the work and later calls, such as the
    // destructor's, return here.
    if (s.stopping.exchange(true)) {
        return;
    }
    // Closing the acceptor completes the pending accept with operation_aborted, which ends Accept.
    asio::post(s.acceptor.get_executor(), [&s] {
        beast::error_code ignored;
        s.acceptor.close(ignored);
    });
    // `stopping` was set before this lock is taken. A connection that registers after this loop
    // therefore sees the flag and does not start serving, and one registered earlier is reached by
    // the loop.
    std::lock_guard lock(s.connectionsMutex);
    for (auto& [id, connection] : s.connections) {
        // On the connection's own strand: close it only while it waits for a next request; one
        // being answered sees `stopping` and closes after its answer.
        asio::post(connection.executor, [handle = connection.handle] {
            // The closure shares ownership of the handle, so it may run after the connection has
            // ended; it then finds a null socket and does nothing. A connection still in its TLS
            // handshake is not waiting and ends when the handshake completes or times out.
            if (handle->socket && handle->waiting) {
                beast::error_code ignored;
                handle->socket->shutdown(tcp::socket::shutdown_both, ignored);
                handle->socket->close(ignored);
            }
        });
    }
}

void HttpServer::Wait() {
    // Blocks until run() has returned on each thread, which takes a Stop and the end of the open
    // connections. Not to be called from one of these threads, since a thread cannot join itself.
    for (std::thread& thread : impl->threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    impl->threads.clear();
}

asio::awaitable<void> HttpServer::Impl::Accept() {
    while (!stopping) {
        // Each socket gets a strand of its own: its coroutine and the closures Stop posts for it
        // never run at the same time, though the pool has several threads. That is why
        // ConnectionHandle needs no lock.
        auto [ec, socket] = co_await acceptor.async_accept(asio::make_strand(io), kUseTuple);
        if (ec) {
            if (stopping || ec == asio::error::operation_aborted) {
                co_return;
            }
            // Out of descriptors or the like: pause rather than spin.
            asio::steady_timer pause(acceptor.get_executor(), std::chrono::milliseconds(50));
            co_await pause.async_wait(kUseTuple);
            continue;
        }
        // Copied out first: the socket is moved in the call below, and the order in which a call's
        // arguments are evaluated is not fixed.
        const asio::any_io_executor executor = socket.get_executor();
        asio::co_spawn(executor, Connection(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> HttpServer::Impl::Connection(tcp::socket socket) {
    const std::uint64_t id = nextConnection++;
    beast::error_code ec;
    // Fails when the peer has already gone; the client is then "unknown". The port is left out, so
    // connections from one address count against the same login limit.
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    const std::string client = ec ? std::string("unknown") : remote.address().to_string();
    auto handle = std::make_shared<ConnectionHandle>();
    Register(id, handle, socket.get_executor());
    beast::flat_buffer buffer;
    if (!tls) {
        beast::tcp_stream stream(std::move(socket));
        // Taken from the stream, because the socket was moved into it and the local one is now
        // empty.
        handle->socket = &stream.socket();
        if (!stopping) {
            co_await Serve(stream, buffer, *handle, client);
        }
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    } else {
        beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
        handle->socket = &beast::get_lowest_layer(stream).socket();
        // Bounds the handshake, so a client that connects and sends nothing does not hold the
        // connection open for good.
        beast::get_lowest_layer(stream).expires_after(options.idleTimeout);
        auto [handshake] = co_await stream.async_handshake(asio::ssl::stream_base::server, kUseTuple);
        if (!handshake && !stopping) {
            co_await Serve(stream, buffer, *handle, client);
            // A fresh, short limit for the closing exchange of TLS, which waits for the peer and
            // would otherwise run on what is left of the last request's time.
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
            co_await stream.async_shutdown(kUseTuple);
        }
    }
    // The stream is already destroyed here, but no co_await lies between its end and this line.
    // The strand therefore cannot run a closure from Stop that would see the old pointer.
    handle->socket = nullptr;
    Unregister(id);
}

asio::awaitable<bool> HttpServer::Impl::WaitForGroup(std::uint64_t group) {
    Store* store = options.groupedStore;
    if (group == 0 || store == nullptr) {
        co_return true;
    }
    // Another request's flush may have closed the group already; the result is then known and
    // there is nothing to wait for.
    const Store::GroupState state = store->StateOfGroup(group);
    if (state == Store::GroupState::Failed && options.onGroupFailed) {
        options.onGroupFailed();
    }
    if (state != Store::GroupState::Open) {
        co_return state == Store::GroupState::Committed;
    }
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(bool)>(
        [this, group](asio::any_completion_handler<void(bool)> handler) {
            // The group may close between the check above and this lock. The waiter is still
            // found: either a queued flush has yet to clear flushQueued, or a new one is posted
            // here, and that flush looks at each waiter's state afresh.
            std::lock_guard lock(groupMutex);
            groupWaiters.emplace_back(group,
                                      std::make_unique<asio::any_completion_handler<void(bool)>>(std::move(handler)));
            // Queued behind the work that is ready now: the requests read together share a commit.
            if (!std::exchange(flushQueued, true)) {
                asio::post(io, [this] { FlushGroups(); });
            }
        },
        asio::use_awaitable);
}

void HttpServer::Impl::FlushGroups() {
    Store& store = *options.groupedStore;
    {
        std::lock_guard lock(groupMutex);
        // Cleared before the commit, so a request that enrols while FlushWrites runs queues
        // another flush instead of relying on this one.
        flushQueued = false;
    }
    // Called without groupMutex, so other requests can enrol while the commit is under way.
    store.FlushWrites();
    std::vector<std::pair<bool, GroupHandler>> ready;
    bool failed = false;
    {
        std::lock_guard lock(groupMutex);
        // The waiters whose group is still open move to the front.
        std::size_t kept = 0;
        // With waiters of groups 5, 6, 5, 6 and group 5 closed, the entries at 1 and 3 move to 0
        // and 1, `kept` ends at 2 and the last two slots are erased.
        for (std::size_t i = 0; i < groupWaiters.size(); ++i) {
            auto& [group, handler] = groupWaiters[i];
            const Store::GroupState state = store.StateOfGroup(group);
            if (state == Store::GroupState::Open) {
                if (kept != i) {
                    groupWaiters[kept].first = group;
                    groupWaiters[kept].second = std::move(handler);
                }
                ++kept;
                continue;
            }
            failed = failed || state == Store::GroupState::Failed;
            ready.emplace_back(state == Store::GroupState::Committed, std::move(handler));
        }
        groupWaiters.erase(groupWaiters.begin() + static_cast<std::ptrdiff_t>(kept), groupWaiters.end());
        // Requests of a group opened while this one committed wait for the next flush.
        if (!groupWaiters.empty() && !std::exchange(flushQueued, true)) {
            asio::post(io, [this] { FlushGroups(); });
        }
    }
    // Called once per flush, however many waiters failed, with the lock released and before those
    // requests resume.
    if (failed && options.onGroupFailed) {
        options.onGroupFailed();
    }
    // Done outside the lock, since a resumed request may come back to WaitForGroup and take
    // groupMutex again.
    for (auto& [committed, handler] : ready) {
        // Read before the handler is moved into the lambda, which leaves the pointer empty.
        const auto executor = asio::get_associated_executor(*handler, io.get_executor());
        // Resumed on the request's own executor (its connection's strand); this handler runs on
        // none, so dispatch queues it there rather than running it here.
        asio::dispatch(executor, [h = std::move(handler), ok = committed]() mutable { std::move(*h)(ok); });
    }
}

std::pair<WireAnswer, std::uint64_t> HttpServer::Impl::Dispatch(const http::request<http::string_body>& request,
                                                                const std::string& client) {
    // The views in `wire` point into `request` and are not copied, so the request must outlive the
    // call to Handle.
    WireRequest wire;
    const beast::string_view method = request.method_string();
    const beast::string_view target = request.target();
    wire.method = std::string_view(method.data(), method.size());
    wire.target = std::string_view(target.data(), target.size());
    const auto authorization = request.find(http::field::authorization);
    if (authorization != request.end()) {
        wire.authorization = std::string_view(authorization->value().data(), authorization->value().size());
    }
    wire.body = request.body();
    wire.clientAddress = client;
    const auto host = request.find(http::field::host);
    if (host != request.end()) {
        wire.host = std::string_view(host->value().data(), host->value().size());
    }
    wire.secure = tls.has_value();
    const auto encodings = request.find(http::field::accept_encoding);
    wire.acceptsGzip = encodings != request.end() &&
                       AcceptsGzip(std::string_view(encodings->value().data(), encodings->value().size()));
    // A header that is present but empty gives an empty key, not none; judging it is left to the
    // handlers.
    const auto requestKey = request.find("Idempotency-Key");
    if (requestKey != request.end()) {
        wire.idempotencyKey = std::string_view(requestKey->value().data(), requestKey->value().size());
    }
    if (options.groupedStore == nullptr) {
        return {dispatcher.Handle(wire), 0};
    }
    // Must exist before Handle runs, and its group is read after, while it is still in scope. This
    // function is no coroutine, so the object's whole life passes on one thread without a
    // suspension.
    const Store::GroupedCalls calls;
    WireAnswer answer = dispatcher.Handle(wire);
    return {std::move(answer), calls.Group()};
}

// Serves requests one after another until the client leaves, an answer ends the connection or the
// server stops. The buffer belongs to the caller and outlives each parser, because a read may
// already have taken in the start of the next request.
template <class Stream>
asio::awaitable<void> HttpServer::Impl::Serve(Stream& stream, beast::flat_buffer& buffer,
                                              ConnectionHandle& handle, const std::string& client) {
    while (!stopping) {
        http::request_parser<http::string_body> parser;
        // Going over either limit ends the read with the matching error, answered below as 431 or
        // 413.
        parser.header_limit(kHeaderLimit);
        parser.body_limit(options.bodyLimit);
        // Set anew for each request but not again before the write, so reading, handling and
        // writing share one idle timeout.
        beast::get_lowest_layer(stream).expires_after(options.idleTimeout);
        handle.waiting = true;
        auto [readError, readBytes] = co_await http::async_read(stream, buffer, parser, kUseTuple);
        handle.waiting = false;
        // Started after the read, so the logged time leaves out a slow client's sending but
        // includes the wait for the commit.
        const auto started = std::chrono::steady_clock::now();

        WireAnswer answer;
        // Stays false when the read fails: the rest of such a request may still be in the stream,
        // so the next one could not be found and the connection must close.
        bool keepAlive = false;
        unsigned version = 11;
        std::string method = "-";
        std::string path = "-";
        if (readError == http::error::body_limit) {
            answer.status = 413;
            answer.body = R"({"code":"body_too_large","message":"The request body is too large."})";
        } else if (readError == http::error::header_limit) {
            answer.status = 431;
            answer.body = R"({"code":"headers_too_large","message":"The request headers are too large."})";
        } else if (readError &&
                   readError.category() == http::make_error_code(http::error::bad_target).category() &&
                   readError != http::error::end_of_stream && readError != http::error::partial_message) {
            // bad_target serves just to name the category of Beast's HTTP parsing errors. The two
            // exceptions mean that the client closed the connection, between requests or in the
            // middle of one, and fall to the break below.
            answer.status = 400;
            answer.body = R"({"code":"bad_request","message":"The request is not valid HTTP/1.1."})";
        } else if (readError) {
            break; // closed, timed out or cut short: nobody to answer
        } else {
            const auto& request = parser.get();
            version = request.version();
            keepAlive = request.keep_alive();
            method = std::string(request.method_string());
            path = LoggedPath(std::string_view(request.target().data(), request.target().size()));
            auto [dispatched, group] = Dispatch(request, client);
            answer = std::move(dispatched);
            // The answer is held back until its writes are committed, so a client is not told of a
            // change that was then lost. The coroutine suspends here and leaves its thread free
            // for other requests.
            if (!co_await WaitForGroup(group)) {
                // Replaced as a whole, so no header value or shared body of the withdrawn answer
                // goes out with the 503.
                answer = WireAnswer{};
                answer.status = 503;
                answer.body = R"({"code":"unavailable","message":"The answer could not be stored; try again."})";
            }
        }
        // The request line is kept even when the head ended in an error (a body over the limit).
        if (!parser.get().method_string().empty()) {
            const auto& head = parser.get();
            method = std::string(head.method_string());
            path = LoggedPath(std::string_view(head.target().data(), head.target().size()));
        }

        // `stopping` is read again because Stop may have come during the handling; the answer then
        // tells the client that the connection closes.
        const bool keep = keepAlive && !stopping;
        // Logged before the write, so the line is there by the time the client has its answer.
        LogLine(method + " " + path + " " + std::to_string(answer.status) + " " +
                Milliseconds(std::chrono::steady_clock::now() - started) + "ms");
        beast::error_code writeError;
        if (answer.sharedBody) {
            // A kept body is sent from where it is; `answer` holds it until the write ends.
            http::response<http::span_body<const char>> response{static_cast<http::status>(answer.status),
                                                                  version};
            SetHeads(response, answer, keep);
            if (!answer.contentEncoding.empty()) {
                response.set(http::field::content_encoding, answer.contentEncoding);
            }
            // Tells caches that the answer depends on Accept-Encoding, so they do not hand the
            // gzip form to a client that cannot read it. Set on the plain form as well, for the
            // same reason.
            response.set(http::field::vary, "Accept-Encoding");
            response.body() = {answer.sharedBody->data(), answer.sharedBody->size()};
            // Derives Content-Length from the body, so it must come after the body is set and
            // before the write.
            response.prepare_payload();
            std::tie(writeError, std::ignore) = co_await http::async_write(stream, response, kUseTuple);
        } else {
            http::response<http::string_body> response{static_cast<http::status>(answer.status), version};
            SetHeads(response, answer, keep);
            response.body() = std::move(answer.body);
            response.prepare_payload();
            std::tie(writeError, std::ignore) = co_await http::async_write(stream, response, kUseTuple);
        }
        // Leaving the loop returns to Connection, which shuts the stream down.
        if (writeError || !keep) {
            break;
        }
    }
}

} // namespace AstronautServer
