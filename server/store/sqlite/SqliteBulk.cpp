/*
 * Loads a list of ready-made players in one transaction, so either the whole list is stored or
 * none of it. One cached insert statement is reset and bound again for each player. The first
 * failure ends the loop, and the rollback at the end then removes the rows already written.
 */
#include "server/store/sqlite/SqliteStore.h"

#include <sqlite3.h>

namespace AstronautServer {

namespace {

// The provider id is kept sealed only so its owner can see it back; a seeded player never logs in,
// so its sealed form stays empty.
constexpr const char* kInsertSeedPlayer =
    "INSERT INTO players (provider_hash, provider_sealed, username, username_key, stars, meters_high_score, "
    "stars_high_score, country_id, created_at, last_login_at, meters_raised_at, stars_credited_at, "
    "gems_credited_at) VALUES (?1, '', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8, ?8, ?8, ?8)";

// SQLITE_TRANSIENT makes SQLite copy the text, which the temporary result of UsernameKey needs: it
// is gone before the insert runs.
bool BindText(sqlite3_stmt* s, int index, const std::string& text) {
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

} // namespace

StoreResult<Done> SqliteStore::InsertSeedPlayers(const std::vector<SeedPlayer>& players) {
    Locked locked(*this);
    // SQLite refuses a BEGIN inside an open transaction, so this needs a connection without one;
    // otherwise the answer is Unavailable.
    if (!Execute("BEGIN IMMEDIATE")) {
        LogFailure("begin seeding");
        return StoreError::Unavailable;
    }
    sqlite3_stmt* insert = Prepare(kInsertSeedPlayer);
    StoreError failure = StoreError::Unavailable;
    bool written = insert != nullptr;
    for (std::size_t i = 0; written && i < players.size(); ++i) {
        const SeedPlayer& p = players[i];
        sqlite3_reset(insert);
        // Parameter 8 fills five time columns, so a new player starts with equal times.
        written = BindText(insert, 1, p.providerHash) && BindText(insert, 2, p.username) &&
                  BindText(insert, 3, UsernameKey(p.username)) &&
                  sqlite3_bind_int64(insert, 4, p.stars) == SQLITE_OK &&
                  sqlite3_bind_double(insert, 5, p.metersHighScore) == SQLITE_OK &&
                  sqlite3_bind_int64(insert, 6, p.starsHighScore) == SQLITE_OK &&
                  sqlite3_bind_int64(insert, 7, p.countryId) == SQLITE_OK &&
                  sqlite3_bind_int64(insert, 8, p.createdAt) == SQLITE_OK;
        if (!written) {
            LogFailure("bind seed player");
            break;
        }
        const int step = sqlite3_step(insert);
        if (step != SQLITE_DONE) {
            written = false;
            if (step == SQLITE_CONSTRAINT_UNIQUE) {
                // One duplicate gives up the whole list, under its own error code.
                failure = StoreError::UsernameTaken;
            } else {
                LogFailure("insert seed player");
            }
        }
    }
    if (insert) {
        sqlite3_reset(insert);
    }
    if (!written || !Execute("COMMIT")) {
        // Earlier failures were handled in the loop; a failed COMMIT is logged here, before
        // ROLLBACK can replace SQLite's error text.
        if (written) {
            LogFailure("commit seeding");
        }
        Execute("ROLLBACK");
        return failure;
    }
    return Done{};
}

} // namespace AstronautServer
