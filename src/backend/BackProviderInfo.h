#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Asks whether the backend knows the signed-in games-service player id.
struct ProviderPost : JsonObject {
    std::string providerId;

    bool operator==(const ProviderPost&) const = default;
};

PLATFORM_JSON_FIELDS(ProviderPost, providerId)

struct ProviderResponse {
    /// Holds "success" when the provider id is registered.
    std::string status;

    bool operator==(const ProviderResponse&) const = default;
};

PLATFORM_JSON_FIELDS(ProviderResponse, status)

struct BackProviderInfo : BackInfo {
    const char* TypeName() const override { return "BackProviderInfo"; }

    ProviderPost providerPost;
    ProviderResponse providerResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
