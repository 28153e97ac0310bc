#pragma once

#include "server/api/Services.h"
#include "server/auth/AccessTokens.h"
#include "server/auth/ServerKeys.h"
#include "server/catalogue/Catalogue.h"
#include "server/http/Api.h"
#include "server/store/Schema.h"
#include "server/store/Store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace ServerTest {

using namespace AstronautServer;

/// A fresh folder for one test, removed at its end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return root; }
    std::string File(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

/// A real PostgreSQL 15 of this test process, started in a temporary folder with initdb and
/// pg_ctl (as the postgres user when the tests run as root), listening on a unix socket in that
/// folder only, stopped and removed when the process ends. Each Database() is a new, empty one.
class PostgresServer {
public:
    /// The one server of the process, started on first use; `Error()` says why it is not running.
    static PostgresServer& Instance();
    ~PostgresServer();

    bool Running() const { return running; }
    const std::string& Error() const { return error; }
    /// Creates a new database and answers its postgresql:// URL ("" on failure).
    std::string NewDatabase();

private:
    PostgresServer();
    std::string folder;
    std::string error;
    bool running = false;
    int databases = 0;
};

/// The keys every test uses (a fixed test secret, so hashes can be compared across stores).
const ServerKeys& TestKeys();
/// The catalogue of the source tree.
const Catalogue& TestCatalogue();

/// A wall clock that moves only when told.
struct ManualClock {
    std::atomic<UnixSeconds> now{1'750'000'000};
    std::function<UnixSeconds()> Function() {
        return [this] { return now.load(); };
    }
};

/// A store and the services over it, for calling handlers directly.
struct Backend {
    explicit Backend(std::unique_ptr<Store> opened, std::int64_t accessSeconds = 900);
    std::unique_ptr<Store> store;
    ManualClock clock;
    AccessTokens tokens;
    Services services;

    /// Logs a provider id in through the real handler; fails the test when that fails.
    struct LoggedIn {
        std::int64_t playerId = 0;
        std::string accessToken;
        std::string refreshToken;
        nlohmann::json answer;
    };
    LoggedIn Login(const std::string& providerId);
    /// Calls a handler as the given player with a body.
    ApiResult Call(Handler handler, std::int64_t playerId, nlohmann::json body = nullptr);
};

/// SQLite in a file of `dir`.
std::unique_ptr<Store> OpenSqlite(const TempDir& dir);

/// A self-signed certificate for 127.0.0.1 and localhost, made now with the openssl tool.
struct Certificate {
    std::string certificateFile;
    std::string keyFile;
    bool ok = false;
};
Certificate MakeCertificate(const TempDir& dir);

/// The whole content of a file.
std::string ReadAll(const std::string& path);

/// The two forms of the store a store suite runs against.
enum class StoreKind { Sqlite, Postgres };

/// Base of the store suites: a fresh store of the parameter's form for each case, a SQLite file
/// in a temporary folder or a new database on the test run's own PostgreSQL.
class StoreForms : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    SqlDialect Dialect() const {
        return GetParam() == StoreKind::Sqlite ? SqlDialect::Sqlite : SqlDialect::Postgres;
    }

    TempDir dir;
    std::unique_ptr<Store> store;
    /// PostgreSQL connections the store keeps.
    int connections = 8;
};

/// "sqlite" / "postgres", for INSTANTIATE_TEST_SUITE_P.
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

} // namespace ServerTest
