#pragma once

#include "server/core/Expected.h"
#include "server/store/Rankings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AstronautServer {

/// Times are whole seconds since the Unix epoch, UTC; 0 means "never".
using UnixSeconds = std::int64_t;

/// One player as stored. The provider id is kept only as a keyed hash (to find the player) and
/// sealed with the server's key (to show it back to its owner); never in the clear.
struct Player {
    std::int64_t id = 0;
    std::string providerHash;
    std::string providerSealed;
    std::string username;
    std::string pushToken;
    /// Gems.
    std::int64_t honorPoints = 0;
    /// The star balance, which the game also shows as the star-hunt score.
    std::int64_t stars = 0;
    /// Stars of runs in the current league; a score, never spent.
    std::int64_t leagueStars = 0;
    double metersHighScore = 0;
    std::int64_t starsHighScore = 0;
    std::int64_t skinId = 0;
    std::int64_t countryId = 0;
    std::int64_t leagueId = 0;
    std::string divisionId;
    std::int64_t timeSpentSeconds = 0;
    std::int64_t gemPrize = 0;
    UnixSeconds createdAt = 0;
    UnixSeconds lastLoginAt = 0;
    UnixSeconds previousLoginAt = 0;
    UnixSeconds countryChangedAt = 0;
    /// When a run result last raised the best distance, credited stars, credited gems (the
    /// account's creation until then): the start of the window that bounds the next result.
    UnixSeconds metersRaisedAt = 0;
    UnixSeconds starsCreditedAt = 0;
    UnixSeconds gemsCreditedAt = 0;
    /// Counts the run results applied; a result checked against one state of the windows is
    /// applied only if no other result came in between.
    std::int64_t resultSerial = 0;
};

enum class Currency { Gems, Stars };
/// "gems" or "stars", as the ledger stores it.
std::string_view CurrencyName(Currency currency);

/// One line of the ledger: a balance change and the balance it left.
struct LedgerLine {
    std::int64_t playerId = 0;
    Currency currency = Currency::Gems;
    std::int64_t delta = 0;
    std::int64_t balanceAfter = 0;
    std::string cause;
    UnixSeconds at = 0;
};

/// Something a player gets once, written together with the balance change that pays for it:
/// kind "achievement" (ref: achievement id, level: the level claimed), "skin" and "wallpaper"
/// (ref: its id, level 0), "item" (ref: item id, level: the slot count bought), "daily" (ref: the
/// reward cycle, level: the day claimed).
struct PlayerUnlock {
    std::string kind;
    std::int64_t ref = 0;
    std::int64_t level = 0;
    UnixSeconds at = 0;
};

/// Everything one call may change about a player's balances and scores, applied as a whole or
/// not at all. Each non-zero balance delta writes one ledger line.
struct BalanceChange {
    std::int64_t playerId = 0;
    /// Why, in a word or two ("store-result", "points"); goes into the ledger.
    std::string cause;
    std::int64_t gemsDelta = 0;
    std::int64_t starsDelta = 0;
    /// Added to the league score (which is not a balance and writes no ledger line).
    std::int64_t leagueStarsDelta = 0;
    /// Raises the best distance / best stars of a run when higher than the stored one.
    std::optional<double> metersHighScore;
    std::optional<std::int64_t> starsHighScore;
    /// A run result: moves the result windows (metersRaisedAt ...) for what it credited.
    bool runResult = false;
    /// When set, the change applies only while the player's resultSerial still has this value
    /// (Conflict otherwise, nothing changed).
    std::optional<std::int64_t> expectResultSerial;
    UnixSeconds now = 0;
    /// Written in the same transaction (their `at` is `now`). When the player already has one of
    /// them, nothing is changed and the answer is Conflict: what is got once is paid for once.
    std::vector<PlayerUnlock> unlocks;
    /// The key the client gave this logical request, repeated by each of its retries ("": none).
    /// With one, the change is applied once per player and key: the key is recorded in the same
    /// transaction, and a call whose key is already there (within kRequestKeySeconds) changes
    /// nothing at all and answers the player as stored now, as a replay.
    std::string requestKey;
    /// A store receipt this change pays for ("": none), with its product. Recorded in the same
    /// transaction; a receipt is credited once across all players. When it is there already, a
    /// change of the same player is a replay (as with a request key) and anyone else's is Conflict.
    std::string receiptId;
    std::string receiptProduct;
};

/// How long a request key is remembered: far beyond any retry of the request, short enough that
/// a player's keys stay few. Older keys are forgotten, so their requests would apply again.
constexpr UnixSeconds kRequestKeySeconds = 7 * 24 * 60 * 60;

enum class StoreError {
    NotFound,
    UsernameTaken,
    /// A balance would go below 0; nothing was changed.
    InsufficientBalance,
    /// Refresh tokens: unknown, spent before (its family is now revoked), or past its time.
    TokenUnknown,
    TokenReused,
    TokenExpired,
    /// The player changed since the caller looked (see BalanceChange::expectResultSerial).
    Conflict,
    /// The database failed (the reason is logged by the store).
    Unavailable,
};
std::string_view StoreErrorName(StoreError error);

template <class T> using StoreResult = Expected<T, StoreError>;

/// What a login found: the player, and whether this call created it.
struct LoginOutcome {
    Player player;
    bool created = false;
};

/// A new refresh token as stored: its hash only.
struct RefreshTokenRecord {
    std::string tokenHash;
    std::int64_t playerId = 0;
    /// Every token rotated from one login shares the login's family.
    std::string familyId;
    UnixSeconds issuedAt = 0;
    UnixSeconds expiresAt = 0;
};

/// The server's storage: one interface, a SQLite form and a PostgreSQL form with the same schema.
/// Every operation is one transaction and is safe to call from several threads at once. No SQL
/// lives outside the store.
class Store {
public:
    virtual ~Store() = default;

    /// The schema version the database is at (migrations ran when it was opened).
    virtual StoreResult<int> SchemaVersion() = 0;

    /// Finds the player by the hash of its provider id and records the login (the last login
    /// becomes the previous one), or registers a new player with the first free name that
    /// `nameCandidate` gives (it is asked again while names are taken).
    virtual StoreResult<LoginOutcome> LoginOrRegister(const std::string& providerHash,
                                                      const std::string& providerSealed,
                                                      const std::string& pushToken, UnixSeconds now,
                                                      const std::function<std::string()>& nameCandidate) = 0;
    virtual StoreResult<Player> FindPlayer(std::int64_t playerId) = 0;
    virtual StoreResult<Player> FindPlayerByProvider(const std::string& providerHash) = 0;

    /// Whether no player has the name, letter case ignored.
    virtual StoreResult<bool> IsUsernameFree(const std::string& username) = 0;
    /// UsernameTaken when another player has it in any letter case.
    virtual StoreResult<Player> ChangeUsername(std::int64_t playerId, const std::string& username) = 0;

    /// The one way a balance changes: writes the new balances, the scores and one ledger line per
    /// changed balance in one transaction. InsufficientBalance (and nothing changed) when a
    /// balance would go below 0. A change whose request key was applied before is a replay: it
    /// answers the player as stored now and changes nothing, whatever else it would meet
    /// (balances, the expected serial, unlocks); `replayed`, when given, tells which it was.
    virtual StoreResult<Player> ApplyBalanceChange(const BalanceChange& change, bool* replayed = nullptr) = 0;
    /// Whether a change of the player with this request key was applied in the kRequestKeySeconds
    /// before `now`.
    virtual StoreResult<bool> RequestKeyApplied(std::int64_t playerId, const std::string& requestKey,
                                                UnixSeconds now) = 0;
    /// The player's ledger, oldest line first.
    virtual StoreResult<std::vector<LedgerLine>> Ledger(std::int64_t playerId) = 0;

    virtual StoreResult<Done> AddRefreshToken(const RefreshTokenRecord& token) = 0;
    /// Spends the token with hash `oldHash` and stores `replacement` in its family, in one
    /// transaction; the answer is the token's player. A token spent before revokes its whole family
    /// (TokenReused); an unknown or expired one changes nothing.
    virtual StoreResult<std::int64_t> RotateRefreshToken(const std::string& oldHash,
                                                         RefreshTokenRecord replacement, UnixSeconds now) = 0;

    // Achievements, daily rewards, skins, item upgrades and the album.

    /// A player's count of one achievement.
    struct AchievementCount {
        std::int64_t achievementId = 0;
        std::int64_t count = 0;
    };
    /// A player's daily-reward streak; a player without one has the default.
    struct DailyStreak {
        /// The streak day, 1 to 7.
        std::int64_t dayStreak = 1;
        /// The time the game last stored as its previous login (0: never).
        UnixSeconds previousLoginAt = 0;
        /// When the server last let the streak advance or start again (0: never).
        UnixSeconds advancedAt = 0;
        /// Counts the reward cycles; the claims of a day belong to one cycle.
        std::int64_t cycle = 0;
    };

    /// Everything the player got once (see PlayerUnlock), oldest first.
    virtual StoreResult<std::vector<PlayerUnlock>> Unlocks(std::int64_t playerId) = 0;
    /// The player's achievement counts (achievements never counted are absent).
    virtual StoreResult<std::vector<AchievementCount>> AchievementCounts(std::int64_t playerId) = 0;
    /// Raises each stored count to the given one where that is higher, in one transaction; a
    /// count never goes down.
    virtual StoreResult<Done> RaiseAchievementCounts(std::int64_t playerId,
                                                     const std::vector<AchievementCount>& counts) = 0;
    virtual StoreResult<DailyStreak> FindDailyStreak(std::int64_t playerId) = 0;
    virtual StoreResult<Done> SaveDailyStreak(std::int64_t playerId, const DailyStreak& streak) = 0;

    // ---- Leaderboards, leagues, the star hunt and countries ----
    Store();
    /// Every player as the boards show it (hunt stars 0): what the boards load at start.
    virtual StoreResult<std::vector<BoardPlayer>> ListBoardPlayers() = 0;
    /// The stars credited to each player at times in [from, to) (the positive star lines of the
    /// ledger); players without any are left out.
    virtual StoreResult<std::vector<std::pair<std::int64_t, std::int64_t>>>
    StarsCreditedBetween(UnixSeconds from, UnixSeconds to) = 0;
    /// Moves the player to another country, only while its last change was at or before
    /// `lastChangeAtMost` (Conflict otherwise, nothing changed).
    virtual StoreResult<Player> ChangeCountry(std::int64_t playerId, std::int64_t countryId, UnixSeconds now,
                                              UnixSeconds lastChangeAtMost) = 0;
    /// The last league week whose end was settled (0 before the first).
    virtual StoreResult<std::int64_t> SettledLeagueWeek() = 0;
    /// Settles a league week in one transaction: the given players move to their new leagues,
    /// every league score goes back to 0 and `week` becomes the settled one. Conflict (nothing
    /// changed) when `week` is not after the settled one, so several servers settle a week once.
    virtual StoreResult<Done>
    SettleLeagueWeek(std::int64_t week, const std::vector<std::pair<std::int64_t, std::int64_t>>& leagues) = 0;
    /// The in-memory boards of this store's players, told of every change the store commits.
    Rankings& rankings() { return *boards; }

    // ---- Group commit ----
    // A store may group the writes of several calls into one commit: a call made inside a
    // GroupedCalls scope then runs in a savepoint of a transaction left open, and its answer may
    // be given only once that transaction is committed (FlushWrites). One commit then makes many
    // answers durable. A store that commits every call at once has no groups.

    enum class GroupState { Open, Committed, Failed };
    /// Whether this store groups commits (see GroupedCalls).
    virtual bool GroupsCommits() const { return false; }
    /// Commits the open group, if there is one.
    virtual void FlushWrites() {}
    /// Where group `group` stands (a group that never existed counts as committed). A failed group
    /// was rolled back after the boards were told of its writes: whoever sees one reloads them.
    virtual GroupState StateOfGroup(std::uint64_t /*group*/) { return GroupState::Committed; }

    /// While one lives, the store calls of this thread belong to one answer: writes join the open
    /// group, and Group() tells which group the answer must wait for (0: none, it may go at once).
    /// Calls outside any scope never join a group: they commit the open one first, then run alone.
    class GroupedCalls {
    public:
        GroupedCalls();
        ~GroupedCalls();
        GroupedCalls(const GroupedCalls&) = delete;
        GroupedCalls& operator=(const GroupedCalls&) = delete;
        std::uint64_t Group() const;
    };

protected:
    /// Every form calls this after it committed a change of a player's name, scores or country,
    /// and after a registration; `change` is the balance change when there was one.
    void PlayerChanged(const Player& after, const BalanceChange* change) { boards->PlayerChanged(after, change); }
    /// For grouping stores: whether this thread is inside a GroupedCalls scope, and noting that
    /// its answer read or wrote inside group `group`.
    static bool InGroupedCalls();
    static void TouchGroup(std::uint64_t group);

private:
    std::shared_ptr<Rankings> boards;
};

/// Lower-case ASCII: the form in which names are compared (names are ASCII only).
std::string UsernameKey(std::string_view username);

} // namespace AstronautServer
