#pragma once

#include "server/store/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;

namespace AstronautServer {

/// The store in PostgreSQL 15 through libpq: parameterised queries only (PQexecParams), a small
/// pool of connections so that requests on several threads run side by side, and the same schema
/// as the SQLite form. Several server processes may share one database: balance changes are
/// guarded in their UPDATE, migrations take an advisory lock.
class PostgresStore final : public Store {
public:
    /// Connects `connections` times to `url` (postgresql://...) and migrates the database.
    static Expected<std::unique_ptr<PostgresStore>, std::string> Open(const std::string& url,
                                                                      int connections);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    StoreResult<int> SchemaVersion() override;
    StoreResult<LoginOutcome> LoginOrRegister(const std::string& providerHash,
                                              const std::string& providerSealed, const std::string& pushToken,
                                              UnixSeconds now,
                                              const std::function<std::string()>& nameCandidate) override;
    StoreResult<Player> FindPlayer(std::int64_t playerId) override;
    StoreResult<Player> FindPlayerByProvider(const std::string& providerHash) override;
    StoreResult<bool> IsUsernameFree(const std::string& username) override;
    StoreResult<Player> ChangeUsername(std::int64_t playerId, const std::string& username) override;
    StoreResult<Player> ApplyBalanceChange(const BalanceChange& change, bool* replayed = nullptr) override;
    StoreResult<bool> RequestKeyApplied(std::int64_t playerId, const std::string& requestKey,
                                        UnixSeconds now) override;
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

    class Lease;

private:
    PostgresStore() = default;
    bool Migrate(std::string& error);

    std::mutex mutex;
    std::condition_variable released;
    std::vector<PGconn*> idle;
    std::vector<PGconn*> all;
};

} // namespace AstronautServer
