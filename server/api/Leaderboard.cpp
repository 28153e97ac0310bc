#include "server/api/Leaderboard.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"
#include "server/core/Gzip.h"

#include <charconv>
#include <memory>

namespace AstronautServer::Api {

namespace {

// The game asks for 200 rows of distance boards and 100 of star boards; more is never shown.
constexpr std::int64_t kMaxRows = 200;
constexpr std::int64_t kDefaultRows = 100;
constexpr const char* kJsonType = "application/json";

struct BoardKind {
    const char* type;
    const char* rankingBy;
    Board board;
    const char* rankField;
};
constexpr BoardKind kBoards[] = {
    {"global", "meters", Board::Global, "globalRank"},
    {"country", "meters", Board::Country, "countryRank"},
    {"league", "stars", Board::League, "leagueRank"},
    {"star_hunt", "stars", Board::StarHunt, "starHuntRank"},
};

/// A board row as a `User`: only what a board shows of another player (no provider id, no
/// balances, no login times), the rank of this board filled in.
nlohmann::ordered_json RowJson(Services& services, const BoardKind& kind, const BoardRow& row,
                               std::int64_t gemPrize) {
    const BoardPlayer& p = row.player;
    const CountryDefinition& country = CountryOf(services, p.countryId);
    const LeagueDefinition* league = FindLeague(services, row.leagueId);
    nlohmann::ordered_json user;
    user["id"] = p.id;
    user["providerId"] = "";
    user["globalRank"] = 0;
    user["countryRank"] = 0;
    user["leagueRank"] = 0;
    user["starHuntRank"] = 0;
    user[kind.rankField] = row.rank;
    user["skinId"] = p.skinId;
    user["username"] = p.username;
    user["leagueId"] = row.leagueId;
    user["leagueName"] = league ? league->name : "";
    user["divisionId"] = std::to_string(row.leagueId) + "-" + std::to_string(row.division);
    user["divisionName"] = "Division " + std::to_string(row.division);
    user["countryId"] = country.id;
    user["countryName"] = country.name;
    user["countryIsoCode"] = country.isoCode;
    user["countryFlagArrayId"] = CountryPosition(services, p.countryId);
    user["metersHighScore"] = p.metersHighScore;
    user["starsHighScore"] = p.starsHighScore;
    user["honorPoints"] = 0;
    user["currentLeagueStarsScore"] = p.leagueStars;
    user["currentStarHuntScore"] = p.huntStars;
    user["lastLogin"] = "";
    user["previousLogin"] = "";
    user["timeSpentInSeconds"] = 0;
    user["countryChangedAt"] = "";
    user["gemPrize"] = gemPrize;
    return user;
}

Expected<std::int64_t, ApiError> RowLimit(const ApiRequest& request) {
    const auto found = request.query.find("limit");
    if (found == request.query.end()) {
        return kDefaultRows;
    }
    const std::string& text = found->second;
    std::int64_t limit = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error != std::errc() || end != text.data() + text.size() || limit < 1) {
        return InvalidField("limit", "must be a whole number from 1 to " + std::to_string(kMaxRows));
    }
    return std::min(limit, kMaxRows);
}

} // namespace

ApiResult Leaderboard(Services& services, const ApiRequest& request, const Caller& caller) {
    const auto type = request.query.find("leaderboardType");
    const auto rankingBy = request.query.find("rankingBy");
    const BoardKind* kind = nullptr;
    for (const BoardKind& candidate : kBoards) {
        if (type != request.query.end() && type->second == candidate.type) {
            kind = &candidate;
        }
    }
    if (!kind) {
        return InvalidField("leaderboardType", "must be global, country, league or star_hunt");
    }
    if (rankingBy == request.query.end() || rankingBy->second != kind->rankingBy) {
        return InvalidField("rankingBy", std::string("must be ") + kind->rankingBy + " on this board");
    }
    Expected<std::int64_t, ApiError> limit = RowLimit(request);
    if (!limit) {
        return limit.error();
    }
    if (auto prepared = PrepareBoards(services); !prepared) {
        return FromStoreError(prepared.error());
    }
    const UnixSeconds now = services.clock();
    const HuntClock hunt = HuntAt(services, now);
    const LeagueClock league = LeagueAt(services, now);
    ApiResponse response;
    response.body = nlohmann::ordered_json::array();
    if (kind->board == Board::StarHunt && hunt.number == 0) {
        return response;
    }
    // The global board is the same for every player who asks and shows no prizes, so its body is
    // built once per change of the boards and kept; serializing its rows is most of its cost.
    Rankings& rankings = services.store.rankings();
    const bool keep = kind->board == Board::Global;
    const std::uint64_t version = rankings.Version();
    const std::string keptKey = std::string(kind->type) + "/" + std::to_string(*limit);
    // A player the boards do not know gets no rows, so it is not given the kept ones either.
    if (keep && rankings.Standing(kind->board, caller.playerId)) {
        if (std::shared_ptr<const std::string> kept = rankings.KeptAnswer(keptKey, version)) {
            response.contentType = kJsonType;
            response.sharedBody = std::move(kept);
            response.sharedGzipBody = rankings.KeptAnswer(keptKey + "/gzip", version);
            return response;
        }
    }
    const std::vector<BoardRow> rows =
        rankings.Top(kind->board, caller.playerId, static_cast<std::size_t>(*limit));
    for (const BoardRow& row : rows) {
        // Prizes show once the standings are final: the end of a league week, an ended hunt.
        std::int64_t gemPrize = 0;
        if (kind->board == Board::League && league.ended && row.player.leagueStars > 0) {
            const LeagueDefinition* definition = FindLeague(services, row.leagueId);
            const std::size_t place = static_cast<std::size_t>(row.rank - 1);
            gemPrize = definition && place < definition->prizes.size() ? definition->prizes[place] : 0;
        } else if (kind->board == Board::StarHunt && hunt.ended && row.player.huntStars > 0) {
            gemPrize = HuntPrize(services, row.rank);
        }
        response.body.push_back(RowJson(services, *kind, row, gemPrize));
    }
    if (keep && !rows.empty()) {
        // Serialized as the dispatcher would: invalid UTF-8 in a stored name is replaced.
        auto body = std::make_shared<const std::string>(
            response.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        rankings.KeepAnswer(keptKey, version, body);
        // 200 rows of the same keys compress to a tenth: most of a board's cost is sending it.
        if (std::optional<std::string> gzip = Gzip(*body)) {
            auto compressed = std::make_shared<const std::string>(std::move(*gzip));
            rankings.KeepAnswer(keptKey + "/gzip", version, compressed);
            response.sharedGzipBody = std::move(compressed);
        }
        response.body = nullptr;
        response.contentType = kJsonType;
        response.sharedBody = std::move(body);
    }
    return response;
}

ApiResult AreLeaguesActive(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body["active"] = LeagueAt(services, services.clock()).active;
    return response;
}

ApiResult AreLeaguesEnded(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body["ended"] = LeagueAt(services, services.clock()).ended;
    return response;
}

} // namespace AstronautServer::Api
