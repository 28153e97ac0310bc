#pragma once

#include "server/store/Store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace AstronautServer {

struct Services;
struct CountryDefinition;
struct LeagueDefinition;

/// Where the weekly league stands at a moment.
struct LeagueClock {
    /// The week (from 1) the moment falls in; 0 before the first.
    std::int64_t week = 0;
    /// A week is running (from the first week's start on, its final hours included).
    bool active = false;
    /// The week's final standings are shown (its last hours).
    bool ended = false;
};
LeagueClock LeagueAt(const Services& services, UnixSeconds now);

/// The star hunt a moment belongs to: the one running, else the last one that ended (until the
/// next starts); number 0 before the first.
struct HuntClock {
    std::int64_t number = 0;
    UnixSeconds start = 0;
    UnixSeconds end = 0;
    bool running = false;
    bool ended = false;
};
HuntClock HuntAt(const Services& services, UnixSeconds now);
/// Gems for a final rank of a hunt (0 for none).
std::int64_t HuntPrize(const Services& services, std::int64_t rank);

/// Gets the boards ready for a request: loads them from the store the first time, starts counting
/// a new star hunt when one began, and settles a league week whose end has passed. The error is a
/// store failure.
Expected<Done, StoreError> PrepareBoards(Services& services);

const CountryDefinition* FindCountry(const Services& services, std::int64_t countryId);
/// The country a player counts for (its own, or the default when it never chose one).
const CountryDefinition& CountryOf(const Services& services, std::int64_t countryId);
std::int64_t CountryPosition(const Services& services, std::int64_t countryId);
const LeagueDefinition* FindLeague(const Services& services, std::int64_t leagueId);

/// Fills what the boards know into a `User` record of the player: its four ranks, its league and
/// division, its country and, once a star hunt has ended, `gemPrize` (the prize waiting, 0 once
/// claimed, -1 without one).
Expected<Done, StoreError> FillBoardFields(Services& services, nlohmann::ordered_json& user,
                                           const Player& player);

/// The player's own `User` record (UserJson) with the boards' fields filled in; when the boards
/// cannot be read it keeps the plain record (ranks 0) and logs why.
nlohmann::ordered_json OwnUserJson(Services& services, const Player& player);

} // namespace AstronautServer
