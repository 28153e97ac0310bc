/*
 * Works out from the clock which league week and which star hunt are current, and keeps the
 * in-memory rankings in step with both and with the store. PrepareBoards is the gate: it compares
 * the rankings with the clocks and, under one mutex, loads them, swaps the hunt or settles a week
 * when they lag behind. FillBoardFields goes through that gate before it reads a standing, then
 * copies ranks, league, country and prize into a JSON record. A settlement is written to the store
 * before the rankings change, so a store failure leaves the rankings as they were and a later
 * request tries again.
 */
#include "server/api/Boards.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"
#include "server/core/Log.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace AstronautServer {

namespace {

// Loading and settling happen once for everyone; requests in the meantime wait here.
std::mutex preparing;

// The hunt number as text is the identity PrepareBoards compares to notice a new hunt. Before the
// first hunt the id is "0" with an empty window, so that state can be compared like the others.
HuntWindow WindowOf(const HuntClock& hunt) {
    if (hunt.number == 0) {
        return HuntWindow{"0", 0, 0};
    }
    return HuntWindow{std::to_string(hunt.number), hunt.start, hunt.end};
}

// League ids keep the catalogue's order, lowest league first, which is also the order in which
// Settle steps one index up or down.
LeagueLayout LayoutOf(const Services& services) {
    LeagueLayout layout;
    for (const LeagueDefinition& league : services.catalogue.boards.leagues.leagues) {
        layout.leagueIds.push_back(league.id);
    }
    layout.divisionSize = static_cast<std::size_t>(services.catalogue.boards.leagues.divisionSize);
    layout.defaultCountryId = services.catalogue.boards.countries.defaultCountryId;
    return layout;
}

// Reads the players, the hunt credits and the settled week first and touches the rankings only
// when those reads succeeded, so an error leaves them unchanged. Both callers, PrepareBoards and
// Settle, run with the mutex held.
Expected<Done, StoreError> Load(Services& services, const HuntClock& hunt) {
    StoreResult<std::vector<BoardPlayer>> players = services.store.ListBoardPlayers();
    if (!players) {
        return players.error();
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> stars;
    if (hunt.number != 0) {
        auto credited = services.store.StarsCreditedBetween(hunt.start, hunt.end);
        if (!credited) {
            return credited.error();
        }
        stars = std::move(credited).value();
    }
    StoreResult<std::int64_t> settled = services.store.SettledLeagueWeek();
    if (!settled) {
        return settled.error();
    }
    std::unordered_map<std::int64_t, std::int64_t> starsOf(stars.begin(), stars.end());
    for (BoardPlayer& p : players.value()) {
        auto found = starsOf.find(p.id);
        // The credits need not name every player; one without an entry gets 0, replacing whatever
        // count the record carried.
        p.huntStars = found == starsOf.end() ? 0 : found->second;
    }
    Rankings& rankings = services.store.rankings();
    rankings.Load(LayoutOf(services), std::move(players).value(), WindowOf(hunt));
    rankings.SetSettledWeek(*settled);
    return Done{};
}

/// The end of `week`: prizes first (each paid once, so a settlement cut short pays nobody twice
/// when it runs again), then the moves between leagues and the new week in one transaction.
Expected<Done, StoreError> Settle(Services& services, std::int64_t week, const HuntClock& hunt) {
    const LeagueRules& rules = services.catalogue.boards.leagues;
    Rankings& rankings = services.store.rankings();
    std::unordered_map<std::int64_t, std::int64_t> newLeagues;
    std::vector<std::pair<std::int64_t, std::int64_t>> moves;
    struct Prize {
        std::int64_t playerId;
        std::int64_t gems;
    };
    std::vector<Prize> prizes;
    // This loop only collects. Nothing is written to the store or the rankings until the divisions
    // have all been judged.
    for (const std::vector<BoardRow>& division : rankings.RankedDivisions()) {
        const std::int64_t n = static_cast<std::int64_t>(division.size());
        for (const BoardRow& row : division) {
            const auto at = std::find_if(rules.leagues.begin(), rules.leagues.end(),
                                         [&](const LeagueDefinition& l) { return l.id == row.leagueId; });
            // A league id the catalogue does not list has no neighbours to move to, so its row
            // gets no move, no prize and no entry in newLeagues.
            if (at == rules.leagues.end()) {
                continue;
            }
            const std::size_t index = static_cast<std::size_t>(at - rules.leagues.begin());
            // The same marks the game's board shows: the bottom quarter is n - n/4 onwards.
            const bool bottom = row.rank >= n - n / 4;
            // Stars are needed for a promotion or a prize, but not for a demotion: a player
            // without any can still drop.
            const bool scored = row.player.leagueStars > 0;
            std::size_t next = index;
            // With 20 players and promoteTop 3, the bottom starts at 20 - 5 = 15: ranks 1 to 3 go
            // up if they scored, 15 to 20 go down, the others stay. Bottom wins when both apply,
            // as for rank 2 in a division of 2. The index checks keep the highest and the lowest
            // league from stepping off the list.
            if (scored && row.rank <= rules.promoteTop && !bottom && index + 1 < rules.leagues.size()) {
                next = index + 1;
            } else if (bottom && index > 0) {
                next = index - 1;
            }
            const std::int64_t leagueId = rules.leagues[next].id;
            // Holds each judged player, also those who stay, because the rankings are rebuilt from
            // it. The list of moves for the store holds only players whose stored league changes.
            newLeagues[row.player.id] = leagueId;
            // A player never placed counts as the lowest league already.
            const std::int64_t stored =
                row.player.leagueId == 0 ? rules.leagues.front().id : row.player.leagueId;
            if (stored != leagueId || (row.player.leagueId == 0 && next != 0)) {
                moves.emplace_back(row.player.id, leagueId);
            }
            const std::size_t place = static_cast<std::size_t>(row.rank - 1);
            // Rank 1 reads prizes[0]. The prize comes from the league the player finished in, not
            // from the one it moves to.
            if (scored && place < at->prizes.size() && at->prizes[place] > 0) {
                prizes.push_back(Prize{row.player.id, at->prizes[place]});
            }
        }
    }
    const UnixSeconds now = services.clock();
    for (const Prize& prize : prizes) {
        BalanceChange change;
        change.playerId = prize.playerId;
        change.cause = "league-prize";
        change.gemsDelta = prize.gems;
        change.now = now;
        // This unlock, keyed by player and week, is what makes the prize a single one: applying it
        // again comes back as Conflict.
        change.unlocks.push_back(PlayerUnlock{"league-prize", week, 0, now});
        StoreResult<Player> paid = services.store.ApplyBalanceChange(change);
        // Conflict means an earlier run paid this prize, so the loop goes on. Another error stops
        // before the week is marked settled, and the next request starts the settlement again.
        if (!paid && paid.error() != StoreError::Conflict) {
            return paid.error();
        }
    }
    StoreResult<Done> settled = services.store.SettleLeagueWeek(week, moves);
    if (!settled && settled.error() == StoreError::Conflict) {
        // Another server settled it: take its outcome from the store.
        return Load(services, hunt);
    }
    if (!settled) {
        return settled.error();
    }
    // The rankings follow only after the store has accepted the week. The settled week is set last
    // because PrepareBoards reads it without the mutex: set earlier, it would let requests through
    // while players still stand in their old leagues.
    rankings.StartLeagueWeek(newLeagues);
    rankings.SetSettledWeek(week);
    LogLine("league week " + std::to_string(week) + " settled: " + std::to_string(moves.size()) +
            " players moved, " + std::to_string(prizes.size()) + " prizes");
    return Done{};
}

} // namespace

LeagueClock LeagueAt(const Services& services, UnixSeconds now) {
    const LeagueRules& rules = services.catalogue.boards.leagues;
    LeagueClock clock;
    // Before the first week, or with a week length that cannot be divided by, the clock stays at
    // week 0 and inactive.
    if (now < rules.firstWeekStart || rules.weekSeconds <= 0) {
        return clock;
    }
    // With a first start of 1000 and weeks of 100 seconds, 1250 gives 250 / 100 + 1 = week 3,
    // which ends at 1300. With resultSeconds 10 the week counts as ended from 1290, while the
    // number changes only at 1300.
    clock.week = (now - rules.firstWeekStart) / rules.weekSeconds + 1;
    const UnixSeconds weekEnd = rules.firstWeekStart + clock.week * rules.weekSeconds;
    clock.ended = now >= weekEnd - rules.resultSeconds;
    // The league runs on through its final hours: the game shows a board only while it is
    // active, and the final standings with their prizes are exactly what those hours are for.
    clock.active = true;
    return clock;
}

HuntClock HuntAt(const Services& services, UnixSeconds now) {
    const StarHuntRules& rules = services.catalogue.boards.starHunt;
    HuntClock clock;
    const std::int64_t cycle = rules.runSeconds + rules.breakSeconds;
    if (now < rules.firstStart || cycle <= 0) {
        return clock;
    }
    // With a first start of 1000, 50 seconds of running and 20 of break, 1100 gives 100 / 70 + 1 =
    // hunt 2, from 1070 to 1120. At 1125 the number is still 2 but the hunt has ended; hunt 3
    // starts at 1140.
    clock.number = (now - rules.firstStart) / cycle + 1;
    clock.start = rules.firstStart + (clock.number - 1) * cycle;
    clock.end = clock.start + rules.runSeconds;
    clock.running = now < clock.end;
    clock.ended = !clock.running;
    return clock;
}

std::int64_t HuntPrize(const Services& services, std::int64_t rank) {
    for (const PrizeBand& band : services.catalogue.boards.starHunt.prizes) {
        // Both ends of a band are inclusive, and the first matching band in catalogue order
        // decides.
        if (rank >= band.fromRank && rank <= band.toRank) {
            return band.gems;
        }
    }
    return 0;
}

Expected<Done, StoreError> PrepareBoards(Services& services) {
    Rankings& rankings = services.store.rankings();
    const UnixSeconds now = services.clock();
    const HuntClock hunt = HuntAt(services, now);
    const LeagueClock league = LeagueAt(services, now);
    const std::string huntId = WindowOf(hunt).huntId;
    // Tested first without the mutex, so that requests do not queue when nothing is due. In week 6
    // the settled week must be at least 5; before the first week the bound is -1.
    const auto ready = [&] {
        return rankings.Loaded() && rankings.Hunt().huntId == huntId &&
               rankings.SettledWeek() >= league.week - 1;
    };
    if (ready()) {
        return Done{};
    }
    std::lock_guard lock(preparing);
    // Each condition is tested again under the mutex, because another request may have done the
    // work during the wait. A fresh Load already brings the current hunt and the stored settled
    // week, so the steps below run only for what is still behind.
    if (!rankings.Loaded()) {
        if (auto loaded = Load(services, hunt); !loaded) {
            return loaded;
        }
    }
    if (rankings.Hunt().huntId != huntId) {
        std::vector<std::pair<std::int64_t, std::int64_t>> stars;
        if (hunt.number != 0) {
            auto credited = services.store.StarsCreditedBetween(hunt.start, hunt.end);
            if (!credited) {
                return credited.error();
            }
            stars = std::move(credited).value();
        }
        // The new hunt starts from the stars the store has credited since its start, so those
        // earned before this request noticed the change are counted.
        rankings.ReplaceHunt(WindowOf(hunt), stars);
    }
    if (rankings.SettledWeek() < league.week - 1) {
        // Only the week that ended last is settled. When several ends passed without a request,
        // one settlement under the latest number closes the gap.
        return Settle(services, league.week - 1, hunt);
    }
    return Done{};
}

const CountryDefinition* FindCountry(const Services& services, std::int64_t countryId) {
    for (const CountryDefinition& country : services.catalogue.boards.countries.countries) {
        if (country.id == countryId) {
            return &country;
        }
    }
    return nullptr;
}

// The result refers to an element of the catalogue's own list, not to a copy; CountryPosition
// depends on that.
const CountryDefinition& CountryOf(const Services& services, std::int64_t countryId) {
    const CountryDefinition* country = FindCountry(services, countryId);
    if (!country) {
        country = FindCountry(services, services.catalogue.boards.countries.defaultCountryId);
    }
    // The catalogue loader makes sure the default country is listed.
    return country ? *country : services.catalogue.boards.countries.countries.front();
}

std::int64_t CountryPosition(const Services& services, std::int64_t countryId) {
    const auto& list = services.catalogue.boards.countries.countries;
    const CountryDefinition& country = CountryOf(services, countryId);
    // Subtracting the start of the list from the element's address gives its index, from 0. It
    // matches the position GetAllCountries hands out, so the two must keep counting in the same
    // list order.
    return static_cast<std::int64_t>(&country - list.data());
}

const LeagueDefinition* FindLeague(const Services& services, std::int64_t leagueId) {
    for (const LeagueDefinition& league : services.catalogue.boards.leagues.leagues) {
        if (league.id == leagueId) {
            return &league;
        }
    }
    return nullptr;
}

Expected<Done, StoreError> FillBoardFields(Services& services, nlohmann::ordered_json& user,
                                           const Player& player) {
    // A failure here returns before any field of the record has been written.
    if (auto prepared = PrepareBoards(services); !prepared) {
        return prepared;
    }
    const Rankings& rankings = services.store.rankings();
    const HuntClock hunt = HuntAt(services, services.clock());
    const auto rank = [&](Board board) -> std::int64_t {
        const std::optional<BoardRow> row = rankings.Standing(board, player.id);
        // Ranks start at 1, so 0 stands for a player without a row on that board.
        return row ? row->rank : 0;
    };
    user["globalRank"] = rank(Board::Global);
    user["countryRank"] = rank(Board::Country);
    user["leagueRank"] = rank(Board::League);
    const std::optional<BoardRow> huntRow = rankings.Standing(Board::StarHunt, player.id);
    // Before the first hunt the rank is 0 even if the board has a row for the player.
    user["starHuntRank"] = hunt.number != 0 && huntRow ? huntRow->rank : 0;
    if (const std::optional<BoardRow> league = rankings.Standing(Board::League, player.id)) {
        const LeagueDefinition* definition = FindLeague(services, league->leagueId);
        user["leagueId"] = league->leagueId;
        user["leagueName"] = definition ? definition->name : "";
        user["divisionId"] = std::to_string(league->leagueId) + "-" + std::to_string(league->division);
        user["divisionName"] = "Division " + std::to_string(league->division);
    }
    const CountryDefinition& country = CountryOf(services, player.countryId);
    user["countryId"] = country.id;
    user["countryName"] = country.name;
    user["countryIsoCode"] = country.isoCode;
    user["countryFlagArrayId"] = CountryPosition(services, player.countryId);
    user["currentStarHuntScore"] = huntRow ? huntRow->player.huntStars : 0;
    std::int64_t gemPrize = 0;
    if (hunt.ended) {
        const std::int64_t prize =
            huntRow && huntRow->player.huntStars > 0 ? HuntPrize(services, huntRow->rank) : 0;
        // A rank worth 50 gems gives 50 here, and the unlock search below turns it into 0 if the
        // prize was claimed for this hunt number. No prize, or no stars in the hunt, gives -1.
        // While a hunt runs the field stays 0.
        gemPrize = prize > 0 ? prize : -1;
        if (prize > 0) {
            StoreResult<std::vector<PlayerUnlock>> unlocks = services.store.Unlocks(player.id);
            if (!unlocks) {
                return unlocks.error();
            }
            for (const PlayerUnlock& unlock : *unlocks) {
                if (unlock.kind == "star-hunt" && unlock.ref == hunt.number) {
                    gemPrize = 0;
                }
            }
        }
    }
    user["gemPrize"] = gemPrize;
    return Done{};
}

nlohmann::ordered_json OwnUserJson(Services& services, const Player& player) {
    nlohmann::ordered_json user = UserJson(player, true, services.keys);
    // A store failure is logged and not passed on, so callers get a record even when the boards
    // are unavailable.
    if (auto filled = FillBoardFields(services, user, player); !filled) {
        LogLine(std::string("boards: profile without ranks: ") + std::string(StoreErrorName(filled.error())));
    }
    return user;
}

} // namespace AstronautServer
