/*
 * Keeps players, balances, tokens, achievements and league state in one SQLite connection shared
 * by the calling threads. A data call takes Locked first and then, where several statements must
 * hold together, a Transaction; this order matters, because the Transaction is destroyed first and
 * can still roll back under the lock. Statements come from the cache behind Prepare, and the end
 * of Locked resets those the call used. With group commit on, calls become savepoints of one
 * shared transaction, which CommitGroupLocked later makes durable or loses as a whole.
 * StateOfGroup then tells a caller how its group ended.
 */
#include "server/store/sqlite/SqliteStore.h"

#include "server/core/Log.h"
#include "server/store/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>

namespace AstronautServer {

namespace {

// How long a statement waits for a lock held by another connection before it fails as busy: 5
// seconds.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSelectVersion = "SELECT version FROM schema_version";
constexpr const char* kInsertVersion = "INSERT INTO schema_version (version) VALUES (?1)";
constexpr const char* kUpdateVersion = "UPDATE schema_version SET version = ?1";
constexpr const char* kPlayerById = "SELECT " ASTRONAUT_PLAYER_COLUMNS " FROM players WHERE id = ?1";
constexpr const char* kPlayerByProvider =
    "SELECT " ASTRONAUT_PLAYER_COLUMNS " FROM players WHERE provider_hash = ?1";
// SQL evaluates the right-hand sides on the old row, so previous_login_at receives the login
// before this one. With a last login of 100 and ?2 = 500 the row ends with 100 and 500. An empty
// push token keeps the stored one.
constexpr const char* kRecordLogin =
    "UPDATE players SET previous_login_at = last_login_at, last_login_at = ?2, "
    "push_token = CASE WHEN ?3 = '' THEN push_token ELSE ?3 END WHERE id = ?1";
// One time, ?6, fills the five time columns. On a conflict the statement returns no row instead of
// an error, which is how LoginOrRegister learns that it must try another name.
constexpr const char* kInsertPlayer =
    "INSERT INTO players (provider_hash, provider_sealed, username, username_key, push_token, created_at, "
    "last_login_at, meters_raised_at, stars_credited_at, gems_credited_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?6, ?6, ?6) ON CONFLICT DO NOTHING RETURNING id";
constexpr const char* kUsernameTaken = "SELECT id FROM players WHERE username_key = ?1";
// There is no ON CONFLICT here, so a taken name comes back as a unique constraint error, which
// ChangeUsername turns into UsernameTaken.
constexpr const char* kChangeUsername = "UPDATE players SET username = ?2, username_key = ?3 WHERE id = ?1";
// The guard and the addition are one statement, so a balance cannot drop below zero between a
// check and a write. With 30 points and a delta of -50 no row matches and nothing is returned;
// with -30 the row matches and returns 0.
constexpr const char* kAddGems = "UPDATE players SET honor_points = honor_points + ?2 "
                                 "WHERE id = ?1 AND honor_points + ?2 >= 0 RETURNING honor_points";
constexpr const char* kAddStars =
    "UPDATE players SET stars = stars + ?2 WHERE id = ?1 AND stars + ?2 >= 0 RETURNING stars";
constexpr const char* kInsertLedger = "INSERT INTO ledger (player_id, currency, delta, balance_after, cause, "
                                      "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// The comparison with meters_high_score sees the value before this update, so the time moves only
// when the record is really beaten; equalling it changes nothing. League stars stop at zero: 5
// with a delta of -8 gives 0. The flags ?5 to ?7 say whether this is a run result and whether it
// credited stars or gems.
constexpr const char* kUpdateScores =
    "UPDATE players SET league_stars = MAX(0, league_stars + ?2), "
    "meters_high_score = MAX(meters_high_score, ?3), stars_high_score = MAX(stars_high_score, ?4), "
    "meters_raised_at = CASE WHEN ?5 AND ?3 > meters_high_score THEN ?8 ELSE meters_raised_at END, "
    "stars_credited_at = CASE WHEN ?6 THEN ?8 ELSE stars_credited_at END, "
    "gems_credited_at = CASE WHEN ?7 THEN ?8 ELSE gems_credited_at END, "
    "result_serial = result_serial + CASE WHEN ?5 THEN 1 ELSE 0 END WHERE id = ?1";
constexpr const char* kLedger =
    "SELECT player_id, currency, delta, balance_after, cause, created_at FROM ledger "
    "WHERE player_id = ?1 ORDER BY id";
constexpr const char* kInsertToken =
    "INSERT INTO refresh_tokens (token_hash, player_id, family_id, issued_at, "
    "expires_at) VALUES (?1, ?2, ?3, ?4, ?5)";
// The fourth column is 0 for a live token and 1 for a spent one.
constexpr const char* kFindToken =
    "SELECT player_id, family_id, expires_at, spent_at IS NOT NULL FROM refresh_tokens WHERE token_hash = ?1";
constexpr const char* kSpendToken = "UPDATE refresh_tokens SET spent_at = ?2 WHERE token_hash = ?1";
// Tokens already spent keep their first spent_at.
constexpr const char* kRevokeFamily =
    "UPDATE refresh_tokens SET spent_at = ?2 WHERE family_id = ?1 AND spent_at IS NULL";

// Deletes keys strictly older than the limit, while the lookup below accepts those at or after it,
// so both agree on a key exactly at the edge.
constexpr const char* kForgetRequestKeys =
    "DELETE FROM request_keys WHERE player_id = ?1 AND created_at < ?2";
constexpr const char* kInsertRequestKey = "INSERT INTO request_keys (player_id, request_key, created_at) "
                                          "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING";
constexpr const char* kFindRequestKey =
    "SELECT 1 FROM request_keys WHERE player_id = ?1 AND request_key = ?2 AND created_at >= ?3";

// A known receipt is left as it is and changes no row; ApplyBalanceChange then asks for its owner.
constexpr const char* kInsertReceipt = "INSERT INTO receipts (receipt_id, player_id, product_id, created_at) "
                                       "VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING";
constexpr const char* kReceiptOwner = "SELECT player_id FROM receipts WHERE receipt_id = ?1";

constexpr const char* kInsertUnlock = "INSERT INTO unlocks (player_id, kind, ref, level, created_at) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING";
// The rowid settles the order of unlocks made in the same second, such as several from one balance
// change.
constexpr const char* kUnlocks =
    "SELECT kind, ref, level, created_at FROM unlocks WHERE player_id = ?1 ORDER BY created_at, rowid";
constexpr const char* kAchievementCounts =
    "SELECT achievement_id, current_count FROM achievement_counts WHERE player_id = ?1 ORDER BY achievement_id";
// A count can only rise: a stored 7 stays 7 when 5 arrives and becomes 9 when 9 arrives. Late or
// repeated reports therefore do no harm to it.
constexpr const char* kRaiseAchievementCount =
    "INSERT INTO achievement_counts (player_id, achievement_id, current_count) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (player_id, achievement_id) DO UPDATE SET current_count = MAX(current_count, "
    "excluded.current_count)";
constexpr const char* kDailyStreak =
    "SELECT day_streak, previous_login_at, advanced_at, cycle FROM daily_streaks WHERE player_id = ?1";
constexpr const char* kSaveDailyStreak =
    "INSERT INTO daily_streaks (player_id, day_streak, previous_login_at, advanced_at, cycle) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_id) DO UPDATE SET day_streak = excluded.day_streak, "
    "previous_login_at = excluded.previous_login_at, advanced_at = excluded.advanced_at, cycle = excluded.cycle";

// A NULL column reads as an empty string, so callers cannot tell the two apart. The copy is needed
// because SQLite's pointer dies with the next step or reset.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The indexes follow the order of ASTRONAUT_PLAYER_COLUMNS. A column added or moved there must be
// added or moved here too, or values land in the wrong fields without an error. The id has to stay
// first, since LoginOrRegister reads it from column 0 directly.
Player ReadPlayer(sqlite3_stmt* s) {
    Player p;
    p.id = sqlite3_column_int64(s, 0);
    p.providerHash = Text(s, 1);
    p.providerSealed = Text(s, 2);
    p.username = Text(s, 3);
    p.pushToken = Text(s, 4);
    p.honorPoints = sqlite3_column_int64(s, 5);
    p.stars = sqlite3_column_int64(s, 6);
    p.leagueStars = sqlite3_column_int64(s, 7);
    p.metersHighScore = sqlite3_column_double(s, 8);
    p.starsHighScore = sqlite3_column_int64(s, 9);
    p.skinId = sqlite3_column_int64(s, 10);
    p.countryId = sqlite3_column_int64(s, 11);
    p.leagueId = sqlite3_column_int64(s, 12);
    p.divisionId = Text(s, 13);
    p.timeSpentSeconds = sqlite3_column_int64(s, 14);
    p.gemPrize = sqlite3_column_int64(s, 15);
    p.createdAt = sqlite3_column_int64(s, 16);
    p.lastLoginAt = sqlite3_column_int64(s, 17);
    p.previousLoginAt = sqlite3_column_int64(s, 18);
    p.countryChangedAt = sqlite3_column_int64(s, 19);
    p.metersRaisedAt = sqlite3_column_int64(s, 20);
    p.starsCreditedAt = sqlite3_column_int64(s, 21);
    p.gemsCreditedAt = sqlite3_column_int64(s, 22);
    p.resultSerial = sqlite3_column_int64(s, 23);
    return p;
}

// The overloads choose the SQLite type from the C++ type. A plain int would be ambiguous between
// the integer, double and bool forms, which is why Migrate casts its version to std::int64_t.
void Bind(sqlite3_stmt* s, int index, std::int64_t value) {
    sqlite3_bind_int64(s, index, value);
}
void Bind(sqlite3_stmt* s, int index, double value) {
    sqlite3_bind_double(s, index, value);
}
// SQLite copies the text at once, so a temporary such as the result of UsernameKey may be gone by
// the time the statement is stepped.
void Bind(sqlite3_stmt* s, int index, std::string_view value) {
    sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
void Bind(sqlite3_stmt* s, int index, const std::string& value) {
    Bind(s, index, std::string_view(value));
}
// A raw char pointer would convert to bool before it converted to std::string_view, so text must
// be passed as a string or a string view.
void Bind(sqlite3_stmt* s, int index, bool value) {
    sqlite3_bind_int(s, index, value ? 1 : 0);
}

// Binds the values to ?1, ?2 and so on in argument order; the comma fold guarantees left to right.
// A parameter used several times in the SQL is passed once. Bind results are not reported here.
template <class... Values> void BindAll(sqlite3_stmt* s, const Values&... values) {
    int index = 1;
    (Bind(s, index++, values), ...);
}

} // namespace

/// One call's transaction; rolls back unless committed, so every early return leaves the
/// database as it was. Inside a group it is a savepoint of the group's open transaction.
class SqliteStore::Transaction {
public:
    // Needs the caller's Locked, because it reads and changes the store's group state. A failure
    // to start shows only in Began, so callers check that before they write.
    explicit Transaction(SqliteStore& s) : store(s), db(s.database) {
        if (store.groupCommit && InGroupedCalls()) {
            if (store.openGroup == 0) {
                // IMMEDIATE takes the write lock at once, so a read-then-write never meets a busy
                // upgrade.
                if (!Run("BEGIN IMMEDIATE")) {
                    return;
                }
                // The number is set only after BEGIN has succeeded; after a failure openGroup
                // stays 0 and the next grouped call tries again. Counting up before use keeps 0
                // free to mean that no group is open.
                store.openGroup = ++store.lastGroup;
            }
            grouped = true;
            // The savepoint limits a failure to this call: what earlier calls wrote to the group
            // stays.
            began = Run("SAVEPOINT call");
            return;
        }
        // SQLite does not nest BEGIN, so an open group has to end before this call can start a
        // transaction of its own.
        if (store.openGroup != 0) {
            // A call outside any answer (start-up, the league week) never joins a group nobody
            // waits for: the group is committed first.
            store.CommitGroupLocked();
        }
        began = Run("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        // A Commit that failed leaves committed false, so it is rolled back here as well.
        if (began && !committed) {
            if (grouped) {
                // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack;
                // RELEASE then removes it, so the next call starts from the group's own level.
                Run("ROLLBACK TO call");
                Run("RELEASE call");
            } else {
                Run("ROLLBACK");
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Began() const { return began; }
    bool Commit() {
        // Inside a group, success means only that the call's changes joined the group. They can
        // still be lost if the group's COMMIT fails later. Write statements that returned a row
        // must be reset before this, as SQLite refuses to commit or release while a write is
        // unfinished.
        committed = Run(grouped ? "RELEASE call" : "COMMIT");
        return committed;
    }

private:
    /// Through the statement cache: these run for every call, and parsing them each time costs.
    bool Run(const char* sql) {
        sqlite3_stmt* statement = store.Prepare(sql);
        return statement != nullptr && sqlite3_step(statement) == SQLITE_DONE;
    }

    SqliteStore& store;
    sqlite3* db;
    bool grouped = false;
    bool began = false;
    bool committed = false;
};

// Opens or creates the file, sets up the connection and migrates the schema, in that order. On
// failure it returns a message and leaves no connection open.
Expected<std::unique_ptr<SqliteStore>, std::string> SqliteStore::Open(const std::string& file,
                                                                   Durability durability) {
    sqlite3* database = nullptr;
    // The connection is used under this store's own mutex only, so SQLite's mutexes would only
    // add a lock and unlock to every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &database, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // must still be closed. It is null only when memory ran out, and closing null does
        // nothing.
        std::string error =
            "cannot open " + file + ": " + (database ? sqlite3_errmsg(database) : "out of memory");
        sqlite3_close(database);
        return error;
    }
    // From here the store owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(database));
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    // Without extended codes a step would answer plain SQLITE_CONSTRAINT, and the checks for a
    // taken name or a missing foreign key row would never match.
    sqlite3_extended_result_codes(database, 1);
    // In WAL mode NORMAL syncs only at checkpoints, FULL at every commit as well.
    const char* synchronous = durability == Durability::Power ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
    // Foreign keys are set per connection, and RaiseAchievementCounts and SaveDailyStreak rely on
    // them to report NotFound. The checkpoint limit counts pages, so 8192 pages of 4 KiB are 32
    // MiB of log. A negative cache size counts KiB, so -65536 is 64 MiB.
    if (!store->Execute("PRAGMA journal_mode = WAL") || !store->Execute(synchronous) ||
        !store->Execute("PRAGMA foreign_keys = ON") || !store->Execute("PRAGMA wal_autocheckpoint = 8192") ||
        !store->Execute("PRAGMA cache_size = -65536")) {
        return "cannot set up " + file + ": " + sqlite3_errmsg(database);
    }
    std::string error;
    if (!store->Migrate(error)) {
        return "cannot migrate " + file + ": " + error;
    }
    return store;
}

// Takes over the handle; the destructor closes it.
SqliteStore::SqliteStore(sqlite3* db) : database(db) {}

// Statements go first, because sqlite3_close refuses to close a connection that still has some.
// Closing rolls back an open transaction, so a group that should be kept needs FlushWrites before
// this.
SqliteStore::~SqliteStore() {
    for (auto& [sql, statement] : statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
}

// For SQL without parameters or results to read. It bypasses the statement cache and is parsed on
// each call, which suits set-up, migrations and rare commands.
bool SqliteStore::Execute(const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A SELECT left on a row keeps its read snapshot open, which would hold back WAL checkpoints.
// Resetting here lets methods return straight after reading a row. Only the statements of this
// call are visited, so the cost does not grow with the cache.
SqliteStore::Locked::~Locked() {
    for (sqlite3_stmt* statement : store.used) {
        sqlite3_reset(statement);
    }
    store.used.clear();
    // What this call read or wrote is not durable before the open group is.
    if (store.openGroup != 0) {
        TouchGroup(store.openGroup);
    }
}

// From now on a Transaction joins a group, but only where InGroupedCalls() is true as well; other
// calls keep committing on their own.
void SqliteStore::EnableGroupCommit() {
    Locked locked(*this);
    groupCommit = true;
}

// The caller holds the lock. Returns true when there was nothing to commit.
bool SqliteStore::CommitGroupLocked() {
    // Clearing the number first means that, whatever happens to the COMMIT, the next grouped call
    // opens a new group.
    const std::uint64_t group = std::exchange(openGroup, 0);
    if (group == 0) {
        return true;
    }
    if (Execute("COMMIT")) {
        return true;
    }
    // Logged before ROLLBACK, which would replace the error text. The calls of this group have
    // already seen their own Commit succeed, so the failure is remembered by number for
    // StateOfGroup.
    LogFailure("commit a group");
    Execute("ROLLBACK");
    constexpr std::size_t kKeptFailures = 256;
    // Keeps the list short by dropping the oldest number: with 256 stored, the next failure pushes
    // out the first.
    if (failedGroups.size() == kKeptFailures) {
        failedGroups.erase(failedGroups.begin());
    }
    failedGroups.push_back(group);
    return false;
}

void SqliteStore::FlushWrites() {
    std::lock_guard lock(mutex);
    CommitGroupLocked();
}

// Takes the plain mutex instead of Locked, so that asking about a group does not itself call
// TouchGroup. The number 0 is never open and never stored as failed, so it answers Committed.
Store::GroupState SqliteStore::StateOfGroup(std::uint64_t group) {
    std::lock_guard lock(mutex);
    if (group != 0 && group == openGroup) {
        return GroupState::Open;
    }
    const bool failed = std::find(failedGroups.begin(), failedGroups.end(), group) != failedGroups.end();
    return failed ? GroupState::Failed : GroupState::Committed;
}

// Returns the one cached statement for this SQL, ready to bind, or null after logging. The store
// owns it, so callers must not finalize it. Asking again for the same SQL within a call resets the
// earlier use, so its columns must have been copied by then.
sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) {
        sqlite3_reset(found->second);
        // A reset keeps old bindings; clearing them makes a forgotten parameter read as NULL
        // instead of a value from an earlier call.
        sqlite3_clear_bindings(found->second);
        // A loop prepares the same SQL many times; the check keeps one entry for each statement in
        // the list that ~Locked resets.
        if (std::find(used.begin(), used.end(), found->second) == used.end()) {
            used.push_back(found->second);
        }
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will live long, so it avoids the small
    // memory pool meant for short-lived ones. A failed prepare is not cached and is tried again
    // next time.
    if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        LogFailure("prepare");
        return nullptr;
    }
    statements.emplace(sql, statement);
    used.push_back(statement);
    return statement;
}

// SQLite keeps the text of the latest error only, so call this before another statement runs on
// the connection.
void SqliteStore::LogFailure(const char* what) {
    LogLine(std::string("sqlite: ") + what + " failed: " + sqlite3_errmsg(database));
}

// Everything runs in one transaction, so a failing statement leaves the file at its old version.
// As the write lock is taken at the start, a second process opening the same file waits and then
// finds the version already raised.
bool SqliteStore::Migrate(std::string& error) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began() ||
        !Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = sqlite3_errmsg(database);
        return false;
    }
    int version = 0;
    sqlite3_stmt* select = Prepare(kSelectVersion);
    if (!select) {
        error = sqlite3_errmsg(database);
        return false;
    }
    const bool hasRow = sqlite3_step(select) == SQLITE_ROW;
    if (hasRow) {
        // A new file has no row and counts as version 0, so each migration numbered above 0 runs.
        version = sqlite3_column_int(select, 0);
    }
    // Finished before the migrations run, because SQLite refuses some schema changes, such as
    // dropping a table, while a read is open.
    sqlite3_reset(select);
    const std::vector<Migration> migrations = SchemaMigrations(SqlDialect::Sqlite);
    // The list must not be empty and must end with its highest version. A database from a newer
    // server is refused rather than used with an unknown schema.
    if (version > migrations.back().version) {
        error = "the database is at schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(migrations.back().version);
        return false;
    }
    for (const Migration& migration : migrations) {
        // At version 3 with migrations 1 to 5, the first three are skipped, 4 and 5 run, and 5 is
        // written below.
        if (migration.version <= version) {
            continue;
        }
        for (const std::string& statement : migration.statements) {
            if (!Execute(statement.c_str())) {
                error = "version " + std::to_string(migration.version) + ": " + sqlite3_errmsg(database);
                return false;
            }
        }
        version = migration.version;
    }
    // The table must hold a single row: it is inserted the first time and updated afterwards.
    sqlite3_stmt* write = Prepare(hasRow ? kUpdateVersion : kInsertVersion);
    if (!write) {
        error = sqlite3_errmsg(database);
        return false;
    }
    BindAll(write, static_cast<std::int64_t>(version));
    if (sqlite3_step(write) != SQLITE_DONE || !transaction.Commit()) {
        error = sqlite3_errmsg(database);
        return false;
    }
    return true;
}

// An empty version table counts as Unavailable here, unlike in Migrate, which has always written
// the row before Open returns a store.
StoreResult<int> SqliteStore::SchemaVersion() {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kSelectVersion);
    if (!s || sqlite3_step(s) != SQLITE_ROW) {
        return StoreError::Unavailable;
    }
    return sqlite3_column_int(s, 0);
}

// The caller must hold Locked. Inside a transaction this reads the call's own uncommitted changes,
// which is how the writing methods return the player as just changed. The result is a copy, so it
// stays valid when the statement is used again.
StoreResult<Player> SqliteStore::FindPlayerLocked(std::int64_t playerId) {
    sqlite3_stmt* s = Prepare(kPlayerById);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId);
    const int step = sqlite3_step(s);
    if (step == SQLITE_ROW) {
        return ReadPlayer(s);
    }
    if (step != SQLITE_DONE) {
        LogFailure("find player");
        return StoreError::Unavailable;
    }
    return StoreError::NotFound;
}

StoreResult<Player> SqliteStore::FindPlayer(std::int64_t playerId) {
    Locked locked(*this);
    return FindPlayerLocked(playerId);
}

StoreResult<Player> SqliteStore::FindPlayerByProvider(const std::string& providerHash) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kPlayerByProvider);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, providerHash);
    const int step = sqlite3_step(s);
    if (step == SQLITE_ROW) {
        return ReadPlayer(s);
    }
    return step == SQLITE_DONE ? StoreError::NotFound : StoreError::Unavailable;
}

// Looks the provider up and either records a login or registers a new player, all under one write
// lock, so two first logins of the same provider cannot both register. The flag in the outcome is
// true for a new player.
StoreResult<LoginOutcome> SqliteStore::LoginOrRegister(const std::string& providerHash,
                                                       const std::string& providerSealed,
                                                       const std::string& pushToken, UnixSeconds now,
                                                       const std::function<std::string()>& nameCandidate) {
    // A name generator that keeps finding taken names ends the attempt instead of looping.
    constexpr int kNameAttempts = 50;
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        LogFailure("begin");
        return StoreError::Unavailable;
    }
    sqlite3_stmt* find = Prepare(kPlayerByProvider);
    if (!find) {
        return StoreError::Unavailable;
    }
    BindAll(find, providerHash);
    int step = sqlite3_step(find);
    if (step == SQLITE_ROW) {
        // Copied before the reset, after which the row can no longer be read.
        const std::int64_t id = sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
        sqlite3_stmt* login = Prepare(kRecordLogin);
        if (!login) {
            return StoreError::Unavailable;
        }
        BindAll(login, id, now, pushToken);
        if (sqlite3_step(login) != SQLITE_DONE) {
            LogFailure("record login");
            return StoreError::Unavailable;
        }
        // Read again after the update, so the outcome carries the new login times and push token.
        StoreResult<Player> player = FindPlayerLocked(id);
        if (!player || !transaction.Commit()) {
            return StoreError::Unavailable;
        }
        return LoginOutcome{std::move(player).value(), false};
    }
    sqlite3_reset(find);
    if (step != SQLITE_DONE) {
        LogFailure("find provider");
        return StoreError::Unavailable;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The generator runs while the lock and the transaction are held, so it should be quick
        // and must not call this store.
        const std::string name = nameCandidate();
        sqlite3_stmt* insert = Prepare(kInsertPlayer);
        if (!insert) {
            return StoreError::Unavailable;
        }
        BindAll(insert, providerHash, providerSealed, name, UsernameKey(name), pushToken, now);
        step = sqlite3_step(insert);
        // A returned row means that the player was inserted; SQLITE_DONE without a row means that
        // a conflict stopped it.
        if (step == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(insert, 0);
            // An insert with RETURNING that stopped at its row still counts as a running write,
            // and the Commit below would fail without this reset.
            sqlite3_reset(insert);
            StoreResult<Player> player = FindPlayerLocked(id);
            if (!player || !transaction.Commit()) {
                return StoreError::Unavailable;
            }
            // Announced after Commit has succeeded; the null says that no balance change caused
            // it.
            PlayerChanged(*player, nullptr);
            return LoginOutcome{std::move(player).value(), true};
        }
        sqlite3_reset(insert);
        if (step != SQLITE_DONE) {
            LogFailure("register");
            return StoreError::Unavailable;
        }
        // The provider cannot have appeared (the write lock is held), so the name was taken.
    }
    LogLine("sqlite: register gave up: no free name after many tries");
    return StoreError::UsernameTaken;
}

// Compares the UsernameKey form, so names with the same key count as the same name. The answer may
// be out of date at once; the unique constraint decides when the name is really written. A
// player's own current name counts as taken.
StoreResult<bool> SqliteStore::IsUsernameFree(const std::string& username) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kUsernameTaken);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, UsernameKey(username));
    const int step = sqlite3_step(s);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        return StoreError::Unavailable;
    }
    return step == SQLITE_DONE;
}

StoreResult<Player> SqliteStore::ChangeUsername(std::int64_t playerId, const std::string& username) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    sqlite3_stmt* s = Prepare(kChangeUsername);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId, username, UsernameKey(username));
    const int step = sqlite3_step(s);
    // An expected answer, so it is not logged; the early return rolls back.
    if (step == SQLITE_CONSTRAINT_UNIQUE) {
        return StoreError::UsernameTaken;
    }
    if (step != SQLITE_DONE) {
        LogFailure("change username");
        return StoreError::Unavailable;
    }
    // SQLite counts matched rows even if the values stay the same, so zero means that no player
    // has this id, not that the name was unchanged.
    if (sqlite3_changes(database) == 0) {
        return StoreError::NotFound;
    }
    StoreResult<Player> player = FindPlayerLocked(playerId);
    if (!player || !transaction.Commit()) {
        return player ? StoreResult<Player>(StoreError::Unavailable) : player;
    }
    PlayerChanged(*player, nullptr);
    return player;
}

// Applies one change as a unit: replay checks first, then the expected serial, unlocks, balances
// with their ledger lines, and scores. Any early return drops what was written before it, so an
// unlock is never kept without its payment. Replays return the current player and set replayed, if
// given.
StoreResult<Player> SqliteStore::ApplyBalanceChange(const BalanceChange& change, bool* replayed) {
    if (replayed) {
        *replayed = false;
    }
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        LogFailure("begin");
        return StoreError::Unavailable;
    }
    StoreResult<Player> before = FindPlayerLocked(change.playerId);
    if (!before) {
        return before;
    }
    if (!change.requestKey.empty()) {
        // The key goes in first: a replay must not meet the checks below, which the first try
        // already passed and whose answer it gave.
        sqlite3_stmt* forget = Prepare(kForgetRequestKeys);
        // If the first prepare failed, the second is skipped, so one null check covers both.
        sqlite3_stmt* record = forget ? Prepare(kInsertRequestKey) : nullptr;
        if (!record) {
            return StoreError::Unavailable;
        }
        BindAll(forget, change.playerId, change.now - kRequestKeySeconds);
        BindAll(record, change.playerId, change.requestKey, change.now);
        // The insert must be stepped last, because sqlite3_changes below reports the latest write.
        // The delete goes first so that a key past its window can be used again.
        if (sqlite3_step(forget) != SQLITE_DONE || sqlite3_step(record) != SQLITE_DONE) {
            LogFailure("request key");
            return StoreError::Unavailable;
        }
        if (sqlite3_changes(database) == 0) {
            if (replayed) {
                *replayed = true;
            }
            // Returned without Commit: nothing is applied a second time, and the clean-up of old
            // keys is undone with it.
            return before;
        }
    }
    if (!change.receiptId.empty()) {
        sqlite3_stmt* record = Prepare(kInsertReceipt);
        if (!record) {
            return StoreError::Unavailable;
        }
        BindAll(record, change.receiptId, change.playerId, change.receiptProduct, change.now);
        if (sqlite3_step(record) != SQLITE_DONE) {
            LogFailure("receipt");
            return StoreError::Unavailable;
        }
        // The receipt was stored before. If it belongs to this player the request is a replay and
        // gets the current state; if it belongs to another, it is a Conflict.
        if (sqlite3_changes(database) == 0) {
            sqlite3_stmt* owner = Prepare(kReceiptOwner);
            if (!owner) {
                return StoreError::Unavailable;
            }
            BindAll(owner, change.receiptId);
            if (sqlite3_step(owner) != SQLITE_ROW) {
                LogFailure("receipt owner");
                return StoreError::Unavailable;
            }
            if (sqlite3_column_int64(owner, 0) != change.playerId) {
                return StoreError::Conflict;
            }
            if (replayed) {
                *replayed = true;
            }
            return before;
        }
    }
    // Guards a change worked out from an earlier read. If the caller saw serial 4 and another run
    // result has since raised it to 5, the change is refused. It comes after the replay checks,
    // because a replayed run would find the serial raised by its own first try.
    if (change.expectResultSerial && before->resultSerial != *change.expectResultSerial) {
        return StoreError::Conflict;
    }
    for (const PlayerUnlock& unlock : change.unlocks) {
        sqlite3_stmt* insert = Prepare(kInsertUnlock);
        if (!insert) {
            return StoreError::Unavailable;
        }
        BindAll(insert, change.playerId, unlock.kind, unlock.ref, unlock.level, change.now);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            LogFailure("unlock");
            return StoreError::Unavailable;
        }
        // One unlock that the player already has refuses the whole change, so nothing is paid for
        // twice. The same unlock listed twice in a change fails in the same way.
        if (sqlite3_changes(database) == 0) {
            return StoreError::Conflict;
        }
    }
    // One currency's part of the change, with the guarded update that applies it. Gems are kept in
    // the honor_points column.
    struct Step {
        Currency currency;
        std::int64_t delta;
        const char* sql;
    };
    for (const Step& step : {Step{Currency::Gems, change.gemsDelta, kAddGems},
                             Step{Currency::Stars, change.starsDelta, kAddStars}}) {
        // A zero delta writes no ledger line, so a ledger line stands for a real movement.
        if (step.delta == 0) {
            continue;
        }
        sqlite3_stmt* add = Prepare(step.sql);
        if (!add) {
            return StoreError::Unavailable;
        }
        BindAll(add, change.playerId, step.delta);
        const int result = sqlite3_step(add);
        if (result == SQLITE_DONE) {
            // The player was found above under the same lock, so a missing row can only mean too
            // small a balance. If the gems passed and the stars fail here, the gems and their
            // ledger line are rolled back too.
            return StoreError::InsufficientBalance; // the guard in the WHERE clause matched no row
        }
        if (result != SQLITE_ROW) {
            LogFailure("balance");
            return StoreError::Unavailable;
        }
        // The balance after the update goes into the ledger line: 120 gems with a delta of -50
        // record -50 and 70.
        const std::int64_t balance = sqlite3_column_int64(add, 0);
        // The update stopped at its RETURNING row and must be ended, or the final Commit would be
        // refused.
        sqlite3_reset(add);
        sqlite3_stmt* line = Prepare(kInsertLedger);
        if (!line) {
            return StoreError::Unavailable;
        }
        BindAll(line, change.playerId, CurrencyName(step.currency), step.delta, balance, change.cause,
                change.now);
        if (sqlite3_step(line) != SQLITE_DONE) {
            LogFailure("ledger");
            return StoreError::Unavailable;
        }
    }
    // Runs for each change, not just for run results. Without a run flag the serial and the three
    // times stay as they were.
    sqlite3_stmt* scores = Prepare(kUpdateScores);
    if (!scores) {
        return StoreError::Unavailable;
    }
    // An absent high score is sent as 0, which MAX ignores in favour of a stored score of zero or
    // more. The time flags need both a run result and a positive delta, so a purchase or a reward
    // does not count as a run's credit.
    BindAll(scores, change.playerId, change.leagueStarsDelta, change.metersHighScore.value_or(0.0),
            change.starsHighScore.value_or(0), change.runResult, change.runResult && change.starsDelta > 0,
            change.runResult && change.gemsDelta > 0, change.now);
    if (sqlite3_step(scores) != SQLITE_DONE) {
        LogFailure("scores");
        return StoreError::Unavailable;
    }
    StoreResult<Player> after = FindPlayerLocked(change.playerId);
    if (!after || !transaction.Commit()) {
        LogFailure("commit");
        return StoreError::Unavailable;
    }
    // Passes the change along with the resulting player, and only once Commit has succeeded.
    PlayerChanged(*after, &change);
    return after;
}

// Tells whether a key was recorded within the last kRequestKeySeconds, with the same limit that
// ApplyBalanceChange uses for forgetting. It reserves nothing, so the insert there still decides
// between two equal requests.
StoreResult<bool> SqliteStore::RequestKeyApplied(std::int64_t playerId, const std::string& requestKey,
                                                 UnixSeconds now) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kFindRequestKey);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId, requestKey, now - kRequestKeySeconds);
    const int step = sqlite3_step(s);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        LogFailure("find request key");
        return StoreError::Unavailable;
    }
    return step == SQLITE_ROW;
}

// Lines come oldest first by ledger id. An unknown player gives an empty list, not NotFound.
StoreResult<std::vector<LedgerLine>> SqliteStore::Ledger(std::int64_t playerId) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kLedger);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId);
    std::vector<LedgerLine> lines;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        LedgerLine line;
        line.playerId = sqlite3_column_int64(s, 0);
        // Any text other than "gems" is read as stars, so a third currency would need its own case
        // here.
        line.currency = Text(s, 1) == "gems" ? Currency::Gems : Currency::Stars;
        line.delta = sqlite3_column_int64(s, 2);
        line.balanceAfter = sqlite3_column_int64(s, 3);
        line.cause = Text(s, 4);
        line.at = sqlite3_column_int64(s, 5);
        lines.push_back(std::move(line));
    }
    // The loop also ends on an error, so without this check a partly read ledger would look
    // complete.
    if (step != SQLITE_DONE) {
        return StoreError::Unavailable;
    }
    return lines;
}

// Has no transaction of its own, so RotateRefreshToken can make the insert part of its exchange.
// The caller holds Locked.
StoreResult<Done> SqliteStore::InsertRefreshTokenLocked(const RefreshTokenRecord& token) {
    sqlite3_stmt* s = Prepare(kInsertToken);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, token.tokenHash, token.playerId, token.familyId, token.issuedAt, token.expiresAt);
    if (sqlite3_step(s) != SQLITE_DONE) {
        LogFailure("store refresh token");
        return StoreError::Unavailable;
    }
    return Done{};
}

// A single statement needs no Transaction: it commits by itself, or becomes part of the group if
// one is open.
StoreResult<Done> SqliteStore::AddRefreshToken(const RefreshTokenRecord& token) {
    Locked locked(*this);
    return InsertRefreshTokenLocked(token);
}

// Exchanges a live token for its replacement in one transaction, so a failure leaves the old token
// usable. Returns the player's id.
StoreResult<std::int64_t> SqliteStore::RotateRefreshToken(const std::string& oldHash,
                                                          RefreshTokenRecord replacement, UnixSeconds now) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    sqlite3_stmt* find = Prepare(kFindToken);
    if (!find) {
        return StoreError::Unavailable;
    }
    BindAll(find, oldHash);
    const int step = sqlite3_step(find);
    if (step == SQLITE_DONE) {
        return StoreError::TokenUnknown;
    }
    if (step != SQLITE_ROW) {
        return StoreError::Unavailable;
    }
    const std::int64_t playerId = sqlite3_column_int64(find, 0);
    const std::string family = Text(find, 1);
    const UnixSeconds expiresAt = sqlite3_column_int64(find, 2);
    const bool spent = sqlite3_column_int(find, 3) != 0;
    sqlite3_reset(find);
    // Tested before expiry, so a spent token revokes its family even after it has expired.
    if (spent) {
        // A spent token coming back means two holders: revoke every live token of the login.
        sqlite3_stmt* revoke = Prepare(kRevokeFamily);
        if (!revoke) {
            return StoreError::Unavailable;
        }
        BindAll(revoke, family, now);
        // This path commits although it returns an error; without the commit the revocation would
        // be rolled back on return.
        if (sqlite3_step(revoke) != SQLITE_DONE || !transaction.Commit()) {
            return StoreError::Unavailable;
        }
        return StoreError::TokenReused;
    }
    // A token is already expired in the very second of expiresAt. It is not marked as spent.
    if (expiresAt <= now) {
        return StoreError::TokenExpired;
    }
    sqlite3_stmt* spend = Prepare(kSpendToken);
    if (!spend) {
        return StoreError::Unavailable;
    }
    BindAll(spend, oldHash, now);
    if (sqlite3_step(spend) != SQLITE_DONE) {
        return StoreError::Unavailable;
    }
    // Player and family come from the old row and replace whatever the caller filled in. Keeping
    // the family lets a later reuse of any token in the chain revoke the newest one.
    replacement.playerId = playerId;
    replacement.familyId = family;
    if (!InsertRefreshTokenLocked(replacement) || !transaction.Commit()) {
        return StoreError::Unavailable;
    }
    return playerId;
}

StoreResult<std::vector<PlayerUnlock>> SqliteStore::Unlocks(std::int64_t playerId) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kUnlocks);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId);
    std::vector<PlayerUnlock> unlocks;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        // The values are in the column order of kUnlocks and must match the field order of
        // PlayerUnlock.
        unlocks.push_back(PlayerUnlock{Text(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                                       sqlite3_column_int64(s, 3)});
    }
    if (step != SQLITE_DONE) {
        LogFailure("unlocks");
        return StoreError::Unavailable;
    }
    return unlocks;
}

StoreResult<std::vector<Store::AchievementCount>> SqliteStore::AchievementCounts(std::int64_t playerId) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kAchievementCounts);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId);
    std::vector<AchievementCount> counts;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        counts.push_back(AchievementCount{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)});
    }
    if (step != SQLITE_DONE) {
        LogFailure("achievement counts");
        return StoreError::Unavailable;
    }
    return counts;
}

// Raises the counts as one batch. The order does not matter, and if an achievement appears twice
// the higher count wins.
StoreResult<Done> SqliteStore::RaiseAchievementCounts(std::int64_t playerId,
                                                      const std::vector<AchievementCount>& counts) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    for (const AchievementCount& count : counts) {
        sqlite3_stmt* s = Prepare(kRaiseAchievementCount);
        if (!s) {
            return StoreError::Unavailable;
        }
        BindAll(s, playerId, count.achievementId, count.count);
        const int step = sqlite3_step(s);
        // A foreign key that finds no row ends the batch, and the counts raised before it are
        // rolled back. An empty list never gets here and returns Done even for an unknown player.
        if (step == SQLITE_CONSTRAINT_FOREIGNKEY) {
            return StoreError::NotFound;
        }
        if (step != SQLITE_DONE) {
            LogFailure("raise achievement count");
            return StoreError::Unavailable;
        }
    }
    if (!transaction.Commit()) {
        return StoreError::Unavailable;
    }
    return Done{};
}

StoreResult<Store::DailyStreak> SqliteStore::FindDailyStreak(std::int64_t playerId) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kDailyStreak);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) {
        // A player without a stored streak gets a default one, and so does an unknown player id.
        return DailyStreak{};
    }
    if (step != SQLITE_ROW) {
        LogFailure("daily streak");
        return StoreError::Unavailable;
    }
    return DailyStreak{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                       sqlite3_column_int64(s, 3)};
}

// Replaces the stored streak as a whole, so the caller must pass all four values, not just the
// changed ones. One statement does it, so no Transaction is needed.
StoreResult<Done> SqliteStore::SaveDailyStreak(std::int64_t playerId, const DailyStreak& streak) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kSaveDailyStreak);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId, streak.dayStreak, streak.previousLoginAt, streak.advancedAt, streak.cycle);
    const int step = sqlite3_step(s);
    if (step == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return StoreError::NotFound;
    }
    if (step != SQLITE_DONE) {
        LogFailure("save daily streak");
        return StoreError::Unavailable;
    }
    return Done{};
}

} // namespace AstronautServer

// Leaderboards, leagues, the star hunt and countries.

namespace AstronautServer {

namespace {

constexpr const char* kBoardPlayers = "SELECT id, username, skin_id, country_id, league_id, meters_high_score, "
                                      "stars_high_score, league_stars FROM players ORDER BY id";
// The range includes its start and excludes its end, so neighbouring ranges never count a line
// twice. Spending is left out: credits of 40 and 10 with a payment of 30 give 50. Players without
// a credit in the range have no row.
constexpr const char* kStarsCreditedBetween =
    "SELECT player_id, SUM(delta) FROM ledger WHERE currency = 'stars' AND delta > 0 AND created_at >= ?1 "
    "AND created_at < ?2 GROUP BY player_id";
// The waiting time is part of the update: a last change at 1000 with a limit of 900 matches no
// row, while one at 900 still passes.
constexpr const char* kChangeCountry = "UPDATE players SET country_id = ?2, country_changed_at = ?3 "
                                       "WHERE id = ?1 AND country_changed_at <= ?4";
constexpr const char* kSettledWeek = "SELECT settled_week FROM league_state WHERE id = 1";
// The table has a single row with id 1, created at the first settlement and overwritten later.
constexpr const char* kWriteSettledWeek =
    "INSERT INTO league_state (id, settled_week) VALUES (1, ?1) "
    "ON CONFLICT (id) DO UPDATE SET settled_week = excluded.settled_week";
// Skips rows that are already zero, which saves rewriting players who earned nothing.
constexpr const char* kResetLeagueStars = "UPDATE players SET league_stars = 0 WHERE league_stars <> 0";
constexpr const char* kMoveLeague = "UPDATE players SET league_id = ?2 WHERE id = ?1";

} // namespace

// Reads the whole player table while holding the lock, in id order; ranking is left to the caller.
StoreResult<std::vector<BoardPlayer>> SqliteStore::ListBoardPlayers() {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kBoardPlayers);
    if (!s) {
        return StoreError::Unavailable;
    }
    std::vector<BoardPlayer> players;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        BoardPlayer& p = players.emplace_back();
        p.id = sqlite3_column_int64(s, 0);
        p.username = Text(s, 1);
        p.skinId = sqlite3_column_int64(s, 2);
        p.countryId = sqlite3_column_int64(s, 3);
        p.leagueId = sqlite3_column_int64(s, 4);
        p.metersHighScore = sqlite3_column_double(s, 5);
        p.starsHighScore = sqlite3_column_int64(s, 6);
        p.leagueStars = sqlite3_column_int64(s, 7);
    }
    sqlite3_reset(s);
    // The step result was saved before the reset, so an error in the middle of the list is still
    // noticed and no partial list is returned.
    if (step != SQLITE_DONE) {
        LogFailure("list board players");
        return StoreError::Unavailable;
    }
    return players;
}

StoreResult<std::vector<std::pair<std::int64_t, std::int64_t>>>
SqliteStore::StarsCreditedBetween(UnixSeconds from, UnixSeconds to) {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kStarsCreditedBetween);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, from, to);
    std::vector<std::pair<std::int64_t, std::int64_t>> stars;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        stars.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1));
    }
    sqlite3_reset(s);
    if (step != SQLITE_DONE) {
        LogFailure("stars credited");
        return StoreError::Unavailable;
    }
    return stars;
}

StoreResult<Player> SqliteStore::ChangeCountry(std::int64_t playerId, std::int64_t countryId, UnixSeconds now,
                                               UnixSeconds lastChangeAtMost) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    sqlite3_stmt* s = Prepare(kChangeCountry);
    if (!s) {
        return StoreError::Unavailable;
    }
    BindAll(s, playerId, countryId, now, lastChangeAtMost);
    if (sqlite3_step(s) != SQLITE_DONE) {
        LogFailure("change country");
        return StoreError::Unavailable;
    }
    // No changed row has two possible reasons, an unknown player or a change made too recently.
    // The lookup that follows separates them: NotFound for the first, Conflict for the second.
    const bool changed = sqlite3_changes(database) > 0;
    StoreResult<Player> player = FindPlayerLocked(playerId);
    if (!player) {
        return player;
    }
    if (!changed) {
        return StoreError::Conflict;
    }
    if (!transaction.Commit()) {
        return StoreError::Unavailable;
    }
    PlayerChanged(*player, nullptr);
    return player;
}

// Answers 0 as long as no week has been settled.
StoreResult<std::int64_t> SqliteStore::SettledLeagueWeek() {
    Locked locked(*this);
    sqlite3_stmt* s = Prepare(kSettledWeek);
    if (!s) {
        return StoreError::Unavailable;
    }
    const int step = sqlite3_step(s);
    const std::int64_t week = step == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        return StoreError::Unavailable;
    }
    return week;
}

// Closes a league week: clears the league stars, moves the listed players and records the week, in
// one transaction. A crash in between leaves the week unsettled, and it can be run again from the
// start.
StoreResult<Done> SqliteStore::SettleLeagueWeek(std::int64_t week,
                                                const std::vector<std::pair<std::int64_t, std::int64_t>>& leagues) {
    Locked locked(*this);
    Transaction transaction(*this);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    sqlite3_stmt* settled = Prepare(kSettledWeek);
    if (!settled) {
        return StoreError::Unavailable;
    }
    const int step = sqlite3_step(settled);
    const std::int64_t last = step == SQLITE_ROW ? sqlite3_column_int64(settled, 0) : 0;
    sqlite3_reset(settled);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        return StoreError::Unavailable;
    }
    // Lets a week be settled once. After week 12, another call for 12 or an older week is a
    // Conflict, while 13 goes on. The write lock is already held, so two callers cannot both pass
    // this test.
    if (week <= last) {
        return StoreError::Conflict;
    }
    // Clears the stars of all players, including those not in the list, so the caller must have
    // worked out the leagues beforehand.
    if (!Execute(kResetLeagueStars)) {
        LogFailure("reset league stars");
        return StoreError::Unavailable;
    }
    // Players who are not listed keep their league. An id without a player matches no row and is
    // passed over without an error.
    for (const auto& [playerId, leagueId] : leagues) {
        sqlite3_stmt* move = Prepare(kMoveLeague);
        if (!move) {
            return StoreError::Unavailable;
        }
        BindAll(move, playerId, leagueId);
        if (sqlite3_step(move) != SQLITE_DONE) {
            LogFailure("move league");
            return StoreError::Unavailable;
        }
    }
    sqlite3_stmt* write = Prepare(kWriteSettledWeek);
    if (!write) {
        return StoreError::Unavailable;
    }
    BindAll(write, week);
    if (sqlite3_step(write) != SQLITE_DONE || !transaction.Commit()) {
        LogFailure("settle league week");
        return StoreError::Unavailable;
    }
    return Done{};
}

} // namespace AstronautServer
