// The store's bulk seeding: players written all at once land as the boards and the server read
// them, and a batch that meets a taken name or provider writes nothing.

#include "server/ServerTestSupport.h"

#include "server/store/OpenStore.h"
#include "server/store/sqlite/SqliteStore.h"

#include <algorithm>

namespace ServerTest {
namespace {

// Derives the remaining fields from three arguments: Seed("Beta", 900, 3) gets the provider
// "seed-Beta" and 3 * 10 = 30 stars. Two names that differ in any way, even in letter case, give
// different provider texts.
SqliteStore::SeedPlayer Seed(const std::string& name, double meters, std::int64_t stars) {
    SqliteStore::SeedPlayer p;
    p.providerHash = "seed-" + name;
    p.username = name;
    p.metersHighScore = meters;
    p.starsHighScore = stars;
    p.stars = stars * 10;
    p.createdAt = 1700000000;
    return p;
}

// Sorts by id so that tests can read players by index, whatever order the store lists them in. A
// fatal assertion cannot be used in a function that returns a value, so a failed listing is
// recorded and an empty list returned.
std::vector<BoardPlayer> SortedBoardPlayers(Store& store) {
    auto players = store.ListBoardPlayers();
    EXPECT_TRUE(players.ok());
    std::vector<BoardPlayer> list = players.ok() ? players.value() : std::vector<BoardPlayer>{};
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return list;
}

TEST(SeedPlayers, SeededPlayersAreReadBackByTheStoreTheServerOpens) {
    TempDir dir;
    const std::string file = dir.File("seeded.sqlite");
    {
        // This store lives in an inner block and is destroyed before the file is opened again, so
        // the checks below read what reached the file.
        auto store = SqliteStore::Open(file);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->InsertSeedPlayers({Seed("Alpha", 120.5, 7), Seed("Beta", 900, 3)}).ok());
        // An empty batch succeeds and adds nothing, as the count of two below confirms.
        ASSERT_TRUE(store.value()->InsertSeedPlayers({}).ok());
    }
    auto reopened = OpenStore(file, 1);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    Store& store = *reopened.value();
    const std::vector<BoardPlayer> players = SortedBoardPlayers(store);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].username, "Alpha");
    // The exact comparison works because 120.5 can be held in a double without rounding.
    EXPECT_EQ(players[0].metersHighScore, 120.5);
    EXPECT_EQ(players[0].starsHighScore, 7);
    EXPECT_EQ(players[1].username, "Beta");
    auto beta = store.FindPlayerByProvider("seed-Beta");
    ASSERT_TRUE(beta.ok());
    EXPECT_EQ(beta->stars, 30);
    EXPECT_EQ(beta->createdAt, 1700000000);
    // Names are compared without letter case, as a registration's are.
    auto free = store.IsUsernameFree("beta");
    ASSERT_TRUE(free.ok());
    EXPECT_FALSE(*free);
}

TEST(SeedPlayers, ABatchWithATakenNameOrProviderWritesNothing) {
    struct Case {
        const char* what;
        SqliteStore::SeedPlayer clash;
    };
    SqliteStore::SeedPlayer sameProvider = Seed("Other", 1, 1);
    // Replaces the derived "seed-Other" so that the provider clashes while the name Other is still
    // free. In the first case it is the other way round: "ALPHA" clashes by name, but its provider
    // text differs.
    sameProvider.providerHash = "seed-Alpha";
    const Case cases[] = {
        {"the same name in another case", Seed("ALPHA", 1, 1)},
        {"the same provider", sameProvider},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto store = SqliteStore::Open(dir.File("seeded.sqlite"));
        ASSERT_TRUE(store.ok());
        SqliteStore& s = *store.value();
        ASSERT_TRUE(s.InsertSeedPlayers({Seed("Alpha", 10, 1)}).ok());
        // The clash sits in the middle, so Gamma comes before it and has to be undone. The last
        // step inserts Gamma again, which would fail if its row had stayed.
        auto refused = s.InsertSeedPlayers({Seed("Gamma", 5, 1), c.clash, Seed("Delta", 6, 1)});
        ASSERT_FALSE(refused.ok());
        // A clash of providers is reported with the same error as a clash of names, so a caller
        // cannot tell the two apart by it.
        EXPECT_EQ(refused.error(), StoreError::UsernameTaken);
        const std::vector<BoardPlayer> players = SortedBoardPlayers(s);
        ASSERT_EQ(players.size(), 1u) << "the rows before the clash are rolled back";
        EXPECT_EQ(players[0].username, "Alpha");
        // The store still works after the refused batch.
        EXPECT_TRUE(s.InsertSeedPlayers({Seed("Gamma", 5, 1)}).ok());
    }
}

} // namespace
} // namespace ServerTest
