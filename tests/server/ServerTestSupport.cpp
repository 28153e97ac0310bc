/*
 * Builds what the server tests stand on: scratch folders, a throwaway PostgreSQL, shared keys and
 * catalogue, and a Backend that runs handlers directly on a store. The PostgreSQL server starts
 * once per process, at its first use, and hands out a new database per request. A failed start is
 * kept as text instead of thrown, so StoreForms::SetUp can fail its case with the reason. Tests
 * that call handlers open a store, wrap it in a Backend, log a player in, then call as that
 * player.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Auth.h"
#include "server/store/postgres/PostgresStore.h"
#include "server/store/sqlite/SqliteStore.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

namespace ServerTest {

namespace {

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

// Suite, test and process id form the folder name, so test processes running side by side stay
// apart. A second TempDir in the same test gets the same name and clears the first, so a test
// holds one at a time.
TempDir::TempDir() {
    // Null outside a running test, hence the fallback names.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test ? test->test_suite_name() : "suite") + "_" +
                       (test ? test->name() : "t") + "_" + std::to_string(::getpid());
    // Parameterized tests have slashes in their names, which would nest folders:
    // "Sqlite/StoreContract" becomes "Sqlite_StoreContract".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    root = std::filesystem::path(::testing::TempDir()) / name;
    std::error_code code;
    // Clears what an earlier process with the same id may have left. The error is dropped here,
    // while create_directories below throws if the folder cannot be made.
    std::filesystem::remove_all(root, code);
    std::filesystem::create_directories(root);
}

TempDir::~TempDir() {
    // The overload with an error code does not throw for a failed removal; an exception leaving a
    // destructor would end the whole test run.
    std::error_code code;
    std::filesystem::remove_all(root, code);
}

// A start that failed is not tried again: later callers get the same object with the same error.
PostgresServer& PostgresServer::Instance() {
    static PostgresServer server;
    return server;
}

// Each failing step sets the error and returns with running still false. The folder is recorded as
// soon as it exists, so the destructor removes it after a later failure too.
PostgresServer::PostgresServer() {
    if (!std::filesystem::exists(std::string(kPostgresBin) + "/initdb")) {
        error = std::string("PostgreSQL 15 is not installed: no ") + kPostgresBin +
                "/initdb (scripts/setup installs it)";
        return;
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array. The path also
    // has to stay short, because the server's socket lies in this folder and unix socket paths are
    // limited to about 100 bytes.
    char pattern[] = "/tmp/astronaut-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
        error = "cannot make a temporary folder";
        return;
    }
    folder = pattern;
    // initdb refuses to run as root: as root, the server runs as the postgres user, which must
    // own the folder.
    std::string as;
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user || ::chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
            error = "running as root, but there is no postgres user to run PostgreSQL as";
            return;
        }
        as = "runuser -u postgres -- ";
    }
    // The command changes folder first because the postgres user may have no access to the one the
    // tests were started from. Trust authentication is what lets NewDatabase connect without a
    // password.
    const std::string data = folder + "/data";
    const std::string initdb = "cd " + Quoted(folder) + " && " + as + kPostgresBin + "/initdb -D " +
                               Quoted(data) + " -A trust -U postgres -E UTF8 --locale=C --no-sync > " +
                               Quoted(folder + "/initdb.log") + " 2>&1";
    if (std::system(initdb.c_str()) != 0) {
        error = "initdb failed; see " + folder + "/initdb.log";
        return;
    }
    // Unix socket in the folder only, no TCP; fsync off: the data dies with the test anyway.
    const std::string start =
        "cd " + Quoted(folder) + " && " + as + kPostgresBin + "/pg_ctl -D " + Quoted(data) + " -l " +
        Quoted(folder + "/server.log") + " -w -t 60 -o \"-k " + folder +
        " -c listen_addresses='' -c fsync=off -c max_connections=200\" start > /dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
        error = "pg_ctl start failed; see " + folder + "/server.log";
        return;
    }
    running = true;
}

// The server must be down before its folder goes. Fast mode disconnects clients that are still
// there instead of waiting for them, and -w holds until the shutdown is done. The stop runs as the
// same user as the start.
PostgresServer::~PostgresServer() {
    if (running) {
        const std::string as = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        const std::string stop = "cd " + Quoted(folder) + " && " + as + kPostgresBin + "/pg_ctl -D " +
                                 Quoted(folder + "/data") + " -m fast -w stop > /dev/null 2>&1";
        [[maybe_unused]] const int ignored = std::system(stop.c_str());
    }
    if (!folder.empty()) {
        std::error_code code;
        std::filesystem::remove_all(folder, code);
    }
}

std::string PostgresServer::NewDatabase() {
    if (!running) {
        return "";
    }
    const std::string base = "postgresql://postgres@/";
    const std::string query = "?host=" + folder;
    PGconn* admin = PQconnectdb((base + "postgres" + query).c_str());
    const std::string name = "test_" + std::to_string(++databases);
    bool made = false;
    if (PQstatus(admin) == CONNECTION_OK) {
        PGresult* result = PQexec(admin, ("CREATE DATABASE " + name).c_str());
        made = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // Needed after a failed connection too, as libpq allocates the object either way.
    PQfinish(admin);
    return made ? base + name + query : "";
}

const ServerKeys& TestKeys() {
    static const ServerKeys keys =
        ServerKeys::FromSecret("a test secret that is long enough for the keys").value();
    return keys;
}

const Catalogue& TestCatalogue() {
    static const Catalogue catalogue = LoadCatalogue(DefaultCatalogueFolder()).value();
    return catalogue;
}

// The store must not be null, as it is dereferenced here. Members are built in the order the
// header declares them, so services has to stay last: it is made from the store, the clock and the
// tokens.
Backend::Backend(std::unique_ptr<Store> opened, std::int64_t accessSeconds)
    : store(std::move(opened)), tokens(TestKeys().TokenKey(), accessSeconds),
      services{*store, TestKeys(), tokens, TestCatalogue(), clock.Function(), 30 * 24 * 3600, "", ""} {}

Backend::LoggedIn Backend::Login(const std::string& providerId) {
    ApiRequest request;
    request.body = {{"providerId", providerId}, {"email", ""}, {"providerType", "GOOGLE"}, {"fcm_token", ""}};
    ApiResult result = Api::Login(services, request, Caller{});
    LoggedIn logged;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. After a
    // failure the caller gets player id 0 and empty tokens.
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    if (!result.ok()) {
        return logged;
    }
    // The handler's body keeps its keys in insertion order; going through text turns it into the
    // plain json type of the answer field.
    logged.answer = nlohmann::json::parse(result->body.dump());
    logged.playerId = logged.answer["user"]["id"].get<std::int64_t>();
    logged.accessToken = logged.answer["access_token"].get<std::string>();
    logged.refreshToken = logged.answer["refresh_token"].get<std::string>();
    return logged;
}

// The player id goes straight into the Caller, so no access token is needed or checked on this
// path.
ApiResult Backend::Call(Handler handler, std::int64_t playerId, nlohmann::json body) {
    ApiRequest request;
    request.body = std::move(body);
    return handler(services, request, Caller{playerId});
}

// Answers null after marking the test as failed when the file cannot be opened.
std::unique_ptr<Store> OpenSqlite(const TempDir& dir) {
    auto opened = SqliteStore::Open(dir.File("server.sqlite"));
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    return opened.ok() ? std::unique_ptr<Store>(std::move(opened).value()) : nullptr;
}

Certificate MakeCertificate(const TempDir& dir) {
    Certificate made;
    made.certificateFile = dir.File("server.crt");
    made.keyFile = dir.File("server.key");
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                                "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                                made.keyFile + "' -out '" + made.certificateFile + "' >/dev/null 2>&1";
    // Callers check ok before using the paths, which are filled in even when the tool fails.
    made.ok = std::system(command.c_str()) == 0 && std::filesystem::exists(made.certificateFile);
    return made;
}

// A file that cannot be opened reads as "", the same as an empty one. Binary mode keeps the bytes
// as they are.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The connection count is read here, so a suite that wants another one sets it before this runs,
// for instance in its constructor. A PostgreSQL that did not start fails the case rather than
// skipping it.
void StoreForms::SetUp() {
    if (GetParam() == StoreKind::Sqlite) {
        auto opened = SqliteStore::Open(dir.File("store.sqlite"));
        ASSERT_TRUE(opened.ok()) << opened.error();
        store = std::move(opened).value();
        return;
    }
    PostgresServer& postgres = PostgresServer::Instance();
    ASSERT_TRUE(postgres.Running()) << postgres.Error();
    const std::string url = postgres.NewDatabase();
    ASSERT_FALSE(url.empty()) << "cannot create a database";
    auto opened = PostgresStore::Open(url, connections);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store = std::move(opened).value();
}

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgres";
}

} // namespace ServerTest
