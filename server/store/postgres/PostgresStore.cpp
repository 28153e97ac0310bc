/*
 * Keeps players, balances, refresh tokens, unlocks, streaks and league state in PostgreSQL through
 * libpq. An operation borrows a pooled connection through a Lease, runs parameterised queries
 * through a Connection and, where several statements must stand or fall together, opens a
 * Transaction that rolls back on an early return. Rows are read by column position, so select
 * lists and readers must agree. Open fills the pool and migrates the schema before it hands out
 * the store. Registrations, renames, balance changes and country moves tell the in-memory boards
 * through PlayerChanged after their commit.
 */
#include "server/store/postgres/PostgresStore.h"

#include "server/core/Log.h"
#include "server/store/Schema.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstring>
#include <string>

namespace AstronautServer {

namespace {

// Any fixed number: every server process that migrates takes the same lock.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7426512)";

constexpr const char* kPlayerById = "SELECT " ASTRONAUT_PLAYER_COLUMNS " FROM players WHERE id = $1";
constexpr const char* kPlayerByIdForUpdate =
    "SELECT " ASTRONAUT_PLAYER_COLUMNS " FROM players WHERE id = $1 FOR UPDATE";
constexpr const char* kPlayerByProvider =
    "SELECT " ASTRONAUT_PLAYER_COLUMNS " FROM players WHERE provider_hash = $1";
// The right-hand sides see the old row, so the order of the assignments does not matter: a stored
// last login of 100 and a login at 500 leave previous 100 and last 500. An empty push token keeps
// the stored one. No returned row means the provider hash is unknown.
constexpr const char* kRecordLogin =
    "UPDATE players SET previous_login_at = last_login_at, last_login_at = $2, "
    "push_token = CASE WHEN $3 = '' THEN push_token ELSE $3 END WHERE provider_hash = $1 RETURNING id";
// ON CONFLICT DO NOTHING names no target, so a clash on the provider or on the name gives an empty
// result instead of an error, and the transaction stays usable. $6 also starts the three result
// windows at the creation time.
constexpr const char* kInsertPlayer =
    "INSERT INTO players (provider_hash, provider_sealed, username, username_key, push_token, created_at, "
    "last_login_at, meters_raised_at, stars_credited_at, gems_credited_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $6, $6, $6, $6) ON CONFLICT DO NOTHING RETURNING id";
constexpr const char* kUsernameTaken = "SELECT id FROM players WHERE username_key = $1";
// The name and its key change together, because lookups of taken names go by username_key.
constexpr const char* kChangeUsername = "UPDATE players SET username = $2, username_key = $3 WHERE id = $1";
// Test and write are one statement: with 30 gems, -40 fails the WHERE clause and returns no row,
// while -30 returns the new balance 0.
constexpr const char* kAddGems = "UPDATE players SET honor_points = honor_points + $2 "
                                 "WHERE id = $1 AND honor_points + $2 >= 0 RETURNING honor_points";
constexpr const char* kAddStars =
    "UPDATE players SET stars = stars + $2 WHERE id = $1 AND stars + $2 >= 0 RETURNING stars";
constexpr const char* kInsertLedger = "INSERT INTO ledger (player_id, currency, delta, balance_after, cause, "
                                      "created_at) VALUES ($1, $2, $3, $4, $5, $6)";
// The expressions compare with the row as it was before the update, so $3 > meters_high_score
// still sees the old record and a run that merely equals it leaves meters_raised_at alone.
// GREATEST(0, ...) stops the league score at zero: 5 with a delta of -8 gives 0. The serial moves
// for run results only.
constexpr const char* kUpdateScores =
    "UPDATE players SET league_stars = GREATEST(0, league_stars + $2), "
    "meters_high_score = GREATEST(meters_high_score, $3), stars_high_score = GREATEST(stars_high_score, $4), "
    "meters_raised_at = CASE WHEN $5 AND $3 > meters_high_score THEN $8 ELSE meters_raised_at END, "
    "stars_credited_at = CASE WHEN $6 THEN $8 ELSE stars_credited_at END, "
    "gems_credited_at = CASE WHEN $7 THEN $8 ELSE gems_credited_at END, "
    "result_serial = result_serial + CASE WHEN $5 THEN 1 ELSE 0 END WHERE id = $1";
// Ordered by id rather than time, because the gems line and the stars line of one change carry the
// same second.
constexpr const char* kLedger =
    "SELECT player_id, currency, delta, balance_after, cause, created_at FROM ledger "
    "WHERE player_id = $1 ORDER BY id";
constexpr const char* kInsertToken =
    "INSERT INTO refresh_tokens (token_hash, player_id, family_id, issued_at, "
    "expires_at) VALUES ($1, $2, $3, $4, $5)";
// FOR UPDATE: two uses of one token at once are served one after the other, so only one spends it.
constexpr const char* kFindToken = "SELECT player_id, family_id, expires_at, spent_at IS NOT NULL "
                                   "FROM refresh_tokens WHERE token_hash = $1 FOR UPDATE";
constexpr const char* kSpendToken = "UPDATE refresh_tokens SET spent_at = $2 WHERE token_hash = $1";
// Tokens spent earlier keep their original spending time.
constexpr const char* kRevokeFamily =
    "UPDATE refresh_tokens SET spent_at = $2 WHERE family_id = $1 AND spent_at IS NULL";

// The cutoff is the exact complement of the one in kFindRequestKey. With now = 1000000 and 604800
// seconds of memory it is 395200: a key from 395200 still counts, one from 395199 is deleted.
constexpr const char* kForgetRequestKeys =
    "DELETE FROM request_keys WHERE player_id = $1 AND created_at < $2";
constexpr const char* kInsertRequestKey = "INSERT INTO request_keys (player_id, request_key, created_at) "
                                          "VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING player_id";
constexpr const char* kFindRequestKey =
    "SELECT 1 FROM request_keys WHERE player_id = $1 AND request_key = $2 AND created_at >= $3";

// An empty result means the receipt is already recorded; kReceiptOwner then tells for whom.
constexpr const char* kInsertReceipt = "INSERT INTO receipts (receipt_id, player_id, product_id, created_at) "
                                       "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING RETURNING player_id";
constexpr const char* kReceiptOwner = "SELECT player_id FROM receipts WHERE receipt_id = $1";

constexpr const char* kInsertUnlock =
    "INSERT INTO unlocks (player_id, kind, ref, level, created_at) "
    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING player_id";
// Kind, ref and level give unlocks of the same second a stable order.
constexpr const char* kUnlocks = "SELECT kind, ref, level, created_at FROM unlocks WHERE player_id = $1 "
                                 "ORDER BY created_at, kind, ref, level";
constexpr const char* kAchievementCounts =
    "SELECT achievement_id, current_count FROM achievement_counts WHERE player_id = $1 ORDER BY achievement_id";
// With 7 stored, a given 5 leaves 7 and a given 9 makes it 9, so late or repeated reports do no
// harm.
constexpr const char* kRaiseAchievementCount =
    "INSERT INTO achievement_counts (player_id, achievement_id, current_count) VALUES ($1, $2, $3) "
    "ON CONFLICT (player_id, achievement_id) DO UPDATE SET current_count = "
    "GREATEST(achievement_counts.current_count, excluded.current_count)";
constexpr const char* kDailyStreak =
    "SELECT day_streak, previous_login_at, advanced_at, cycle FROM daily_streaks WHERE player_id = $1";
// The first save inserts the row; later ones overwrite the four values without comparing, so the
// last writer wins.
constexpr const char* kSaveDailyStreak =
    "INSERT INTO daily_streaks (player_id, day_streak, previous_login_at, advanced_at, cycle) "
    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id) DO UPDATE SET day_streak = excluded.day_streak, "
    "previous_login_at = excluded.previous_login_at, advanced_at = excluded.advanced_at, cycle = excluded.cycle";

/// One query parameter in libpq's text form.
class Param {
public:
    // The constructors are implicit so that FindOne can be given a player id or a provider hash
    // directly.
    Param(std::int64_t value) { SetNumber(value); }
    Param(int value) { SetNumber(static_cast<std::int64_t>(value)); }
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // and it ignores the locale, so the decimal sign is a point as SQL expects.
    Param(double value) {
        std::array<char, 64> buffer{};
        auto [end, code] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        text.assign(buffer.data(), code == std::errc() ? end : buffer.data());
    }
    Param(bool value) : text(value ? "true" : "false") {}
    Param(std::string value) : text(std::move(value)) {}
    Param(std::string_view value) : text(value) {}
    Param(const char* value) : text(value) {}
    const char* c_str() const { return text.c_str(); }

private:
    void SetNumber(std::int64_t value) { text = std::to_string(value); }
    std::string text;
};

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Reads a column of an existing row. A NULL column arrives as empty text and leaves 0, as does a
// number that does not fit 64 bits, so callers check the row count before they trust a 0.
std::int64_t Int(const PGresult* r, int row, int column) {
    const char* text = PQgetvalue(r, row, column);
    std::int64_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

// from_chars ignores the locale, the counterpart of how Param writes a double.
double Real(const PGresult* r, int row, int column) {
    const char* text = PQgetvalue(r, row, column);
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

std::string Text(const PGresult* r, int row, int column) {
    return PQgetvalue(r, row, column);
}

// The numbers are positions in ASTRONAUT_PLAYER_COLUMNS, from 0 for id to 23 for result_serial. A
// column put in the middle of that list shifts the later ones, and since values arrive as text the
// compiler notices nothing: change both together.
Player ReadPlayer(const PGresult* r, int row) {
    Player p;
    p.id = Int(r, row, 0);
    p.providerHash = Text(r, row, 1);
    p.providerSealed = Text(r, row, 2);
    p.username = Text(r, row, 3);
    p.pushToken = Text(r, row, 4);
    p.honorPoints = Int(r, row, 5);
    p.stars = Int(r, row, 6);
    p.leagueStars = Int(r, row, 7);
    p.metersHighScore = Real(r, row, 8);
    p.starsHighScore = Int(r, row, 9);
    p.skinId = Int(r, row, 10);
    p.countryId = Int(r, row, 11);
    p.leagueId = Int(r, row, 12);
    p.divisionId = Text(r, row, 13);
    p.timeSpentSeconds = Int(r, row, 14);
    p.gemPrize = Int(r, row, 15);
    p.createdAt = Int(r, row, 16);
    p.lastLoginAt = Int(r, row, 17);
    p.previousLoginAt = Int(r, row, 18);
    p.countryChangedAt = Int(r, row, 19);
    p.metersRaisedAt = Int(r, row, 20);
    p.starsCreditedAt = Int(r, row, 21);
    p.gemsCreditedAt = Int(r, row, 22);
    p.resultSerial = Int(r, row, 23);
    return p;
}

// COMMAND_OK answers statements without a row set, TUPLES_OK those with one, even an empty one. An
// UPDATE that matched nothing therefore succeeds, and callers look at the row count themselves. A
// null result has the status of a fatal error and counts as failed.
bool Succeeded(const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The SQLSTATE does not depend on the server's message language. It is absent when the failure
// arose in the client, such as a lost connection, hence the null check.
bool IsUniqueViolation(const Result& result) {
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state && std::strcmp(state, "23505") == 0;
}

/// A connection taken from the pool for one operation, with its queries and its transaction.
class Connection {
public:
    // Borrows the handle: copies share it and none closes it, so a Connection must not outlive the
    // Lease it came from.
    explicit Connection(PGconn* connection) : conn(connection) {}

    // Values travel as text beside the statement, never inside it, so a quote in a name cannot
    // change the SQL. No types are given, so the server infers each from where the parameter
    // stands. The result may be a failure; the caller has to test it.
    template <class... Values> Result Query(const char* sql, const Values&... values) {
        const std::array<Param, sizeof...(Values)> params{Param(values)...};
        // The extra slot keeps the array non-empty for a query without parameters. The pointers
        // lead into `params`, which lives until the call has returned.
        std::array<const char*, sizeof...(Values) + 1> texts{};
        for (std::size_t i = 0; i < params.size(); ++i) {
            texts[i] = params[i].c_str();
        }
        Result result(PQexecParams(conn, sql, static_cast<int>(params.size()), nullptr, texts.data(), nullptr,
                                   nullptr, 0));
        // A unique violation is an ordinary answer, such as a username already in use, and would
        // only fill the log.
        if (!Succeeded(result) && !IsUniqueViolation(result)) {
            LogLine(std::string("postgres: query failed: ") + PQerrorMessage(conn));
        }
        return result;
    }

    // PQexecParams takes a single command per string, so a migration statement cannot hold two
    // commands separated by a semicolon.
    bool Command(const char* sql) { return Succeeded(Query(sql)); }
    PGconn* Raw() const { return conn; }

private:
    PGconn* conn;
};

/// Rolls back unless committed.
class Transaction {
public:
    // Declare it after the Lease: it is then destroyed first, and the ROLLBACK runs while the
    // connection is still borrowed. The other way round, the next borrower could get a connection
    // with a transaction still open.
    explicit Transaction(Connection& connection) : c(connection) { began = c.Command("BEGIN"); }
    ~Transaction() {
        if (began && !committed) {
            c.Command("ROLLBACK");
        }
    }
    bool Began() const { return began; }
    // Call it only when the earlier statements succeeded: PostgreSQL answers COMMIT on a failed
    // transaction by rolling back, and libpq still reports that as a completed command.
    bool Commit() {
        committed = c.Command("COMMIT");
        return committed;
    }

private:
    Connection& c;
    bool began = false;
    bool committed = false;
};

} // namespace

/// Holds one pooled connection for as long as it lives; a broken connection is reset first.
class PostgresStore::Lease {
public:
    // Waits without a time limit for an idle connection and takes the one returned last. A thread
    // that holds a Lease must not ask for another: with a pool of one it would wait for itself.
    explicit Lease(PostgresStore& store) : owner(store) {
        std::unique_lock lock(owner.mutex);
        owner.released.wait(lock, [this] { return !owner.idle.empty(); });
        conn = owner.idle.back();
        owner.idle.pop_back();
        // The reset below can block on the network; without the lock, other threads keep borrowing
        // and returning connections meanwhile.
        lock.unlock();
        // The outcome of the reset is not checked: if the connection is still down, the first
        // query on it fails and the caller reports that.
        if (PQstatus(conn) != CONNECTION_OK) {
            PQreset(conn);
        }
    }
    ~Lease() {
        {
            std::lock_guard lock(owner.mutex);
            owner.idle.push_back(conn);
        }
        // One connection came back, so one waiter is woken, after the mutex is free for it to
        // take.
        owner.released.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection Get() const { return Connection(conn); }

private:
    PostgresStore& owner;
    PGconn* conn = nullptr;
};

// Opens the whole pool up front, with at least one connection even when `connections` is 0 or
// less, since a Lease on an empty pool would wait forever. On an early return the half-built store
// is destroyed, and its destructor closes the connections already gathered.
Expected<std::unique_ptr<PostgresStore>, std::string> PostgresStore::Open(const std::string& url,
                                                                          int connections) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    for (int i = 0; i < std::max(1, connections); ++i) {
        PGconn* conn = PQconnectdb(url.c_str());
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            std::string error = conn ? PQerrorMessage(conn) : "out of memory";
            // A failed attempt still yields an object that must be freed. The message lives inside
            // it, so it was copied first.
            PQfinish(conn);
            // libpq ends its messages with a line break, which would split the caller's one-line
            // error.
            while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
                error.pop_back();
            }
            return "cannot connect to PostgreSQL: " + error;
        }
        // Notices ("relation already exists, skipping") are not the server's business.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        // `all` keeps the connections for the destructor to close; `idle` lists those free to
        // borrow and shrinks and grows with the leases.
        store->all.push_back(conn);
        store->idle.push_back(conn);
    }
    std::string error;
    // Migrate borrows through a Lease like the other operations, so the pool has to be filled by
    // now.
    if (!store->Migrate(error)) {
        return "cannot migrate the PostgreSQL database: " + error;
    }
    return store;
}

// Closes borrowed connections too, so calls on other threads must have ended before the store goes
// away.
PostgresStore::~PostgresStore() {
    for (PGconn* conn : all) {
        PQfinish(conn);
    }
}

// Runs the pending steps and the version update in one transaction. PostgreSQL rolls back table
// definitions as well, so a failure in step 5 also undoes steps 3 and 4 of the same run and the
// recorded version stays at 2.
bool PostgresStore::Migrate(std::string& error) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    // The advisory lock lasts until the transaction ends. A second server starting at the same
    // time waits here and then reads the version the first one wrote.
    if (!transaction.Began() || !c.Command(kMigrationLock) ||
        !c.Command("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = PQerrorMessage(c.Raw());
        return false;
    }
    Result current = c.Query("SELECT version FROM schema_version");
    if (!Succeeded(current)) {
        error = PQerrorMessage(c.Raw());
        return false;
    }
    // A new database has no row and counts as version 0, so the steps from 1 on are due.
    const bool hasRow = PQntuples(current.get()) > 0;
    int version = hasRow ? static_cast<int>(Int(current.get(), 0, 0)) : 0;
    const std::vector<Migration> migrations = SchemaMigrations(SqlDialect::Postgres);
    // back() is the newest step only because the list is in rising order, and the list must not be
    // empty. A database from a newer server is refused before anything is changed.
    if (version > migrations.back().version) {
        error = "the database is at schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(migrations.back().version);
        return false;
    }
    for (const Migration& migration : migrations) {
        // At version 3, steps 1 to 3 are skipped and step 4 is the first to run.
        if (migration.version <= version) {
            continue;
        }
        for (const std::string& statement : migration.statements) {
            if (!c.Command(statement.c_str())) {
                // The message is copied now, because the ROLLBACK on the way out replaces the
                // connection's last error.
                error = "version " + std::to_string(migration.version) + ": " + PQerrorMessage(c.Raw());
                return false;
            }
        }
        version = migration.version;
    }
    // The table keeps a single row: inserted the first time, updated afterwards.
    Result write = hasRow ? c.Query("UPDATE schema_version SET version = $1", version)
                          : c.Query("INSERT INTO schema_version (version) VALUES ($1)", version);
    if (!Succeeded(write) || !transaction.Commit()) {
        error = PQerrorMessage(c.Raw());
        return false;
    }
    return true;
}

StoreResult<int> PostgresStore::SchemaVersion() {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query("SELECT version FROM schema_version");
    // Migrate leaves exactly one row, so another count means the version cannot be told.
    if (!Succeeded(r) || PQntuples(r.get()) != 1) {
        return StoreError::Unavailable;
    }
    return static_cast<int>(Int(r.get(), 0, 0));
}

namespace {

// Runs a player query on the caller's connection, so inside a transaction it sees that
// transaction's own uncommitted writes. The statement must select ASTRONAUT_PLAYER_COLUMNS and
// take one parameter. A failed query and an empty result give different errors.
StoreResult<Player> FindOne(Connection& c, const char* sql, const Param& key) {
    Result r = c.Query(sql, key);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    if (PQntuples(r.get()) == 0) {
        return StoreError::NotFound;
    }
    return ReadPlayer(r.get(), 0);
}

} // namespace

StoreResult<Player> PostgresStore::FindPlayer(std::int64_t playerId) {
    Lease lease(*this);
    Connection c = lease.Get();
    return FindOne(c, kPlayerById, playerId);
}

StoreResult<Player> PostgresStore::FindPlayerByProvider(const std::string& providerHash) {
    Lease lease(*this);
    Connection c = lease.Get();
    return FindOne(c, kPlayerByProvider, providerHash);
}

// Each round first tries to record a login and inserts a player only when no row had the provider
// hash. `nameCandidate` is asked once per round that gets that far, so a returning player does not
// use up a name. `providerSealed` is written on registration; a later login leaves the stored one.
StoreResult<LoginOutcome> PostgresStore::LoginOrRegister(const std::string& providerHash,
                                                         const std::string& providerSealed,
                                                         const std::string& pushToken, UnixSeconds now,
                                                         const std::function<std::string()>& nameCandidate) {
    // Bounds the loop when the candidates keep being taken; after 50 rounds the answer is
    // UsernameTaken.
    constexpr int kNameAttempts = 50;
    Lease lease(*this);
    Connection c = lease.Get();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        Transaction transaction(c);
        if (!transaction.Began()) {
            return StoreError::Unavailable;
        }
        Result login = c.Query(kRecordLogin, providerHash, now, pushToken);
        if (!Succeeded(login)) {
            return StoreError::Unavailable;
        }
        if (PQntuples(login.get()) == 1) {
            // Read after the update and in the same transaction, so the player already carries the
            // new login times. The row was just updated, so even NotFound would be a database
            // failure here.
            StoreResult<Player> player = FindOne(c, kPlayerById, Int(login.get(), 0, 0));
            if (!player || !transaction.Commit()) {
                return StoreError::Unavailable;
            }
            // The boards are not told: a login changes the login times and the push token, and the
            // boards show neither.
            return LoginOutcome{std::move(player).value(), false};
        }
        const std::string name = nameCandidate();
        Result insert =
            c.Query(kInsertPlayer, providerHash, providerSealed, name, UsernameKey(name), pushToken, now);
        if (!Succeeded(insert)) {
            return StoreError::Unavailable;
        }
        if (PQntuples(insert.get()) == 1) {
            StoreResult<Player> player = FindOne(c, kPlayerById, Int(insert.get(), 0, 0));
            if (!player || !transaction.Commit()) {
                return StoreError::Unavailable;
            }
            // After the commit, so a registration that failed to commit never shows up on the
            // boards.
            PlayerChanged(*player, nullptr);
            return LoginOutcome{std::move(player).value(), true};
        }
        // Either the name is taken or another process registered this provider a moment ago;
        // the next round tells which (it logs the player in, or tries another name).
        transaction.Commit();
    }
    LogLine("postgres: register gave up: no free name after many tries");
    return StoreError::UsernameTaken;
}

// A snapshot, not a reservation: another player may take the name before it is used, and
// ChangeUsername decides then.
StoreResult<bool> PostgresStore::IsUsernameFree(const std::string& username) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kUsernameTaken, UsernameKey(username));
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    return PQntuples(r.get()) == 0;
}

// Leaves uniqueness to the database instead of looking first, so two players asking for one name
// at once cannot both get it. A change of letter case alone, "ann" to "Ann", writes the same key
// to the player's own row and does not clash.
StoreResult<Player> PostgresStore::ChangeUsername(std::int64_t playerId, const std::string& username) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    Result r = c.Query(kChangeUsername, playerId, username, UsernameKey(username));
    // Has to come before the general check, since a violation is a failed result too and would be
    // answered as Unavailable.
    if (IsUniqueViolation(r)) {
        return StoreError::UsernameTaken;
    }
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    // PQcmdTuples gives the number of changed rows as text; "0" means no player has this id.
    if (std::strcmp(PQcmdTuples(r.get()), "0") == 0) {
        return StoreError::NotFound;
    }
    StoreResult<Player> player = FindOne(c, kPlayerById, playerId);
    if (player && !transaction.Commit()) {
        return StoreError::Unavailable;
    }
    if (player) {
        PlayerChanged(*player, nullptr);
    }
    return player;
}

// Locks the player, then goes through request key, receipt, expected serial, unlocks, balances and
// scores, all in one transaction. Whatever step refuses, the rollback also removes the request key
// and the receipt written before it. A change refused with InsufficientBalance therefore leaves
// its key unused, and a retry with the same key is judged afresh.
StoreResult<Player> PostgresStore::ApplyBalanceChange(const BalanceChange& change, bool* replayed) {
    if (replayed) {
        *replayed = false;
    }
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    // FOR UPDATE: the check against the expected serial holds until the commit.
    StoreResult<Player> before = FindOne(c, kPlayerByIdForUpdate, change.playerId);
    if (!before) {
        return before;
    }
    if (!change.requestKey.empty()) {
        // The key goes in first: a replay must not meet the checks below, which the first try
        // already passed and whose answer it gave. Two tries with one key at once wait for each
        // other on the player's row (and on the key's), so the later one finds the key committed.
        if (!Succeeded(c.Query(kForgetRequestKeys, change.playerId, change.now - kRequestKeySeconds))) {
            return StoreError::Unavailable;
        }
        // Keys past their time were deleted just above, so an old key can be inserted again and
        // its request applies anew.
        Result record = c.Query(kInsertRequestKey, change.playerId, change.requestKey, change.now);
        if (!Succeeded(record)) {
            return StoreError::Unavailable;
        }
        if (PQntuples(record.get()) == 0) {
            if (replayed) {
                *replayed = true;
            }
            // Read under the row lock, so `before` is the player as stored now. Leaving without a
            // commit also undoes the deletion of old keys, which a later change with a key
            // repeats.
            return before;
        }
    }
    if (!change.receiptId.empty()) {
        // Two players sending one receipt at once wait for each other on its key.
        Result record =
            c.Query(kInsertReceipt, change.receiptId, change.playerId, change.receiptProduct, change.now);
        if (!Succeeded(record)) {
            return StoreError::Unavailable;
        }
        if (PQntuples(record.get()) == 0) {
            // The insert waited for a competing transaction to finish, so the row that blocked it
            // is committed and its owner can be read.
            Result owner = c.Query(kReceiptOwner, change.receiptId);
            if (!Succeeded(owner) || PQntuples(owner.get()) != 1) {
                return StoreError::Unavailable;
            }
            if (Int(owner.get(), 0, 0) != change.playerId) {
                return StoreError::Conflict;
            }
            if (replayed) {
                *replayed = true;
            }
            // The rollback drops a request key recorded above as well; the receipt itself
            // recognises the next retry.
            return before;
        }
    }
    // A result checked at serial 7 is refused once another result has made it 8. The row lock
    // keeps the number still from here to the commit.
    if (change.expectResultSerial && before->resultSerial != *change.expectResultSerial) {
        return StoreError::Conflict;
    }
    for (const PlayerUnlock& unlock : change.unlocks) {
        Result insert = c.Query(kInsertUnlock, change.playerId, unlock.kind, unlock.ref, unlock.level, change.now);
        if (!Succeeded(insert)) {
            return StoreError::Unavailable;
        }
        // The player already has this unlock. Unlocks inserted earlier in the loop go with the
        // rollback, and no balance has been touched yet.
        if (PQntuples(insert.get()) == 0) {
            return StoreError::Conflict;
        }
    }
    struct Step {
        Currency currency;
        std::int64_t delta;
        const char* sql;
    };
    // Gems go first, but the two stand or fall together: if -50 gems succeeds and -10 stars then
    // meets a balance of 5, the gems come back with the rollback.
    for (const Step& step : {Step{Currency::Gems, change.gemsDelta, kAddGems},
                             Step{Currency::Stars, change.starsDelta, kAddStars}}) {
        if (step.delta == 0) {
            continue;
        }
        // The row lock this UPDATE takes serialises concurrent changes of one player.
        Result add = c.Query(step.sql, change.playerId, step.delta);
        if (!Succeeded(add)) {
            return StoreError::Unavailable;
        }
        // The player's row was found and locked above, so an empty result can only mean that the
        // balance would go below 0.
        if (PQntuples(add.get()) == 0) {
            return StoreError::InsufficientBalance;
        }
        // RETURNING gives the balance after the update: 100 with a delta of -30 puts 70 into the
        // ledger line.
        const std::int64_t balance = Int(add.get(), 0, 0);
        if (!Succeeded(c.Query(kInsertLedger, change.playerId, CurrencyName(step.currency), step.delta,
                               balance, change.cause, change.now))) {
            return StoreError::Unavailable;
        }
    }
    // Runs for each applied change, even one without scores: an absent high score is sent as 0,
    // which GREATEST cannot let lower the stored one. The two credit flags need a run result with
    // a positive delta, so purchases and spending leave the result windows where they are.
    if (!Succeeded(c.Query(kUpdateScores, change.playerId, change.leagueStarsDelta,
                           change.metersHighScore.value_or(0.0), change.starsHighScore.value_or(0),
                           change.runResult, change.runResult && change.starsDelta > 0,
                           change.runResult && change.gemsDelta > 0, change.now))) {
        return StoreError::Unavailable;
    }
    // Read again rather than worked out from `before`, so the answer and the boards get what the
    // statements really stored.
    StoreResult<Player> after = FindOne(c, kPlayerById, change.playerId);
    if (!after || !transaction.Commit()) {
        return StoreError::Unavailable;
    }
    PlayerChanged(*after, &change);
    return after;
}

// Takes no lock, so a change with the same key may commit right after a false answer;
// ApplyBalanceChange makes the binding check.
StoreResult<bool> PostgresStore::RequestKeyApplied(std::int64_t playerId, const std::string& requestKey,
                                                   UnixSeconds now) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kFindRequestKey, playerId, requestKey, now - kRequestKeySeconds);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    return PQntuples(r.get()) > 0;
}

StoreResult<std::vector<LedgerLine>> PostgresStore::Ledger(std::int64_t playerId) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kLedger, playerId);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    std::vector<LedgerLine> lines;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        LedgerLine line;
        line.playerId = Int(r.get(), row, 0);
        // Text other than "gems" reads as stars; the column is written through CurrencyName.
        line.currency = Text(r.get(), row, 1) == "gems" ? Currency::Gems : Currency::Stars;
        line.delta = Int(r.get(), row, 2);
        line.balanceAfter = Int(r.get(), row, 3);
        line.cause = Text(r.get(), row, 4);
        line.at = Int(r.get(), row, 5);
        lines.push_back(std::move(line));
    }
    return lines;
}

// A single statement commits by itself, so no Transaction is needed.
StoreResult<Done> PostgresStore::AddRefreshToken(const RefreshTokenRecord& token) {
    Lease lease(*this);
    Connection c = lease.Get();
    if (!Succeeded(c.Query(kInsertToken, token.tokenHash, token.playerId, token.familyId, token.issuedAt,
                           token.expiresAt))) {
        return StoreError::Unavailable;
    }
    return Done{};
}

// Of `replacement`, the hash and the two times are used; player and family come from the stored
// token, so a rotation cannot move to another login. Refusing an unknown or expired token returns
// without a commit and leaves the table as it was.
StoreResult<std::int64_t> PostgresStore::RotateRefreshToken(const std::string& oldHash,
                                                            RefreshTokenRecord replacement, UnixSeconds now) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    Result found = c.Query(kFindToken, oldHash);
    if (!Succeeded(found)) {
        return StoreError::Unavailable;
    }
    if (PQntuples(found.get()) == 0) {
        return StoreError::TokenUnknown;
    }
    const std::int64_t playerId = Int(found.get(), 0, 0);
    const std::string family = Text(found.get(), 0, 1);
    const UnixSeconds expiresAt = Int(found.get(), 0, 2);
    // PostgreSQL writes a boolean as "t" or "f" in text form.
    const bool spent = Text(found.get(), 0, 3) == "t";
    // Checked before the expiry, so a spent token revokes its family even when its time has
    // passed. This error path has to commit, or the rollback would undo the revocation.
    if (spent) {
        // A spent token coming back means two holders: revoke every live token of the login.
        if (!Succeeded(c.Query(kRevokeFamily, family, now)) || !transaction.Commit()) {
            return StoreError::Unavailable;
        }
        return StoreError::TokenReused;
    }
    // The token ends at its expiry second: with expiresAt 1000 it is accepted at 999 and refused
    // at 1000.
    if (expiresAt <= now) {
        return StoreError::TokenExpired;
    }
    // If storing the replacement fails, the rollback makes the old token unspent again, so the
    // client is not left without a usable one.
    if (!Succeeded(c.Query(kSpendToken, oldHash, now)) ||
        !Succeeded(c.Query(kInsertToken, replacement.tokenHash, playerId, family, replacement.issuedAt,
                           replacement.expiresAt)) ||
        !transaction.Commit()) {
        return StoreError::Unavailable;
    }
    return playerId;
}

namespace {

// Tells a write for a player that does not exist from a failing database, so the callers can
// answer NotFound. Query still logs it, because it leaves out unique violations alone.
bool IsForeignKeyViolation(const Result& result) {
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state && std::strcmp(state, "23503") == 0;
}

} // namespace

StoreResult<std::vector<PlayerUnlock>> PostgresStore::Unlocks(std::int64_t playerId) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kUnlocks, playerId);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    std::vector<PlayerUnlock> unlocks;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        // The values fill kind, ref, level and at in declaration order, which is also the column
        // order of kUnlocks.
        unlocks.push_back(
            PlayerUnlock{Text(r.get(), row, 0), Int(r.get(), row, 1), Int(r.get(), row, 2), Int(r.get(), row, 3)});
    }
    return unlocks;
}

StoreResult<std::vector<Store::AchievementCount>> PostgresStore::AchievementCounts(std::int64_t playerId) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kAchievementCounts, playerId);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    std::vector<AchievementCount> counts;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        counts.push_back(AchievementCount{Int(r.get(), row, 0), Int(r.get(), row, 1)});
    }
    return counts;
}

// One failing count undoes those raised before it. An empty list commits an empty transaction and
// answers Done without looking at the player.
StoreResult<Done> PostgresStore::RaiseAchievementCounts(std::int64_t playerId,
                                                        const std::vector<AchievementCount>& counts) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    for (const AchievementCount& count : counts) {
        Result r = c.Query(kRaiseAchievementCount, playerId, count.achievementId, count.count);
        if (IsForeignKeyViolation(r)) {
            return StoreError::NotFound;
        }
        if (!Succeeded(r)) {
            return StoreError::Unavailable;
        }
    }
    if (!transaction.Commit()) {
        return StoreError::Unavailable;
    }
    return Done{};
}

StoreResult<Store::DailyStreak> PostgresStore::FindDailyStreak(std::int64_t playerId) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kDailyStreak, playerId);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    // No row means the streak was never saved, which reads as day 1 of cycle 0. An unknown player
    // gets the same answer, not NotFound.
    if (PQntuples(r.get()) == 0) {
        return DailyStreak{};
    }
    return DailyStreak{Int(r.get(), 0, 0), Int(r.get(), 0, 1), Int(r.get(), 0, 2), Int(r.get(), 0, 3)};
}

StoreResult<Done> PostgresStore::SaveDailyStreak(std::int64_t playerId, const DailyStreak& streak) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kSaveDailyStreak, playerId, streak.dayStreak, streak.previousLoginAt, streak.advancedAt,
                       streak.cycle);
    // Needs its own test before the general one, as a foreign key violation also counts as a
    // failed query.
    if (IsForeignKeyViolation(r)) {
        return StoreError::NotFound;
    }
    if (!Succeeded(r)) {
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
// The range is half open, so adjacent ranges count no line twice: a line at 200 belongs to [200,
// 300) and not to [100, 200). Spending has a negative delta and does not reduce the sum.
constexpr const char* kStarsCreditedBetween =
    "SELECT player_id, SUM(delta) FROM ledger WHERE currency = 'stars' AND delta > 0 AND created_at >= $1 "
    "AND created_at < $2 GROUP BY player_id";
// The waiting time is tested in the statement itself, so two changes at once cannot both pass on
// the same old time. With a last change at 1000, a limit of 1000 passes and 999 does not.
constexpr const char* kChangeCountry = "UPDATE players SET country_id = $2, country_changed_at = $3 "
                                       "WHERE id = $1 AND country_changed_at <= $4";
// FOR UPDATE: two servers settling at once take turns, and the second finds the week settled.
constexpr const char* kSettledWeekForUpdate = "SELECT settled_week FROM league_state WHERE id = 1 FOR UPDATE";
constexpr const char* kSettledWeek = "SELECT settled_week FROM league_state WHERE id = 1";
constexpr const char* kWriteSettledWeek =
    "INSERT INTO league_state (id, settled_week) VALUES (1, $1) "
    "ON CONFLICT (id) DO UPDATE SET settled_week = excluded.settled_week";
// This mode conflicts with itself, so settlements queue up, while the plain read in
// SettledLeagueWeek goes on undisturbed.
constexpr const char* kLockLeagueState = "LOCK TABLE league_state IN SHARE ROW EXCLUSIVE MODE";
// Players already at 0 are left out, which spares the database a rewrite of their rows.
constexpr const char* kResetLeagueStars = "UPDATE players SET league_stars = 0 WHERE league_stars <> 0";
constexpr const char* kMoveLeague = "UPDATE players SET league_id = $2 WHERE id = $1";

} // namespace

StoreResult<std::vector<BoardPlayer>> PostgresStore::ListBoardPlayers() {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kBoardPlayers);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    const int rows = PQntuples(r.get());
    std::vector<BoardPlayer> players(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // The positions follow kBoardPlayers, a shorter list than the one ReadPlayer expects.
        BoardPlayer& p = players[static_cast<std::size_t>(i)];
        p.id = Int(r.get(), i, 0);
        p.username = Text(r.get(), i, 1);
        p.skinId = Int(r.get(), i, 2);
        p.countryId = Int(r.get(), i, 3);
        p.leagueId = Int(r.get(), i, 4);
        p.metersHighScore = Real(r.get(), i, 5);
        p.starsHighScore = Int(r.get(), i, 6);
        p.leagueStars = Int(r.get(), i, 7);
    }
    return players;
}

StoreResult<std::vector<std::pair<std::int64_t, std::int64_t>>>
PostgresStore::StarsCreditedBetween(UnixSeconds from, UnixSeconds to) {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kStarsCreditedBetween, from, to);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> stars;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        stars.emplace_back(Int(r.get(), i, 0), Int(r.get(), i, 1));
    }
    return stars;
}

StoreResult<Player> PostgresStore::ChangeCountry(std::int64_t playerId, std::int64_t countryId,
                                                 UnixSeconds now, UnixSeconds lastChangeAtMost) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    if (!transaction.Began()) {
        return StoreError::Unavailable;
    }
    Result r = c.Query(kChangeCountry, playerId, countryId, now, lastChangeAtMost);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    // No changed row can mean a missing player or a change made too recently. The lookup that
    // follows separates them: NotFound without a player, Conflict with one.
    const bool changed = std::strcmp(PQcmdTuples(r.get()), "0") != 0;
    StoreResult<Player> player = FindOne(c, kPlayerById, playerId);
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

StoreResult<std::int64_t> PostgresStore::SettledLeagueWeek() {
    Lease lease(*this);
    Connection c = lease.Get();
    Result r = c.Query(kSettledWeek);
    if (!Succeeded(r)) {
        return StoreError::Unavailable;
    }
    // Before the first settlement there is no row, and 0 lets week 1 be settled.
    return PQntuples(r.get()) > 0 ? Int(r.get(), 0, 0) : 0;
}

StoreResult<Done> PostgresStore::SettleLeagueWeek(std::int64_t week,
                                                  const std::vector<std::pair<std::int64_t, std::int64_t>>& leagues) {
    Lease lease(*this);
    Connection c = lease.Get();
    Transaction transaction(c);
    // The table lock covers the first settlement too, when there is no row to lock yet.
    if (!transaction.Began() || !c.Command(kLockLeagueState)) {
        return StoreError::Unavailable;
    }
    Result settled = c.Query(kSettledWeekForUpdate);
    if (!Succeeded(settled)) {
        return StoreError::Unavailable;
    }
    const std::int64_t last = PQntuples(settled.get()) > 0 ? Int(settled.get(), 0, 0) : 0;
    // With week 12 settled, 12 and 11 are refused and 13 goes on. A later week such as 15 is
    // accepted too; gaps are not checked.
    if (week <= last) {
        return StoreError::Conflict;
    }
    // Covers players who are not in `leagues` too: their score starts again while their league
    // stays.
    if (!c.Command(kResetLeagueStars)) {
        return StoreError::Unavailable;
    }
    for (const auto& [playerId, leagueId] : leagues) {
        // An id without a player matches no row, which counts as success and does not stop the
        // settlement.
        if (!Succeeded(c.Query(kMoveLeague, playerId, leagueId))) {
            return StoreError::Unavailable;
        }
    }
    // Written in the same transaction as the moves, so a failure leaves the week unsettled and the
    // whole settlement can be tried again.
    if (!Succeeded(c.Query(kWriteSettledWeek, week)) || !transaction.Commit()) {
        return StoreError::Unavailable;
    }
    return Done{};
}

} // namespace AstronautServer
