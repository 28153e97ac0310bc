#pragma once

#include "server/core/Expected.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AstronautServer {

struct LeagueDefinition {
    std::int64_t id = 0;
    std::string name;
    /// Gems for the 1st, 2nd ... place of a division.
    std::vector<std::int64_t> prizes;
};

/// The weekly league (leagues.jsonc). Week n (from 1) covers
/// [firstWeekStart + (n - 1) * weekSeconds, firstWeekStart + n * weekSeconds); its last
/// resultSeconds show the final standings (the league has ended).
struct LeagueRules {
    std::int64_t firstWeekStart = 0;
    std::int64_t weekSeconds = 0;
    std::int64_t resultSeconds = 0;
    std::int64_t divisionSize = 0;
    std::int64_t promoteTop = 0;
    /// Lowest first.
    std::vector<LeagueDefinition> leagues;
};

struct PrizeBand {
    std::int64_t fromRank = 0;
    std::int64_t toRank = 0;
    std::int64_t gems = 0;
};

/// The repeating star hunt (starhunt.jsonc): hunt n (from 1) runs
/// [firstStart + (n - 1) * (runSeconds + breakSeconds), ... + runSeconds).
struct StarHuntRules {
    std::int64_t firstStart = 0;
    std::int64_t runSeconds = 0;
    std::int64_t breakSeconds = 0;
    std::vector<PrizeBand> prizes;
};

struct CountryDefinition {
    std::int64_t id = 0;
    std::string name;
    std::string isoCode;
    bool verticalStripes = false;
    std::vector<std::string> colors;
    /// "" for none.
    std::string disc;
};

struct CountryRules {
    std::int64_t defaultCountryId = 0;
    std::int64_t changeIntervalSeconds = 0;
    /// In the game's order: countryFlagArrayId is the position.
    std::vector<CountryDefinition> countries;
};

struct BoardsCatalogue {
    LeagueRules leagues;
    StarHuntRules starHunt;
    CountryRules countries;
};

/// Reads DIR/leagues.jsonc, DIR/starhunt.jsonc and DIR/countries.jsonc; the error names the file
/// and the value.
Expected<BoardsCatalogue, std::string> LoadBoardsCatalogue(const std::string& folder);

/// "2025-06-02T00:00:00Z" as seconds since the epoch; nullopt-like -1 when malformed.
std::int64_t ParseUtcTime(const std::string& text);

} // namespace AstronautServer
