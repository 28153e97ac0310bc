#pragma once

#include "server/core/Expected.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace AstronautServer {

struct Services;

/// A request as a handler sees it: parsed, the caller identified, no socket in sight.
struct ApiRequest {
    std::string method;
    /// The path without the query.
    std::string path;
    /// The query's parameters, percent-decoded; a repeated name keeps its last value.
    std::map<std::string, std::string> query;
    /// The segment a route's "{id}" or "{name}" matched ("" on routes without one).
    std::string pathParameter;
    /// The JSON body; null when the request had none. Never a discarded (unparsable) value: the
    /// HTTP layer answers those itself.
    nlohmann::json body;
    std::string clientAddress;
    /// The client takes gzip-encoded answers (its Accept-Encoding).
    bool acceptsGzip = false;
    /// "http://host:port" or "https://..." as the client addressed this server (its Host header),
    /// for answers that carry absolute addresses; "" when unknown.
    std::string baseUrl;
    /// The Idempotency-Key header as sent, unchecked; none when the request has no such header.
    /// The handlers of balance changes read it (see RequestKey).
    std::optional<std::string> idempotencyKey;
};

/// Who calls: the player of a verified access token (0 on routes that need none).
struct Caller {
    std::int64_t playerId = 0;
};

/// An answer that is not a success. The HTTP layer turns it into the status and the body
/// {"code": code, "message": message}, plus Retry-After when retryAfterSeconds is set.
struct ApiError {
    int status = 400;
    std::string code;
    std::string message;
    std::int64_t retryAfterSeconds = 0;
};

struct ApiResponse {
    ApiResponse() = default;
    ApiResponse(int answerStatus, nlohmann::ordered_json answerBody)
        : status(answerStatus), body(std::move(answerBody)) {}

    int status = 200;
    nlohmann::ordered_json body;
    /// When set, the answer is `rawBody` as it is with this Content-Type (a picture), not `body`.
    std::string contentType;
    std::string rawBody;
    /// A body kept and shared between answers (sent from where it is, not copied), with its gzip
    /// form for clients that take one; used instead of `rawBody` when set.
    std::shared_ptr<const std::string> sharedBody;
    std::shared_ptr<const std::string> sharedGzipBody;

    /// The raw body as sent to a client without gzip, wherever it is held.
    std::string_view RawBody() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(rawBody); }
};

using ApiResult = Expected<ApiResponse, ApiError>;

/// Every handler has this form: it reads the request, calls the services and answers.
using Handler = ApiResult (*)(Services& services, const ApiRequest& request, const Caller& caller);

/// Who may call a route.
enum class Access {
    /// Anyone.
    Open,
    /// Anyone, counted against the per-address login limit (logins and token refreshes).
    Login,
    /// A valid access token ("Authorization: Bearer ..."), counted against the per-player limit.
    Token,
};

struct Route {
    std::string_view verb;
    /// Matched exactly, without the query. A segment "{id}" matches one segment of digits, a
    /// segment "{name}" any one segment.
    std::string_view path;
    Access access;
    Handler handler;
};

/// The errors every handler shares.
ApiError Unauthenticated();
ApiError InvalidField(std::string_view field, std::string_view why);
ApiError BadBody(std::string_view why);
ApiError StoreUnavailable();
ApiError NotImplemented();

} // namespace AstronautServer
