#pragma once

#include "server/store/Store.h"

#include <memory>
#include <string>

namespace AstronautServer {

/// The store a --database setting names: PostgreSQL for a postgresql:// or postgres:// URL (with
/// `connections` pooled connections), else a SQLite file. Migrated before it is returned.
Expected<std::unique_ptr<Store>, std::string> OpenStore(const std::string& database, int connections);

} // namespace AstronautServer
