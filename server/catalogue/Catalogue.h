#pragma once

#include "server/catalogue/BoardsCatalogue.h"
#include "server/catalogue/MetaCatalogue.h"
#include "server/core/Expected.h"

#include <cstdint>
#include <string>

namespace AstronautServer {

/// How far one report of a player may move its scores and balances. The rates come from the
/// game's tuning (speeds, distance counting, star and gem awards) with room to spare; see
/// catalogue/results.jsonc for the reasoning of each.
struct ResultBounds {
    /// Best distance: a new best may exceed the old one by at most
    /// metersGrace + maxMetersPerSecond * seconds since the best was last raised.
    double maxMetersPerSecond = 0;
    double metersGrace = 0;
    /// Stars of results since stars were last credited, t seconds ago:
    /// starsGrace + starsPerSecond * t * (1 + maxMetersPerSecond * t / starValueRiseMeters),
    /// and never more than maxStarsPerResult.
    double starsPerSecond = 0;
    double starValueRiseMeters = 0;
    double starsGrace = 0;
    std::int64_t maxStarsPerResult = 0;
    /// Gems of results since gems were last credited: gemsGrace + gemsPerSecond * t, at most
    /// maxGemsPerResult; a result may spend at most maxGemsSpentPerResult (continues bought offline).
    double gemsPerSecond = 0;
    double gemsGrace = 0;
    std::int64_t maxGemsPerResult = 0;
    std::int64_t maxGemsSpentPerResult = 0;
    /// One points report (purchases, gifts, daily rewards, spends).
    std::int64_t maxStarsPerPoints = 0;
    std::int64_t maxGemsPerPoints = 0;
    std::int64_t maxGemsSpentPerPoints = 0;
};

/// The server's game data, read from the catalogue folder at start.
struct Catalogue {
    ResultBounds results;
    MetaCatalogue meta;
    /// Leagues, the star hunt and countries.
    BoardsCatalogue boards;
};

/// Reads DIR/results.jsonc and the files LoadMetaCatalogue reads; the error names the file and the value that is missing or wrong.
Expected<Catalogue, std::string> LoadCatalogue(const std::string& folder);

/// The catalogue folder of this source tree (what a server started without --catalogue reads).
std::string DefaultCatalogueFolder();

} // namespace AstronautServer
