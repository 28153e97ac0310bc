#pragma once

#include "server/http/Api.h"

#include <cstdint>
#include <set>
#include <string_view>

namespace AstronautServer::Api {

/// The ids of one kind of thing the player has bought once ("skin", "wallpaper").
Expected<std::set<std::int64_t>, ApiError> OwnedIds(Services& services, std::int64_t playerId,
                                                    std::string_view kind);

/// Something a player buys once with gems, as the catalogue prices it.
struct UnlockOffer {
    std::string_view kind;
    std::int64_t id = 0;
    std::int64_t price = 0;
    bool hidden = false;
    /// The answers to a second purchase and to a hidden offer.
    ApiError alreadyUnlocked;
    ApiError unavailable;
};

/// Buys `offer` for the caller: the price and the record of it in one transaction, so a second
/// purchase, even one racing this, charges nothing. 409 when owned or hidden, and when the gems
/// do not cover the price; {"status":"success"} otherwise.
ApiResult BuyOnce(Services& services, const Caller& caller, const std::set<std::int64_t>& owned,
                  const UnlockOffer& offer);

} // namespace AstronautServer::Api
