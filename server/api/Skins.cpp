/*
 * Lists the catalogue's skins and sells them one at a time. Both handlers take ownership from the
 * same helper, which joins the player's stored unlocks with the skins owned from the start, so the
 * list and the shop agree on what is owned. The sale itself, with its charge and its record, is
 * left to BuyOnce.
 */
#include "server/api/Skins.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/api/Unlocks.h"
#include "server/catalogue/Catalogue.h"

#include <limits>
#include <set>

namespace AstronautServer::Api {

namespace {

// Skins owned from the start are added from the catalogue on each call, so they need no stored
// unlock. A store error is passed on untouched, since there is no set to add to.
Expected<std::set<std::int64_t>, ApiError> OwnedSkins(Services& services, std::int64_t playerId) {
    Expected<std::set<std::int64_t>, ApiError> owned = OwnedIds(services, playerId, "skin");
    if (owned) {
        for (const SkinDefinition& skin : services.catalogue.meta.skins) {
            if (skin.ownedFromStart) {
                owned->insert(skin.id);
            }
        }
    }
    return owned;
}

} // namespace

ApiResult Skins(Services& services, const ApiRequest&, const Caller& caller) {
    Expected<std::set<std::int64_t>, ApiError> owned = OwnedSkins(services, caller.playerId);
    if (!owned) {
        return owned.error();
    }
    ApiResponse response;
    response.body = nlohmann::ordered_json::array();
    // Hidden skins are listed too, with their flag; the entries keep the catalogue's order.
    for (const SkinDefinition& skin : services.catalogue.meta.skins) {
        nlohmann::ordered_json entry;
        entry["skinId"] = skin.id;
        entry["name"] = skin.name;
        entry["description"] = skin.description;
        entry["price"] = skin.price;
        entry["isPromo"] = skin.isPromo;
        entry["hasBeenUnlocked"] = owned->count(skin.id) > 0;
        entry["isHidden"] = skin.isHidden;
        response.body.push_back(std::move(entry));
    }
    return response;
}

ApiResult UnlockSkin(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    // The upper bound is 2147483647, the largest 32-bit id. An id within the range can still be
    // unknown, which the lookup answers with 404.
    Expected<std::int64_t, ApiError> id =
        IntField(request.body, "skinId", 0, std::numeric_limits<std::int32_t>::max());
    if (!id) {
        return id.error();
    }
    const SkinDefinition* skin = services.catalogue.meta.FindSkin(*id);
    if (!skin) {
        return ApiError{404, "unknown_skin", "No skin has that id."};
    }
    // With the starting skins in this set, an attempt to buy one is answered as already unlocked
    // and charges nothing.
    Expected<std::set<std::int64_t>, ApiError> owned = OwnedSkins(services, caller.playerId);
    if (!owned) {
        return owned.error();
    }
    // A promotional skin, which the game unlocks after an advertisement, costs nothing.
    return BuyOnce(services, caller, *owned,
                   UnlockOffer{"skin", skin->id, skin->isPromo ? 0 : skin->price, skin->isHidden,
                               ApiError{409, "already_unlocked", "The skin is unlocked already."},
                               ApiError{409, "skin_unavailable", "The skin is not offered now."}});
}

} // namespace AstronautServer::Api
