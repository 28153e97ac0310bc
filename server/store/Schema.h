#pragma once

#include <string>
#include <vector>

namespace AstronautServer {

enum class SqlDialect { Sqlite, Postgres };

/// One step of the schema: the statements that take the database from version `version - 1` to
/// `version`. Steps are only ever added at the end; a released step is never edited.
struct Migration {
    int version = 0;
    std::vector<std::string> statements;
};

/// Every migration in order, written for the dialect. Both dialects get the same tables,
/// columns and constraints; only the id column's spelling differs.
std::vector<Migration> SchemaMigrations(SqlDialect dialect);

} // namespace AstronautServer

// The players table's columns in the order both stores read them into a Player.
#define ASTRONAUT_PLAYER_COLUMNS                                                                             \
    "id, provider_hash, provider_sealed, username, push_token, honor_points, stars, league_stars, "          \
    "meters_high_score, stars_high_score, skin_id, country_id, league_id, division_id, time_spent_seconds, " \
    "gem_prize, created_at, last_login_at, previous_login_at, country_changed_at, meters_raised_at, "        \
    "stars_credited_at, gems_credited_at, result_serial"
