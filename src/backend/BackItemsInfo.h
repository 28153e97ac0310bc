#pragma once

#include <string>
#include <vector>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Buys the next upgrade of a power-up.
struct ItemPost : JsonObject {
    int itemUserId = 0;
    /// The price the player was shown, in gems.
    int price = 0;

    bool operator==(const ItemPost&) const = default;
};

PLATFORM_JSON_FIELDS(ItemPost, itemUserId, price)

/// One power-up's upgrade state on the backend.
struct ItemResponse {
    int itemId = 0;
    std::string itemName;
    /// The player's own entry of the item, which an upgrade names.
    int itemUserId = 0;
    bool hasSlotUpgrade = false;
    bool hasDurationUpgrade = false;
    int maxSlots = 0;
    int duration = 0;
    int price = 0;
    int numOfTakenSlots = 0;
    int numOfAvailableSlots = 0;

    bool operator==(const ItemResponse&) const = default;
};

PLATFORM_JSON_FIELDS(ItemResponse, itemId, itemName, itemUserId, hasSlotUpgrade, hasDurationUpgrade, maxSlots,
                     duration, price, numOfTakenSlots, numOfAvailableSlots)

struct BackItemsInfo : BackInfo {
    const char* TypeName() const override { return "BackItemsInfo"; }

    ItemPost itemPost;
    std::vector<ItemResponse> itemResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
