/*
 * Lists the power-ups with the caller's slots and sells the next slot. Both handlers get the
 * counts from Slots, which merges the catalogue's starting values with the player's stored
 * unlocks, so the price shown and the price charged come from the same count. A purchase writes
 * the new total back as an unlock, and the next call of Slots reads it. Nothing is kept here
 * between requests; the state is in the store and the catalogue.
 */
#include "server/api/Items.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <algorithm>
#include <limits>
#include <map>

namespace AstronautServer::Api {

namespace {

constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

/// The caller's slot count of each item.
Expected<std::map<std::int64_t, std::int64_t>, ApiError> Slots(Services& services, std::int64_t playerId) {
    StoreResult<std::vector<PlayerUnlock>> unlocks = services.store.Unlocks(playerId);
    if (!unlocks) {
        return FromStoreError(unlocks.error());
    }
    // Seeding from the catalogue gives each of its items an entry even when the player bought
    // nothing, which is what lets the handlers use at() without a check.
    std::map<std::int64_t, std::int64_t> slots;
    for (const ItemDefinition& item : services.catalogue.meta.items) {
        slots[item.id] = item.startingSlots;
    }
    for (const PlayerUnlock& unlock : *unlocks) {
        const ItemDefinition* item =
            unlock.kind == "item" ? services.catalogue.meta.FindItem(unlock.ref) : nullptr;
        // Unlocks of another kind, or of an item no longer in the catalogue, are skipped. With 1
        // starting slot and a maximum of 3, a stored level 2 gives 2 and a stored level 5 gives 3.
        if (item) {
            // A catalogue that lowered an item's maximum keeps the slots within it.
            slots[item->id] = std::min(std::max(slots[item->id], unlock.level), item->maxSlots);
        }
    }
    return slots;
}

} // namespace

ApiResult Items(Services& services, const ApiRequest&, const Caller& caller) {
    Expected<std::map<std::int64_t, std::int64_t>, ApiError> slots = Slots(services, caller.playerId);
    if (!slots) {
        return slots.error();
    }
    ApiResponse response;
    // Set before the loop so that an empty catalogue answers [] and not null.
    response.body = nlohmann::ordered_json::array();
    for (const ItemDefinition& item : services.catalogue.meta.items) {
        const std::int64_t held = slots->at(item.id);
        nlohmann::ordered_json entry;
        entry["itemId"] = item.id;
        entry["itemName"] = item.name;
        entry["itemUserId"] = item.id;
        entry["hasSlotUpgrade"] = true;
        entry["hasDurationUpgrade"] = false;
        entry["maxSlots"] = item.maxSlots;
        entry["duration"] = item.duration;
        // PriceAt takes the slots already held and is asked only below the maximum, as in
        // UpgradeItem.
        entry["price"] = held < item.maxSlots ? item.PriceAt(held) : 0;
        // The slots bought, beyond those every player starts with.
        entry["numOfTakenSlots"] = held - item.startingSlots;
        entry["numOfAvailableSlots"] = held;
        response.body.push_back(std::move(entry));
    }
    return response;
}

ApiResult UpgradeItem(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> id = IntField(request.body, "itemUserId", 0, kMaxInt32);
    if (!id) {
        return id.error();
    }
    // The game sends the price it shows; the server charges its own, but a malformed one is still
    // a malformed request.
    if (auto price = IntField(request.body, "price", 0, kMaxInt32); !price) {
        return price.error();
    }
    const ItemDefinition* item = services.catalogue.meta.FindItem(*id);
    if (!item) {
        return ApiError{404, "unknown_item", "No item has that id."};
    }
    Expected<std::map<std::int64_t, std::int64_t>, ApiError> slots = Slots(services, caller.playerId);
    if (!slots) {
        return slots.error();
    }
    const std::int64_t held = slots->at(item->id);
    // Tested before PriceAt, so a full item is neither priced nor charged.
    if (held >= item->maxSlots) {
        return ApiError{409, "max_level", "The item has all its slots."};
    }
    const std::int64_t price = item->PriceAt(held);
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "item-upgrade";
    // The price goes in as a negative change; a balance too low comes back as InsufficientBalance,
    // which FromStoreError turns into a 409.
    change.gemsDelta = -price;
    change.now = services.clock();
    // The level is the new total, not the number bought: a player holding 2 slots stores 3. It
    // travels in the same change as the charge, so payment and slot reach the store together.
    change.unlocks.push_back(PlayerUnlock{"item", item->id, held + 1, change.now});
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        return FromStoreError(after.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    response.body["price"] = price;
    // Worked out from the count read before the purchase, without asking the store again.
    response.body["numOfAvailableSlots"] = held + 1;
    return response;
}

} // namespace AstronautServer::Api
