#pragma once

#include <string>

#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The backend's clock.
struct GetServerTimeResponse {
    /// A date-time text, read by the game's clock.
    std::string currentDateTime;

    bool operator==(const GetServerTimeResponse&) const = default;
};

PLATFORM_JSON_FIELDS(GetServerTimeResponse, currentDateTime)

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
