/*
 * Picks the engine from the database setting and hands the opened store back as a plain Store, or
 * the text of why it failed to open. `connections` matters only for PostgreSQL, the SqliteSettings
 * only for SQLite.
 */
#include "server/store/OpenStore.h"

#include "server/app/ServerOptions.h"
#include "server/store/postgres/PostgresStore.h"
#include "server/store/sqlite/SqliteStore.h"

namespace AstronautServer {

Expected<std::unique_ptr<Store>, std::string> OpenStore(const std::string& database, int connections,
                                                        const SqliteSettings& sqlite) {
    if (IsPostgresUrl(database)) {
        auto opened = PostgresStore::Open(database, connections);
        if (!opened) {
            return opened.error();
        }
        return std::unique_ptr<Store>(std::move(opened).value());
    }
    auto opened = SqliteStore::Open(database, sqlite.powerDurable ? SqliteStore::Durability::Power
                                                                  : SqliteStore::Durability::Process);
    if (!opened) {
        return opened.error();
    }
    // Switched on before the store is handed out, so the caller's first call already finds it
    // enabled.
    if (sqlite.groupCommits) {
        (*opened)->EnableGroupCommit();
    }
    return std::unique_ptr<Store>(std::move(opened).value());
}

} // namespace AstronautServer
