#pragma once

#include "server/store/Store.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace AstronautServer {

/// The store in one SQLite file: WAL journal, every commit synced (synchronous=FULL: a balance
/// change the client was told about must survive a power cut, which NORMAL does not promise in
/// WAL mode), a busy timeout, and prepared statements only. One connection behind a mutex: SQLite
/// writes one transaction at a time anyway, and the file belongs to this one process.
class SqliteStore final : public Store {
public:
    /// Opens (creating it if needed) and migrates the file; the error text says what failed.
    static Expected<std::unique_ptr<SqliteStore>, std::string> Open(const std::string& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    StoreResult<int> SchemaVersion() override;
    StoreResult<LoginOutcome> LoginOrRegister(const std::string& providerHash,
                                              const std::string& providerSealed, const std::string& pushToken,
                                              UnixSeconds now,
                                              const std::function<std::string()>& nameCandidate) override;
    StoreResult<Player> FindPlayer(std::int64_t playerId) override;
    StoreResult<Player> FindPlayerByProvider(const std::string& providerHash) override;
    StoreResult<bool> IsUsernameFree(const std::string& username) override;
    StoreResult<Player> ChangeUsername(std::int64_t playerId, const std::string& username) override;
    StoreResult<Player> ApplyBalanceChange(const BalanceChange& change) override;
    StoreResult<std::vector<LedgerLine>> Ledger(std::int64_t playerId) override;
    StoreResult<Done> AddRefreshToken(const RefreshTokenRecord& token) override;
    StoreResult<std::int64_t> RotateRefreshToken(const std::string& oldHash, RefreshTokenRecord replacement,
                                                 UnixSeconds now) override;

    // Achievements, daily rewards, skins, item upgrades and the album.
    StoreResult<std::vector<PlayerUnlock>> Unlocks(std::int64_t playerId) override;
    StoreResult<std::vector<AchievementCount>> AchievementCounts(std::int64_t playerId) override;
    StoreResult<Done> RaiseAchievementCounts(std::int64_t playerId,
                                             const std::vector<AchievementCount>& counts) override;
    StoreResult<DailyStreak> FindDailyStreak(std::int64_t playerId) override;
    StoreResult<Done> SaveDailyStreak(std::int64_t playerId, const DailyStreak& streak) override;

    // Leaderboards, leagues, the star hunt and countries.
    StoreResult<std::vector<BoardPlayer>> ListBoardPlayers() override;
    StoreResult<std::vector<std::pair<std::int64_t, std::int64_t>>> StarsCreditedBetween(UnixSeconds from,
                                                                                         UnixSeconds to) override;
    StoreResult<Player> ChangeCountry(std::int64_t playerId, std::int64_t countryId, UnixSeconds now,
                                      UnixSeconds lastChangeAtMost) override;
    StoreResult<std::int64_t> SettledLeagueWeek() override;
    StoreResult<Done> SettleLeagueWeek(std::int64_t week,
                                       const std::vector<std::pair<std::int64_t, std::int64_t>>& leagues) override;

    // Seeding a database in bulk (SqliteBulk.cpp).
    /// A player written by InsertSeedPlayers: its best scores and star balance, the rest default.
    struct SeedPlayer {
        std::string providerHash;
        std::string username;
        double metersHighScore = 0;
        std::int64_t starsHighScore = 0;
        std::int64_t stars = 0;
        std::int64_t countryId = 0;
        UnixSeconds createdAt = 0;
    };
    /// Writes the players in one transaction through one prepared statement, all or none
    /// (UsernameTaken when a provider hash or name is already there). The boards are not told:
    /// this fills a database that a server loads afterwards, and writes no ledger lines.
    StoreResult<Done> InsertSeedPlayers(const std::vector<SeedPlayer>& players);

private:
    explicit SqliteStore(sqlite3* database);

    bool Execute(const char* sql);
    /// The cached prepared statement for `sql`, reset and with its bindings cleared; null (and
    /// logged) when it does not prepare.
    sqlite3_stmt* Prepare(const char* sql);
    bool Migrate(std::string& error);
    StoreResult<Player> FindPlayerLocked(std::int64_t playerId);
    StoreResult<Done> InsertRefreshTokenLocked(const RefreshTokenRecord& token);
    void LogFailure(const char* what);

    std::mutex mutex;
    sqlite3* database = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;
};

} // namespace AstronautServer
