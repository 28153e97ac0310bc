#pragma once

#include "server/store/Store.h"

#include <memory>
#include <string>

namespace AstronautServer {

/// How a SQLite store commits (PostgreSQL commits each call, synced as its server is set up).
struct SqliteSettings {
    /// Every commit synced to the disk before its answer (survives a power cut), not only written
    /// to the log (survives a crash or kill of the server).
    bool powerDurable = false;
    /// The calls made for answers share commits (see Store::GroupedCalls).
    bool groupCommits = false;
};

/// The store a --database setting names: PostgreSQL for a postgresql:// or postgres:// URL (with
/// `connections` pooled connections), else a SQLite file. Migrated before it is returned.
Expected<std::unique_ptr<Store>, std::string> OpenStore(const std::string& database, int connections,
                                                        const SqliteSettings& sqlite = {});

} // namespace AstronautServer
