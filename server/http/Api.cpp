/*
 * Builds the ready-made error values, each a fixed HTTP status with a code that clients can test.
 */
#include "server/http/Api.h"

namespace AstronautServer {

ApiError Unauthenticated() {
    return {401, "e100", "Unauthenticated."};
}

ApiError InvalidField(std::string_view field, std::string_view why) {
    // InvalidField("name", "too long") gives the message "name: too long" with status 422.
    return {422, "invalid_field", std::string(field) + ": " + std::string(why)};
}

ApiError BadBody(std::string_view why) {
    return {400, "bad_json", std::string(why)};
}

ApiError StoreUnavailable() {
    return {503, "unavailable", "The service is unavailable; try again later."};
}

ApiError NotImplemented() {
    return {501, "not_implemented", "This endpoint is not available yet."};
}

} // namespace AstronautServer
