// The store operations of the leaderboards, leagues and countries, against SQLite and a real
// PostgreSQL 15 (the Postgres/ cases are their own ctest entry).

#include "server/ServerTestSupport.h"

#include "server/store/postgres/PostgresStore.h"
#include "server/store/sqlite/SqliteStore.h"

namespace ServerTest {
namespace {

// Each TEST_P below runs once per store kind, so its expectations hold for both databases alike.
// The helpers work on the inherited store and use fixed times, which keeps every result
// independent of the real clock.
class BoardsStore : public StoreForms {
protected:
    // Uses EXPECT and a fallback Player because a fatal gtest assertion cannot stand in a function
    // that returns a value. The name callback makes usernames predictable: provider "b" becomes
    // "n_b".
    Player Register(const std::string& provider) {
        StoreResult<LoginOutcome> login =
            store->LoginOrRegister(TestKeys().ProviderHash(provider), TestKeys().Seal(provider), "", 1000,
                                   [&provider] { return "n_" + provider; });
        EXPECT_TRUE(login.ok());
        return login.ok() ? login->player : Player{};
    }
    // Gives the same amount to the star balance and the league stars, so a test can check either
    // from one call. A failed ASSERT here leaves only this helper; the calling test goes on.
    void Credit(const Player& player, std::int64_t stars, double meters, UnixSeconds at) {
        BalanceChange change;
        change.playerId = player.id;
        change.cause = "test";
        change.starsDelta = stars;
        change.leagueStarsDelta = stars;
        change.metersHighScore = meters;
        change.now = at;
        ASSERT_TRUE(store->ApplyBalanceChange(change).ok());
    }
};

TEST_P(BoardsStore, ListsEveryPlayerWithItsBoardFields) {
    const Player a = Register("a");
    const Player b = Register("b");
    Credit(b, 12, 345.5, 2000);
    StoreResult<std::vector<BoardPlayer>> players = store->ListBoardPlayers();
    ASSERT_TRUE(players.ok());
    ASSERT_EQ(players->size(), 2u);
    EXPECT_EQ((*players)[0].id, a.id);
    EXPECT_EQ((*players)[1].username, "n_b");
    EXPECT_EQ((*players)[1].metersHighScore, 345.5);
    EXPECT_EQ((*players)[1].leagueStars, 12);
}

TEST_P(BoardsStore, SumsTheStarsCreditedInAWindow) {
    const Player a = Register("a");
    const Player b = Register("b");
    Credit(a, 5, 0, 999);  // before
    Credit(a, 7, 0, 1000); // the first second counts
    Credit(a, 8, 0, 1999);
    Credit(a, 100, 0, 2000); // the end does not
    Credit(b, 3, 0, 1500);
    StoreResult<std::vector<std::pair<std::int64_t, std::int64_t>>> stars =
        store->StarsCreditedBetween(1000, 2000);
    ASSERT_TRUE(stars.ok());
    // Going through a map keeps the check independent of the order in which the store returns the
    // pairs.
    std::map<std::int64_t, std::int64_t> byPlayer(stars->begin(), stars->end());
    // Player a gets 7 + 8 = 15: the 5 at 999 falls before the window and the 100 at 2000 on its
    // excluded end.
    EXPECT_EQ(byPlayer, (std::map<std::int64_t, std::int64_t>{{a.id, 15}, {b.id, 3}}));
}

TEST_P(BoardsStore, ACountryChangeWaitsForTheLastOneToBeOldEnough) {
    const Player a = Register("a");
    // The last two arguments are the time of the change and the latest time the previous change
    // may have. A player who has never changed country passes whatever that limit is.
    StoreResult<Player> first = store->ChangeCountry(a.id, 5, 5000, 4000);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->countryId, 5);
    EXPECT_EQ(first->countryChangedAt, 5000);
    // The previous change was at 5000, so a limit of 4999 refuses this one, while the limit of
    // 5000 below accepts it: the bound is inclusive.
    StoreResult<Player> soon = store->ChangeCountry(a.id, 6, 6000, 4999);
    ASSERT_FALSE(soon.ok());
    EXPECT_EQ(soon.error(), StoreError::Conflict);
    EXPECT_EQ(store->FindPlayer(a.id)->countryId, 5);
    EXPECT_TRUE(store->ChangeCountry(a.id, 6, 9000, 5000).ok());
    EXPECT_EQ(store->ChangeCountry(999, 6, 9000, 9000).error(), StoreError::NotFound);
}

TEST_P(BoardsStore, ALeagueWeekIsSettledOnce) {
    const Player a = Register("a");
    const Player b = Register("b");
    Credit(a, 40, 0, 2000);
    Credit(b, 10, 0, 2000);
    // Zero stands for no week settled yet.
    EXPECT_EQ(*store->SettledLeagueWeek(), 0);
    // Only a is listed with a new league, yet settling clears the league stars of both players; b,
    // left out of the list, stays in league 0.
    ASSERT_TRUE(store->SettleLeagueWeek(3, {{a.id, 2}}).ok());
    EXPECT_EQ(*store->SettledLeagueWeek(), 3);
    EXPECT_EQ(store->FindPlayer(a.id)->leagueId, 2);
    EXPECT_EQ(store->FindPlayer(a.id)->leagueStars, 0);
    EXPECT_EQ(store->FindPlayer(b.id)->leagueStars, 0);
    EXPECT_EQ(store->FindPlayer(b.id)->leagueId, 0);
    // Gives b fresh league stars, so that a repeated settlement of week 3 would show up as a lost
    // 10 or a changed league.
    Credit(b, 10, 0, 3000);
    const StoreResult<Done> again = store->SettleLeagueWeek(3, {{b.id, 2}});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), StoreError::Conflict);
    EXPECT_EQ(store->FindPlayer(b.id)->leagueId, 0);
    EXPECT_EQ(store->FindPlayer(b.id)->leagueStars, 10) << "nothing changed";
}

TEST_P(BoardsStore, TheBoardsFollowEveryCommittedChange) {
    LeagueLayout layout;
    layout.leagueIds = {1};
    layout.defaultCountryId = 1;
    // Loaded with no players, so whatever the boards show later came from the store's own changes.
    // The hunt window, 1000 to 5000, covers the credits at 2000.
    store->rankings().Load(layout, {}, HuntWindow{"1", 1000, 5000});
    const Player a = Register("a");
    const Player b = Register("b");
    Credit(a, 3, 100, 2000);
    Credit(b, 1, 200, 2000);
    // The global board ranks by distance: b leads with 200 metres against 100, although a has more
    // stars.
    EXPECT_EQ(store->rankings().Standing(Board::Global, b.id)->rank, 1);
    EXPECT_EQ(store->rankings().Standing(Board::StarHunt, a.id)->player.huntStars, 3);
    ASSERT_TRUE(store->ChangeUsername(a.id, "Renamed").ok());
    EXPECT_EQ(store->rankings().Standing(Board::Global, a.id)->player.username, "Renamed");
    ASSERT_TRUE(store->ChangeCountry(a.id, 7, 3000, 3000).ok());
    // Player a is alone in country 7, as b has never left its first country.
    EXPECT_EQ(store->rankings().Top(Board::Country, a.id, 10).size(), 1u);
    // A refused change moves nothing.
    BalanceChange spend;
    spend.playerId = b.id;
    spend.cause = "test";
    // Credit gives no gems, so spending 5 exceeds b's balance and the change is refused.
    spend.gemsDelta = -5;
    spend.metersHighScore = 9000;
    spend.now = 2000;
    EXPECT_FALSE(store->ApplyBalanceChange(spend).ok());
    EXPECT_EQ(store->rankings().Standing(Board::Global, a.id)->rank, 2);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BoardsStore, ::testing::Values(StoreKind::Sqlite), StoreKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, BoardsStore, ::testing::Values(StoreKind::Postgres), StoreKindName);

} // namespace
} // namespace ServerTest
