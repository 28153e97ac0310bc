#pragma once

#include "server/http/Api.h"
#include "server/http/RateLimiter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AstronautServer {

/// A request as it came off the wire, before anything is trusted.
struct WireRequest {
    WireRequest() = default;
    WireRequest(std::string_view verb, std::string_view requestTarget, std::string_view authorizationHeader,
                std::string_view requestBody, std::string address)
        : method(verb), target(requestTarget), authorization(authorizationHeader), body(requestBody),
          clientAddress(std::move(address)) {}

    std::string_view method;
    std::string_view target;
    /// The Authorization header's value ("" when absent).
    std::string_view authorization;
    std::string_view body;
    std::string clientAddress;
    /// The Host header's value ("" when absent), and whether the connection is TLS.
    std::string_view host;
    bool secure = false;
    /// The client takes gzip-encoded answers (its Accept-Encoding).
    bool acceptsGzip = false;
    /// The Idempotency-Key header's value; none when the request has no such header.
    std::optional<std::string_view> idempotencyKey;
};

/// What goes back on the wire.
struct WireAnswer {
    int status = 200;
    /// JSON unless contentType says otherwise.
    std::string body;
    /// "" for JSON.
    std::string contentType;
    /// Seconds for a Retry-After header; 0 for none.
    std::int64_t retryAfterSeconds = 0;
    /// The verbs of the path for an Allow header (a 405); "" otherwise.
    std::string allow;
    /// When set, the body is this shared one (sent without a copy), with `contentEncoding`
    /// ("gzip" or "") as its Content-Encoding.
    std::shared_ptr<const std::string> sharedBody;
    std::string contentEncoding;

    /// The body as sent, wherever it is held.
    std::string_view Body() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(body); }
};

/// The limits the dispatcher counts calls against.
struct RateLimits {
    /// Per client address, on logins and token refreshes.
    RateLimit login{10, 10};
    /// Per player, on every call with a token.
    RateLimit player{120, 120};
};

/// Everything between the socket and the handlers: finds the route, checks the token and the
/// rate limits, parses the JSON body, runs the handler and turns its error values into statuses
/// and JSON bodies. Knows no sockets either, so it is tested with plain calls. Thread-safe.
class Dispatcher {
public:
    Dispatcher(Services& services, std::vector<Route> routes, RateLimits limits,
               std::function<double()> monotonicSeconds);

    WireAnswer Handle(const WireRequest& request);

private:
    WireAnswer Answer(const ApiResult& result, bool acceptsGzip = false) const;

    Services& services;
    std::vector<Route> routes;
    RateLimiter loginLimiter;
    RateLimiter playerLimiter;
};

/// Seconds of a steady clock: what a running server's rate limits use.
double SteadySeconds();

} // namespace AstronautServer
