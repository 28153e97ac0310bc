#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace AstronautServer {

struct Player;
struct BalanceChange;

/// What a board shows of a player, and what ranks it.
struct BoardPlayer {
    std::int64_t id = 0;
    std::string username;
    std::int64_t skinId = 0;
    std::int64_t countryId = 0;
    /// 0 until the player's first league week is settled: the lowest league then.
    std::int64_t leagueId = 0;
    double metersHighScore = 0;
    std::int64_t starsHighScore = 0;
    std::int64_t leagueStars = 0;
    /// Stars credited while the star hunt of the boards ran.
    std::int64_t huntStars = 0;
};

enum class Board { Global, Country, League, StarHunt };

/// A player's place on one board. `leagueId` and `division` (from 1) say which division a league
/// row belongs to.
struct BoardRow {
    BoardPlayer player;
    std::int64_t rank = 0;
    std::int64_t leagueId = 0;
    std::int64_t division = 0;
};

/// How players are put into leagues and divisions.
struct LeagueLayout {
    /// From the lowest league to the highest; a player without a league is in the first.
    std::vector<std::int64_t> leagueIds;
    std::size_t divisionSize = 100;
    /// The country of a player whose country is 0 (never chosen).
    std::int64_t defaultCountryId = 0;
};

/// The star hunt whose stars the star-hunt board counts: stars credited at times in [from, to).
struct HuntWindow {
    std::string huntId;
    std::int64_t from = 0;
    std::int64_t to = 0;
};

/// The in-memory boards: every player ranked by best distance (globally and within its country),
/// by league stars within its division, and by the stars of the current star hunt. Each board is
/// an order-statistic tree, so a rank and the top N cost O(log n) and O(N), and no query reaches
/// the database. Safe to call from any thread: readers share a lock, changes take it alone.
/// Ties rank the older account (lower id) first.
class Rankings {
public:
    Rankings();
    ~Rankings();
    Rankings(const Rankings&) = delete;
    Rankings& operator=(const Rankings&) = delete;

    /// Replaces everything: the layout, every player (any order) and the hunt being counted.
    /// Divisions are filled in id order, `divisionSize` players each.
    void Load(LeagueLayout layout, std::vector<BoardPlayer> players, HuntWindow hunt);
    bool Loaded() const;

    /// A player's stored state after a committed change (absolute values); `change`, when the
    /// change was a balance change, adds its credited stars to the hunt when they fall in its window.
    /// Ignored until loaded. A new player joins the lowest league's last division.
    void PlayerChanged(const Player& after, const BalanceChange* change);

    /// Starts counting another hunt with the stars each player already has in it.
    void ReplaceHunt(HuntWindow hunt, const std::vector<std::pair<std::int64_t, std::int64_t>>& stars);
    HuntWindow Hunt() const;

    /// The first `limit` rows of the board as `playerId` sees it (its country, its division);
    /// empty when the player is unknown.
    std::vector<BoardRow> Top(Board board, std::int64_t playerId, std::size_t limit) const;
    /// The player's own row on the board.
    std::optional<BoardRow> Standing(Board board, std::int64_t playerId) const;

    /// The week's end: every division ranked, then each player moved to `newLeague(row, size)`
    /// (the league it plays next week), league stars back to 0 and divisions filled again.
    /// Answers the ranked divisions as they stood.
    std::vector<std::vector<BoardRow>> RankedDivisions() const;
    void StartLeagueWeek(const std::unordered_map<std::int64_t, std::int64_t>& newLeagues);
    /// The last league week known to be settled (-1 until loaded).
    std::int64_t SettledWeek() const;
    void SetSettledWeek(std::int64_t week);

    /// Counts the changes: every change of the boards (a load, a player, a hunt, a league week)
    /// gives a new value. Read it before the rows an answer is made of.
    std::uint64_t Version() const;
    /// An answer made from the boards as they stood at `version`, kept under `key` (null when none
    /// is kept for that version): the same board shown to many players is built once per change.
    std::shared_ptr<const std::string> KeptAnswer(const std::string& key, std::uint64_t version) const;
    void KeepAnswer(const std::string& key, std::uint64_t version, std::shared_ptr<const std::string> answer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    mutable std::shared_mutex mutex;
    std::atomic<std::int64_t> settledWeek{-1};
    std::atomic<std::uint64_t> version{0};
    struct Kept {
        std::uint64_t version = 0;
        std::shared_ptr<const std::string> answer;
    };
    mutable std::mutex keptMutex;
    std::unordered_map<std::string, Kept> kept;
};

} // namespace AstronautServer
