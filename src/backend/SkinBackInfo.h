#pragma once

#include <string>
#include <vector>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Unlocks a skin.
struct SkinPost : JsonObject {
    /// The skin's backend id (its `skinIdBack` in the catalogue).
    int skinId = 0;

    bool operator==(const SkinPost&) const = default;
};

PLATFORM_JSON_FIELDS(SkinPost, skinId)

/// One skin of the backend's catalogue with the player's state of it.
struct SkinResponse {
    /// The backend id.
    int skinId = 0;
    std::string name;
    std::string description;
    /// Gems.
    int price = 0;
    bool isPromo = false;
    bool hasBeenUnlocked = false;
    bool isHidden = false;

    bool operator==(const SkinResponse&) const = default;
};

PLATFORM_JSON_FIELDS(SkinResponse, skinId, name, description, price, isPromo, hasBeenUnlocked, isHidden)

struct SkinBackInfo : BackInfo {
    const char* TypeName() const override { return "SkinBackInfo"; }

    SkinPost skinPost;
    std::vector<SkinResponse> skinResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
