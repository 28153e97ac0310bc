// The store operations of achievements, daily rewards, skins, items and the album, against SQLite
// and a real PostgreSQL 15.

#include "server/ServerTestSupport.h"

#include "server/store/postgres/PostgresStore.h"
#include "server/store/sqlite/SqliteStore.h"

#include <atomic>
#include <thread>
#include <vector>

namespace ServerTest {
namespace {

// Every test here runs twice, once per store kind, because the suite is instantiated for SQLite
// and for PostgreSQL at the end. Each one starts with a single player who registered at time 1000
// and has no gems, no unlocks and no ledger lines.
class MetaStore : public StoreForms {
protected:
    void SetUp() override {
        StoreForms::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, not this one. Without
        // this check the login below would run on a store that may never have been opened.
        if (HasFatalFailure()) {
            return;
        }
        StoreResult<LoginOutcome> login = store->LoginOrRegister(
            TestKeys().ProviderHash("meta"), TestKeys().Seal("meta"), "", 1000, [] { return "Meta"; });
        ASSERT_TRUE(login.ok());
        player = login->player;
    }

    // Builds a change dated 2000, where a negative amount is a spend. The unlocks are passed with
    // 0 as their last field; the time read back later is 2000, so it comes from the change and not
    // from the unlock.
    BalanceChange Change(std::int64_t gems, std::vector<PlayerUnlock> unlocks) {
        BalanceChange change;
        change.playerId = player.id;
        change.cause = "test";
        change.gemsDelta = gems;
        change.now = 2000;
        change.unlocks = std::move(unlocks);
        return change;
    }

    Player player;
};

TEST_P(MetaStore, AnUnlockIsWrittenWithItsPaymentAndOnlyOnce) {
    ASSERT_TRUE(store->ApplyBalanceChange(Change(500, {})).ok());
    StoreResult<Player> bought = store->ApplyBalanceChange(Change(-150, {{"skin", 2, 0, 0}}));
    ASSERT_TRUE(bought.ok());
    // 500 - 150 = 350, which would still cover another 150. The refusals below therefore come from
    // the repeated unlock and not from a lack of gems.
    EXPECT_EQ(bought->honorPoints, 350);

    // The same unlock again, alone or with another: refused whole, nothing paid, nothing written.
    for (const std::vector<PlayerUnlock>& again :
         {std::vector<PlayerUnlock>{{"skin", 2, 0, 0}},
          std::vector<PlayerUnlock>{{"skin", 3, 0, 0}, {"skin", 2, 0, 0}}}) {
        // The second list puts the new skin 3 ahead of the owned skin 2. A store that kept the
        // rows written before the clash would leave skin 3 behind, and the count of one unlock
        // below would fail.
        StoreResult<Player> twice = store->ApplyBalanceChange(Change(-150, again));
        ASSERT_FALSE(twice.ok());
        EXPECT_EQ(twice.error(), StoreError::Conflict);
    }
    EXPECT_EQ(store->FindPlayer(player.id)->honorPoints, 350);
    // The two lines are the 500 credited and the 150 spent; a refused change leaves no line.
    EXPECT_EQ(store->Ledger(player.id)->size(), 2u);
    StoreResult<std::vector<PlayerUnlock>> unlocks = store->Unlocks(player.id);
    ASSERT_TRUE(unlocks.ok());
    ASSERT_EQ(unlocks->size(), 1u);
    EXPECT_EQ((*unlocks)[0].kind, "skin");
    EXPECT_EQ((*unlocks)[0].ref, 2);
    EXPECT_EQ((*unlocks)[0].at, 2000);

    // Another level of the same thing is another unlock.
    ASSERT_TRUE(store->ApplyBalanceChange(Change(5, {{"achievement", 1, 1, 0}})).ok());
    ASSERT_TRUE(store->ApplyBalanceChange(Change(10, {{"achievement", 1, 2, 0}})).ok());
    // Skin 2 plus levels 1 and 2 of achievement 1 make three. The level is part of what makes an
    // unlock unique.
    EXPECT_EQ(store->Unlocks(player.id)->size(), 3u);
}

TEST_P(MetaStore, AnUnlockThatCannotBePaidIsNotWritten) {
    StoreResult<Player> poor = store->ApplyBalanceChange(Change(-150, {{"skin", 2, 0, 0}}));
    ASSERT_FALSE(poor.ok());
    EXPECT_EQ(poor.error(), StoreError::InsufficientBalance);
    EXPECT_TRUE(store->Unlocks(player.id)->empty());
    EXPECT_TRUE(store->Ledger(player.id)->empty());
}

// Eight threads send the same claim of 40 gems. The uniqueness of the unlock has to hold inside
// the store, since nothing in the test puts the calls in order.
TEST_P(MetaStore, ConcurrentClaimsOfOneUnlockPayOnce) {
    constexpr int kThreads = 8;
    std::atomic<int> paid{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            if (store->ApplyBalanceChange(Change(40, {{"daily", 1, 7, 0}})).ok()) {
                ++paid;
            }
        });
    }
    for (std::thread& thread : threads) {
        // The threads use locals of this test by reference, so they must end before the count is
        // read and before the test returns.
        thread.join();
    }
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(store->FindPlayer(player.id)->honorPoints, 40);
}

TEST_P(MetaStore, AchievementCountsOnlyRise) {
    ASSERT_TRUE(store->RaiseAchievementCounts(player.id, {{1, 30}, {2, 5}}).ok());
    // The second call mixes the cases: 10 is below the stored 30 and is ignored, 9 replaces 5, and
    // achievement 3 gets an entry although its count is 0.
    ASSERT_TRUE(store->RaiseAchievementCounts(player.id, {{1, 10}, {2, 9}, {3, 0}}).ok());
    StoreResult<std::vector<Store::AchievementCount>> counts = store->AchievementCounts(player.id);
    ASSERT_TRUE(counts.ok());
    ASSERT_EQ(counts->size(), 3u);
    // Reading by index relies on the counts coming back in the order of the achievement ids.
    EXPECT_EQ((*counts)[0].count, 30);
    EXPECT_EQ((*counts)[1].count, 9);
    EXPECT_EQ((*counts)[2].count, 0);
    EXPECT_EQ(store->RaiseAchievementCounts(player.id + 99, {{1, 1}}).error(), StoreError::NotFound);
}

TEST_P(MetaStore, TheDailyStreakStartsAtDayOneAndKeepsWhatIsSaved) {
    StoreResult<Store::DailyStreak> fresh = store->FindDailyStreak(player.id);
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh->dayStreak, 1);
    EXPECT_EQ(fresh->previousLoginAt, 0);
    EXPECT_EQ(fresh->cycle, 0);
    ASSERT_TRUE(store->SaveDailyStreak(player.id, {4, 1500, 1400, 2}).ok());
    // The second save replaces the first in all four fields, which are day, previous login, time
    // of advance and cycle, in that order.
    ASSERT_TRUE(store->SaveDailyStreak(player.id, {5, 1600, 1550, 3}).ok());
    StoreResult<Store::DailyStreak> saved = store->FindDailyStreak(player.id);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->dayStreak, 5);
    EXPECT_EQ(saved->previousLoginAt, 1600);
    EXPECT_EQ(saved->advancedAt, 1550);
    EXPECT_EQ(saved->cycle, 3);
    // The schema refuses a day outside the week.
    EXPECT_FALSE(store->SaveDailyStreak(player.id, {8, 0, 0, 0}).ok());
    // The day is valid here, so the error can come from the unknown player alone.
    EXPECT_EQ(store->SaveDailyStreak(player.id + 99, {1, 0, 0, 0}).error(), StoreError::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, MetaStore, ::testing::Values(StoreKind::Sqlite), StoreKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, MetaStore, ::testing::Values(StoreKind::Postgres), StoreKindName);

} // namespace
} // namespace ServerTest
