#include "server/store/Schema.h"

#include <algorithm>

namespace AstronautServer {

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// {id} is the auto-numbered key: SQLite's rowid alias, PostgreSQL's identity column.
const std::vector<std::string> kVersion1 = {
    R"(CREATE TABLE players (
        id {id},
        provider_hash TEXT NOT NULL UNIQUE,
        provider_sealed TEXT NOT NULL,
        username TEXT NOT NULL,
        username_key TEXT NOT NULL UNIQUE,
        push_token TEXT NOT NULL DEFAULT '',
        honor_points BIGINT NOT NULL DEFAULT 0 CHECK (honor_points >= 0),
        stars BIGINT NOT NULL DEFAULT 0 CHECK (stars >= 0),
        league_stars BIGINT NOT NULL DEFAULT 0 CHECK (league_stars >= 0),
        meters_high_score DOUBLE PRECISION NOT NULL DEFAULT 0,
        stars_high_score BIGINT NOT NULL DEFAULT 0,
        skin_id BIGINT NOT NULL DEFAULT 0,
        country_id BIGINT NOT NULL DEFAULT 0,
        league_id BIGINT NOT NULL DEFAULT 0,
        division_id TEXT NOT NULL DEFAULT '',
        time_spent_seconds BIGINT NOT NULL DEFAULT 0,
        gem_prize BIGINT NOT NULL DEFAULT 0,
        created_at BIGINT NOT NULL,
        last_login_at BIGINT NOT NULL,
        previous_login_at BIGINT NOT NULL DEFAULT 0,
        country_changed_at BIGINT NOT NULL DEFAULT 0,
        meters_raised_at BIGINT NOT NULL,
        stars_credited_at BIGINT NOT NULL,
        gems_credited_at BIGINT NOT NULL,
        result_serial BIGINT NOT NULL DEFAULT 0
    ))",
    R"(CREATE TABLE ledger (
        id {id},
        player_id BIGINT NOT NULL REFERENCES players (id),
        currency TEXT NOT NULL CHECK (currency IN ('gems', 'stars')),
        delta BIGINT NOT NULL,
        balance_after BIGINT NOT NULL CHECK (balance_after >= 0),
        cause TEXT NOT NULL,
        created_at BIGINT NOT NULL
    ))",         "CREATE INDEX ledger_by_player ON ledger (player_id, id)",
    R"(CREATE TABLE refresh_tokens (
        token_hash TEXT PRIMARY KEY,
        player_id BIGINT NOT NULL REFERENCES players (id),
        family_id TEXT NOT NULL,
        issued_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        spent_at BIGINT
    ))", "CREATE INDEX refresh_tokens_by_family ON refresh_tokens (family_id)",
};

// Achievements, daily rewards, skins, item upgrades and the album. IF NOT EXISTS: a database that
// met these tables under another version number still migrates.
const std::vector<std::string> kVersion3 = {
    R"(CREATE TABLE IF NOT EXISTS unlocks (
        player_id BIGINT NOT NULL REFERENCES players (id),
        kind TEXT NOT NULL,
        ref BIGINT NOT NULL,
        level BIGINT NOT NULL,
        created_at BIGINT NOT NULL,
        PRIMARY KEY (player_id, kind, ref, level)
    ))",
    R"(CREATE TABLE IF NOT EXISTS achievement_counts (
        player_id BIGINT NOT NULL REFERENCES players (id),
        achievement_id BIGINT NOT NULL,
        current_count BIGINT NOT NULL CHECK (current_count >= 0),
        PRIMARY KEY (player_id, achievement_id)
    ))",
    R"(CREATE TABLE IF NOT EXISTS daily_streaks (
        player_id BIGINT PRIMARY KEY REFERENCES players (id),
        day_streak BIGINT NOT NULL CHECK (day_streak BETWEEN 1 AND 7),
        previous_login_at BIGINT NOT NULL DEFAULT 0,
        advanced_at BIGINT NOT NULL DEFAULT 0,
        cycle BIGINT NOT NULL DEFAULT 0
    ))",
};

// Leagues and the star hunt: the last settled league week, and the ledger by time (the stars of a
// star hunt are summed from it at start). IF NOT EXISTS: a database that met these under another
// version number still migrates.
const std::vector<std::string> kVersion2 = {
    R"(CREATE TABLE IF NOT EXISTS league_state (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        settled_week BIGINT NOT NULL
    ))",
    "CREATE INDEX IF NOT EXISTS ledger_by_time ON ledger (currency, created_at)",
};

// The keys of balance changes already applied, so that a retried request applies once. The
// primary key is what makes two tries with one key exclusive: the second insert finds the first.
const std::vector<std::string> kVersion4 = {
    R"(CREATE TABLE IF NOT EXISTS request_keys (
        player_id BIGINT NOT NULL REFERENCES players (id),
        request_key TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        PRIMARY KEY (player_id, request_key)
    ))",
    // Forgetting a player's old keys reads only those.
    "CREATE INDEX IF NOT EXISTS request_keys_by_age ON request_keys (player_id, created_at)",
};

// Store receipts already credited, across all players: the primary key makes a receipt pay once,
// whoever sends it and however often.
const std::vector<std::string> kVersion5 = {
    R"(CREATE TABLE IF NOT EXISTS receipts (
        receipt_id TEXT PRIMARY KEY,
        player_id BIGINT NOT NULL REFERENCES players (id),
        product_id TEXT NOT NULL,
        created_at BIGINT NOT NULL
    ))",
};

} // namespace

std::vector<Migration> SchemaMigrations(SqlDialect dialect) {
    const std::string id = dialect == SqlDialect::Sqlite
                               ? "INTEGER PRIMARY KEY"
                               : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    std::vector<Migration> migrations;
    Migration first{1, {}};
    for (const std::string& statement : kVersion1) {
        first.statements.push_back(ReplaceAll(statement, "{id}", id));
    }
    migrations.push_back(std::move(first));
    migrations.push_back(Migration{3, kVersion3});
    // In version order, whichever line above adds a later one.
    migrations.insert(std::find_if(migrations.begin(), migrations.end(),
                                   [](const Migration& m) { return m.version > 2; }),
                      Migration{2, kVersion2});
    migrations.push_back(Migration{4, kVersion4});
    migrations.push_back(Migration{5, kVersion5});
    return migrations;
}

} // namespace AstronautServer
