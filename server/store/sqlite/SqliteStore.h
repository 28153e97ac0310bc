#pragma once

#include "server/store/Store.h"

#include <memory>
#include <mutex>
#include <vector>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace AstronautServer {

/// The store in one SQLite file: WAL journal, a busy timeout, and prepared statements only. One
/// connection behind a mutex: SQLite writes one transaction at a time anyway, and the file belongs
/// to this one process. With group commit on, the calls made for answers (Store::GroupedCalls)
/// share one transaction, a savepoint each, until FlushWrites commits them together.
class SqliteStore final : public Store {
public:
    /// How far an answered write is durable. Process: every commit is in the write-ahead log
    /// (the operating system's cache) before the call returns, so a killed or crashed server loses
    /// nothing; the log is synced at checkpoints. Power: every commit is also synced to the disk
    /// before it returns (one fsync per call), which a power cut cannot undo either.
    enum class Durability { Process, Power };

    /// Opens (creating it if needed) and migrates the file; the error text says what failed.
    static Expected<std::unique_ptr<SqliteStore>, std::string> Open(const std::string& file,
                                                                    Durability durability = Durability::Process);
    ~SqliteStore() override;
    /// From now on, calls inside a GroupedCalls scope are grouped (see Store).
    void EnableGroupCommit();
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

    bool GroupsCommits() const override { return groupCommit; }
    void FlushWrites() override;
    GroupState StateOfGroup(std::uint64_t group) override;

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
    class Transaction;
    /// Commits the open group (the connection is held); false when the commit failed and the
    /// group's writes were rolled back (StateOfGroup then says Failed).
    bool CommitGroupLocked();

    /// Holds the connection for one operation. On release every statement the operation used is
    /// reset: a statement left on a row keeps a read snapshot open, and while one is open no
    /// checkpoint can restart the write-ahead log, which then grows with every commit.
    class Locked {
    public:
        explicit Locked(SqliteStore& s) : store(s), lock(s.mutex) {}
        ~Locked();
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        SqliteStore& store;
        std::lock_guard<std::mutex> lock;
    };

    StoreResult<Player> FindPlayerLocked(std::int64_t playerId);
    StoreResult<Done> InsertRefreshTokenLocked(const RefreshTokenRecord& token);
    void LogFailure(const char* what);

    std::mutex mutex;
    sqlite3* database = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    /// The statements prepared since the connection was taken (see Locked).
    std::vector<sqlite3_stmt*> used;

    bool groupCommit = false;
    /// The group whose transaction is open (0: none), the last one numbered, and the groups that
    /// failed to commit (few: a failed commit means a failing disk).
    std::uint64_t openGroup = 0;
    std::uint64_t lastGroup = 0;
    std::vector<std::uint64_t> failedGroups;
};

} // namespace AstronautServer
