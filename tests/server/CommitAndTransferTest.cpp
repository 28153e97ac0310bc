// How the SQLite store commits (grouped commits, the write-ahead log left free to checkpoint),
// the gzip form of kept answers, and the access tokens' verified cache.

#include "server/ServerTestSupport.h"

#include "server/app/ServerApp.h"
#include "server/core/Gzip.h"
#include "server/http/Dispatcher.h"
#include "server/store/sqlite/SqliteStore.h"

#include <httplib.h>
#include <sqlite3.h>
#include <zlib.h>

#include <filesystem>

namespace ServerTest {
namespace {

/// A second connection to the store's file, as another process (a backup, an operator) has.
class Observer {
public:
    explicit Observer(const std::string& file) { sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Observer() { sqlite3_close(db); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    /// The committed gem balance of the player, -1 when there is no such row.
    std::int64_t Gems(std::int64_t playerId) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT honor_points FROM players WHERE id = ?1", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, playerId);
        const std::int64_t gems = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return gems;
    }
    /// Runs a truncating checkpoint; true when no reader held it back.
    bool Checkpoint() {
        int logFrames = -1;
        int moved = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
        return rc == SQLITE_OK && logFrames >= 0;
    }

private:
    sqlite3* db = nullptr;
};

class SqliteCommits : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = SqliteStore::Open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        store = std::move(opened).value();
        auto login = store->LoginOrRegister("hash-1", TestKeys().Seal("provider-1"), "", 1000, [] { return "Nova"; });
        ASSERT_TRUE(login.ok());
        player = login->player.id;
    }
    StoreResult<Player> Gems(std::int64_t delta) {
        BalanceChange change;
        change.playerId = player;
        change.cause = "test";
        change.gemsDelta = delta;
        change.now = 2000;
        return store->ApplyBalanceChange(change);
    }

    TempDir dir;
    std::string file = dir.File("store.sqlite");
    std::unique_ptr<SqliteStore> store;
    std::int64_t player = 0;
};

TEST_F(SqliteCommits, CallsLeaveNoReaderThatHoldsTheLogBack) {
    // Reads that stop on a row (the schema version, a player) must not keep a snapshot open:
    // while one is open the log cannot be checkpointed and grows with every commit.
    ASSERT_TRUE(store->SchemaVersion().ok());
    ASSERT_TRUE(store->FindPlayer(player).ok());
    ASSERT_TRUE(Gems(5).ok());
    Observer observer(file);
    EXPECT_EQ(observer.Gems(player), 5);
    EXPECT_TRUE(observer.Checkpoint());
    EXPECT_EQ(std::filesystem::file_size(file + "-wal"), 0u);
}

TEST_F(SqliteCommits, GroupedCallsAreCommittedTogetherAndAFailedOneAlone) {
    store->EnableGroupCommit();
    Observer observer(file);
    std::uint64_t group = 0;
    {
        const Store::GroupedCalls calls;
        ASSERT_TRUE(Gems(5).ok());
        // A spend beyond the balance rolls back only itself, not the group's other calls.
        EXPECT_EQ(Gems(-100).error(), StoreError::InsufficientBalance);
        ASSERT_TRUE(Gems(1).ok());
        group = calls.Group();
    }
    ASSERT_NE(group, 0u);
    EXPECT_EQ(store->StateOfGroup(group), Store::GroupState::Open);
    EXPECT_EQ(observer.Gems(player), 0) << "nothing is visible before the group's commit";
    // Inside the group, its own reads see its writes.
    EXPECT_EQ(store->FindPlayer(player)->honorPoints, 6);

    store->FlushWrites();
    EXPECT_EQ(store->StateOfGroup(group), Store::GroupState::Committed);
    EXPECT_EQ(observer.Gems(player), 6);
    const auto ledger = store->Ledger(player);
    ASSERT_TRUE(ledger.ok());
    ASSERT_EQ(ledger->size(), 2u);
    EXPECT_EQ(ledger->back().balanceAfter, 6);
}

TEST_F(SqliteCommits, ACallOutsideAnyAnswerCommitsTheOpenGroupFirst) {
    store->EnableGroupCommit();
    std::uint64_t group = 0;
    {
        const Store::GroupedCalls calls;
        ASSERT_TRUE(Gems(3).ok());
        group = calls.Group();
    }
    // Not for an answer (start-up, the league week): it runs alone and nobody is left waiting.
    ASSERT_TRUE(Gems(4).ok());
    EXPECT_EQ(store->StateOfGroup(group), Store::GroupState::Committed);
    Observer observer(file);
    EXPECT_EQ(observer.Gems(player), 7);
    {
        // A read with no group open waits for nothing.
        const Store::GroupedCalls calls;
        ASSERT_TRUE(store->FindPlayer(player).ok());
        EXPECT_EQ(calls.Group(), 0u);
    }
}

TEST(Gzip, AcceptEncodingValues) {
    struct Case {
        const char* header;
        bool gzip;
    };
    const Case cases[] = {
        {"gzip", true},
        {"deflate, gzip", true},
        {"GZIP;q=0.5", true},
        {"br, *", true},
        {"", false},
        {"identity", false},
        {"gzip;q=0", false},
        {"gzip;q=0, *", false},
        {"x-gzip", true},
        {"gzipped", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(AcceptsGzip(c.header), c.gzip);
    }
}

std::string Gunzip(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

TEST(KeptAnswers, TheGlobalBoardComesGzippedToClientsThatTakeIt) {
    TempDir dir;
    ManualClock clock;
    ServerOptions options;
    options.database = dir.File("server.sqlite");
    options.port = 0;
    options.catalogueFolder = DefaultCatalogueFolder();
    auto created = ServerApp::Create(options, clock.Function(), SteadySeconds);
    ASSERT_TRUE(created.ok()) << created.error();
    std::unique_ptr<ServerApp> app = std::move(created).value();
    auto port = app->Start();
    ASSERT_TRUE(port.ok()) << port.error();
    httplib::Client client("127.0.0.1", *port);
    // The answer's bytes as sent, not decoded by the client library.
    client.set_decompress(false);
    for (const char* provider : {"gz-a", "gz-b", "gz-c"}) {
        auto login = client.Post("/api/v1/auth/login",
                                 std::string(R"({"providerId":")") + provider +
                                     R"(","email":"","providerType":"GOOGLE","fcm_token":""})",
                                 "application/json");
        ASSERT_TRUE(login && login->status == 200);
        client.set_bearer_token_auth(nlohmann::json::parse(login->body)["access_token"].get<std::string>());
    }
    const std::string board = "/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200";
    // The first asks builds and keeps the body; the next ones are served from what was kept.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto plain = client.Get(board);
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->status, 200);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        const nlohmann::json rows = nlohmann::json::parse(plain->body);
        ASSERT_EQ(rows.size(), 3u);
        auto zipped = client.Get(board, {{"Accept-Encoding", "gzip, deflate"}});
        ASSERT_TRUE(zipped);
        ASSERT_EQ(zipped->status, 200);
        EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
        EXPECT_EQ(zipped->get_header_value("Vary"), "Accept-Encoding");
        EXPECT_EQ(zipped->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(Gunzip(zipped->body), plain->body);
    }
    app->Stop();
    app->Wait();
}

TEST(AccessTokenCache, AVerifiedTokenStillExpiresAndOnlyItsExactTextIsKnown) {
    AccessTokens tokens(TestKeys().TokenKey(), 60);
    const std::string token = tokens.Issue(42, 1000);
    ASSERT_EQ(tokens.Verify(token, 1000), 42);
    EXPECT_EQ(tokens.Verify(token, 1059), 42);
    EXPECT_EQ(tokens.Verify(token, 1060), std::nullopt) << "expired, though verified before";
    const std::string other = tokens.Issue(43, 1000);
    std::string forged = other;
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    ASSERT_EQ(tokens.Verify(other, 1000), 43);
    EXPECT_EQ(tokens.Verify(forged, 1000), std::nullopt);
}

} // namespace
} // namespace ServerTest
