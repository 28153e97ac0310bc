/*
 * Takes a wire request through a fixed series of gates and returns a wire answer. Handle parses
 * the target, finds the route, applies the route's access rule, parses the body and then calls the
 * handler; the first gate that fails answers at once. Each outcome, error or success, passes
 * through Answer, which picks the form of the body. The state that lasts between calls is the
 * route table, the two rate limiters and the services.
 */
#include "server/http/Dispatcher.h"

#include "server/api/Services.h"
#include "server/auth/AccessTokens.h"
#include "server/http/Target.h"

#include <chrono>

namespace AstronautServer {

namespace {

std::string ErrorBody(const ApiError& error) {
    nlohmann::ordered_json body;
    body["code"] = error.code;
    body["message"] = error.message;
    return body.dump();
}

/// The token of "Bearer <token>" (the scheme's letter case ignored); "" for anything else.
std::string BearerToken(std::string_view header) {
    constexpr std::string_view kScheme = "bearer ";
    // The value must be longer than the scheme with its space, so "Bearer " alone (7 characters)
    // yields no token.
    if (header.size() <= kScheme.size()) {
        return {};
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = header[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kScheme[i]) {
            return {};
        }
    }
    std::string_view token = header.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') {
        token.remove_prefix(1);
    }
    return std::string(token);
}

/// A Host header that can stand in an address: a name or address and a port, nothing else.
bool IsHostName(std::string_view host) {
    constexpr std::size_t kMaxHost = 255;
    if (host.empty() || host.size() > kMaxHost) {
        return false;
    }
    for (const char c : host) {
        // Colon and brackets let "[::1]:8080" through; a slash, a space or "@" is refused, since
        // it would change the meaning of an address built from the host.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!plain) {
            return false;
        }
    }
    return true;
}

} // namespace

double SteadySeconds() {
    using Seconds = std::chrono::duration<double>;
    // A steady clock does not jump when the system time is set, so waits measured with it stay
    // right.
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Dispatcher::Dispatcher(Services& s, std::vector<Route> table, RateLimits limits,
                       std::function<double()> monotonicSeconds)
    : services(s), routes(std::move(table)), loginLimiter(limits.login, monotonicSeconds),
      playerLimiter(limits.player, monotonicSeconds) {}

WireAnswer Dispatcher::Answer(const ApiResult& result, bool acceptsGzip) const {
    WireAnswer answer;
    if (!result) {
        answer.status = result.error().status;
        answer.body = ErrorBody(result.error());
        answer.retryAfterSeconds = result.error().retryAfterSeconds;
        return answer;
    }
    answer.status = result->status;
    // The order of these checks is the precedence: a shared body wins over a raw one, and a raw
    // one, marked by its content type, wins over JSON.
    if (result->sharedBody) {
        answer.contentType = result->contentType;
        // Both are needed: a client that takes gzip still gets the plain form when the response
        // has no compressed one.
        const bool gzip = acceptsGzip && result->sharedGzipBody;
        answer.sharedBody = gzip ? result->sharedGzipBody : result->sharedBody;
        answer.contentEncoding = gzip ? "gzip" : "";
        return answer;
    }
    if (!result->contentType.empty()) {
        answer.contentType = result->contentType;
        answer.body = result->rawBody;
        return answer;
    }
    // Invalid UTF-8 from a stored name would make dump() throw; replace it instead.
    answer.body = result->body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return answer;
}

WireAnswer Dispatcher::Handle(const WireRequest& wire) {
    Expected<Target, std::string> target = ParseTarget(wire.target);
    if (!target) {
        return Answer(ApiError{400, "bad_request", target.error()});
    }
    ApiRequest request;
    const Route* route = nullptr;
    std::string allow;
    // The first route matching both path and verb wins, so table order matters when patterns
    // overlap. Routes that match by path alone leave their verbs in `allow`, which tells a 405
    // from a 404.
    for (const Route& candidate : routes) {
        std::string parameter;
        if (!PathMatches(candidate.path, target->path, parameter)) {
            continue;
        }
        if (candidate.verb == wire.method) {
            route = &candidate;
            request.pathParameter = std::move(parameter);
            break;
        }
        // Two such routes with GET and DELETE give "GET, DELETE".
        allow += allow.empty() ? "" : ", ";
        allow += candidate.verb;
    }
    if (!route) {
        if (!allow.empty()) {
            WireAnswer answer =
                Answer(ApiError{405, "method_not_allowed", "This path does not take that verb."});
            answer.allow = allow;
            return answer;
        }
        return Answer(ApiError{404, "not_found", "No such endpoint."});
    }

    Caller caller;
    if (route->access == Access::Login) {
        // Take returns the seconds to wait, and zero lets the call through; the wait becomes
        // Retry-After.
        if (const std::int64_t wait = loginLimiter.Take(wire.clientAddress)) {
            return Answer(ApiError{429, "too_many_requests", "Too many logins; try again later.", wait});
        }
    } else if (route->access == Access::Token) {
        // The token is checked before the player limit because the verified player id is that
        // limit's key.
        const std::optional<std::int64_t> player =
            services.accessTokens.Verify(BearerToken(wire.authorization), services.clock());
        if (!player) {
            return Answer(Unauthenticated());
        }
        caller.playerId = *player;
        if (const std::int64_t wait = playerLimiter.Take(std::to_string(*player))) {
            return Answer(ApiError{429, "too_many_requests", "Too many requests; try again later.", wait});
        }
    }

    // Parsed after the access checks, so a refused call costs no parsing. An empty body leaves
    // request.body null.
    if (!wire.body.empty()) {
        // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
        // next.
        request.body = nlohmann::json::parse(wire.body, nullptr, false);
        if (request.body.is_discarded()) {
            return Answer(BadBody("the body is not valid JSON"));
        }
    }
    request.method = std::string(wire.method);
    request.path = std::move(target->path);
    request.query = std::move(target->query);
    request.clientAddress = wire.clientAddress;
    request.acceptsGzip = wire.acceptsGzip;
    if (wire.idempotencyKey) {
        request.idempotencyKey = std::string(*wire.idempotencyKey);
    }
    // A host that fails the check is not an error; baseUrl just stays empty.
    if (IsHostName(wire.host)) {
        request.baseUrl = std::string(wire.secure ? "https://" : "http://") + std::string(wire.host);
    }
    return Answer(route->handler(services, request, caller), wire.acceptsGzip);
}

} // namespace AstronautServer
