// One suite for both forms of the store: every case runs against SQLite and against a real
// PostgreSQL 15 (the Postgres/ cases are their own ctest entry).

#include "server/ServerTestSupport.h"

#include "server/store/Schema.h"
#include "server/store/postgres/PostgresStore.h"
#include "server/store/sqlite/SqliteStore.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace ServerTest {
namespace {

// Each case starts with an empty store, so player counts, names and ledger sizes below can be
// exact. Cases build a plain change with Change and then set the fields they are about.
class StoreContract : public StoreForms {
protected:
    // The name must be free in any letter case: the store asks the callback again when a name is
    // taken, and this one would give the same answer. After a failure the result is a default
    // Player, whose id belongs to nobody.
    Player Register(const std::string& provider, const std::string& name, UnixSeconds now = 1000) {
        StoreResult<LoginOutcome> login = store->LoginOrRegister(
            TestKeys().ProviderHash(provider), TestKeys().Seal(provider), "", now, [&name] { return name; });
        EXPECT_TRUE(login.ok());
        return login.ok() ? login->player : Player{};
    }

    // Carries no request key, receipt or expected serial, so applying it twice counts twice. The
    // time is fixed at 2000, which the ledger and key expiry checks rely on.
    BalanceChange Change(const Player& player, std::int64_t gems, std::int64_t stars) {
        BalanceChange change;
        change.playerId = player.id;
        change.cause = "test";
        change.gemsDelta = gems;
        change.starsDelta = stars;
        change.now = 2000;
        return change;
    }
};

TEST_P(StoreContract, MigrationsBringTheSchemaToTheNewestVersion) {
    StoreResult<int> version = store->SchemaVersion();
    ASSERT_TRUE(version.ok());
    // The expected number comes from the migration list of the dialect under test, so a migration
    // added at its end needs no edit here.
    EXPECT_EQ(*version, SchemaMigrations(Dialect()).back().version);
}

// Login times shift by one place: the first login at 1000 leaves the previous one at 0, the second
// at 1500 moves 1000 there. The name callback matters for a new player alone, so the known one
// stays "Nova".
TEST_P(StoreContract, RegistersOnFirstContactAndLogsInAfter) {
    const std::string hash = TestKeys().ProviderHash("provider-1");
    auto first =
        store->LoginOrRegister(hash, TestKeys().Seal("provider-1"), "push-a", 1000, [] { return "Nova"; });
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->created);
    EXPECT_EQ(first->player.username, "Nova");
    EXPECT_EQ(first->player.lastLoginAt, 1000);
    EXPECT_EQ(first->player.previousLoginAt, 0);
    EXPECT_EQ(first->player.providerHash, hash);

    auto again =
        store->LoginOrRegister(hash, TestKeys().Seal("provider-1"), "", 1500, [] { return "NeverAsked"; });
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->player.id, first->player.id);
    EXPECT_EQ(again->player.username, "Nova");
    EXPECT_EQ(again->player.lastLoginAt, 1500);
    EXPECT_EQ(again->player.previousLoginAt, 1000);
    // An empty push token keeps the one the player had.
    EXPECT_EQ(again->player.pushToken, "push-a");

    auto found = store->FindPlayerByProvider(hash);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->id, first->player.id);
    EXPECT_EQ(store->FindPlayerByProvider(TestKeys().ProviderHash("nobody")).error(), StoreError::NotFound);
    // The store holds a single player, so an id 100 higher is nobody's.
    EXPECT_EQ(store->FindPlayer(first->player.id + 100).error(), StoreError::NotFound);
}

// "NOVA" and "nova" both clash with "Nova", so the third candidate wins and the callback has run
// three times. The index is held at the last candidate, so a store that asked too often would fail
// the count instead of reading past the list.
TEST_P(StoreContract, RegistrationSkipsNamesTakenInAnyLetterCase) {
    Register("a", "Nova");
    std::vector<std::string> candidates = {"NOVA", "nova", "Comet"};
    std::size_t asked = 0;
    auto login = store->LoginOrRegister(TestKeys().ProviderHash("b"), TestKeys().Seal("b"), "", 1000,
                                        [&] { return candidates[std::min(asked++, candidates.size() - 1)]; });
    ASSERT_TRUE(login.ok());
    EXPECT_EQ(login->player.username, "Comet");
    EXPECT_EQ(asked, 3u);
}

// The comparison ignores letter case but leaves out the player who is renaming. A refused rename
// must keep the old name, which is read back from the store.
TEST_P(StoreContract, UsernamesAreUniqueIgnoringLetterCase) {
    const Player nova = Register("a", "Nova");
    const Player comet = Register("b", "Comet");
    EXPECT_FALSE(*store->IsUsernameFree("NOVA"));
    EXPECT_TRUE(*store->IsUsernameFree("Nebula"));
    EXPECT_EQ(store->ChangeUsername(comet.id, "nOvA").error(), StoreError::UsernameTaken);
    EXPECT_EQ(store->FindPlayer(comet.id)->username, "Comet");
    // Its own name in another letter case is the player's to take.
    auto renamed = store->ChangeUsername(nova.id, "NOVA");
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed->username, "NOVA");
    EXPECT_EQ(store->ChangeUsername(nova.id + 100, "Ghost").error(), StoreError::NotFound);
}

// A change writes one line for each currency it moves, gems before stars, and none for a delta of
// zero. The first change gives two lines and the spend one, three in all, and the last carries 10
// - 4 = 6 as its balance.
TEST_P(StoreContract, EveryBalanceChangeWritesItsLedgerLine) {
    const Player player = Register("a", "Nova");
    auto credited = store->ApplyBalanceChange(Change(player, 10, 5));
    ASSERT_TRUE(credited.ok());
    EXPECT_EQ(credited->honorPoints, 10);
    EXPECT_EQ(credited->stars, 5);
    auto spent = store->ApplyBalanceChange(Change(player, -4, 0));
    ASSERT_TRUE(spent.ok());
    EXPECT_EQ(spent->honorPoints, 6);

    auto ledger = store->Ledger(player.id);
    ASSERT_TRUE(ledger.ok());
    ASSERT_EQ(ledger->size(), 3u);
    struct Line {
        Currency currency;
        std::int64_t delta;
        std::int64_t after;
    };
    const Line expected[] = {{Currency::Gems, 10, 10}, {Currency::Stars, 5, 5}, {Currency::Gems, -4, 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*ledger)[i].currency, expected[i].currency);
        EXPECT_EQ((*ledger)[i].delta, expected[i].delta);
        EXPECT_EQ((*ledger)[i].balanceAfter, expected[i].after);
        EXPECT_EQ((*ledger)[i].cause, "test");
        EXPECT_EQ((*ledger)[i].at, 2000);
    }
}

// A change applies as a whole or not at all. With 5 gems and 0 stars, -3 gems would leave 2, but
// -1 star would leave -1, so the league stars and the distance are dropped as well. The ledger
// keeps the single line of the opening credit.
TEST_P(StoreContract, ASpendBeyondTheBalanceChangesNothing) {
    const Player player = Register("a", "Nova");
    ASSERT_TRUE(store->ApplyBalanceChange(Change(player, 5, 0)).ok());
    // The gems part alone would pass; the stars part fails, so neither may stay.
    BalanceChange both = Change(player, -3, -1);
    both.leagueStarsDelta = 7;
    both.metersHighScore = 500;
    EXPECT_EQ(store->ApplyBalanceChange(both).error(), StoreError::InsufficientBalance);
    EXPECT_EQ(store->ApplyBalanceChange(Change(player, -6, 0)).error(), StoreError::InsufficientBalance);

    const Player after = *store->FindPlayer(player.id);
    EXPECT_EQ(after.honorPoints, 5);
    EXPECT_EQ(after.stars, 0);
    EXPECT_EQ(after.leagueStars, 0);
    EXPECT_EQ(after.metersHighScore, 0);
    EXPECT_EQ(store->Ledger(player.id)->size(), 1u);
    // A default Player has an id that was never registered, so even a plain credit is refused.
    EXPECT_EQ(store->ApplyBalanceChange(Change(Player{}, 1, 0)).error(), StoreError::NotFound);
}

// A best score is the highest seen, while league stars add up. Each time field records when a run
// last raised or credited its value: the run at 1600 sets all three, and the one at 1700 moves the
// stars time alone, because 80 is below 120.5 and it brings no gems.
TEST_P(StoreContract, BestScoresOnlyRiseAndRunResultsMoveTheirWindows) {
    const Player player = Register("a", "Nova", 1000);
    BalanceChange run = Change(player, 2, 3);
    run.runResult = true;
    run.metersHighScore = 120.5;
    run.starsHighScore = 3;
    run.leagueStarsDelta = 3;
    run.now = 1600;
    auto first = store->ApplyBalanceChange(run);
    ASSERT_TRUE(first.ok());
    EXPECT_DOUBLE_EQ(first->metersHighScore, 120.5);
    EXPECT_EQ(first->metersRaisedAt, 1600);
    EXPECT_EQ(first->starsCreditedAt, 1600);
    EXPECT_EQ(first->gemsCreditedAt, 1600);
    // A run result raises the serial by one; later results can be checked against it.
    EXPECT_EQ(first->resultSerial, player.resultSerial + 1);

    // A lower distance and no gems: the best stays, and so do the windows of what was not credited.
    BalanceChange lower = Change(player, 0, 1);
    lower.runResult = true;
    lower.metersHighScore = 80;
    lower.starsHighScore = 1;
    lower.leagueStarsDelta = 1;
    lower.now = 1700;
    auto second = store->ApplyBalanceChange(lower);
    ASSERT_TRUE(second.ok());
    EXPECT_DOUBLE_EQ(second->metersHighScore, 120.5);
    EXPECT_EQ(second->starsHighScore, 3);
    // The sum of both runs, 3 + 1.
    EXPECT_EQ(second->leagueStars, 4);
    EXPECT_EQ(second->metersRaisedAt, 1600);
    EXPECT_EQ(second->gemsCreditedAt, 1600);
    EXPECT_EQ(second->starsCreditedAt, 1700);

    // Points outside a run move no window.
    BalanceChange points = Change(player, 50, 0);
    points.now = 1800;
    EXPECT_EQ(store->ApplyBalanceChange(points)->gemsCreditedAt, 1600);
}

// The expected serial guards a result that was judged against a state read earlier. Applying the
// first result raises the serial, so the same expectation is out of date on the second try. The
// two ledger lines are the gem and the star of the first.
TEST_P(StoreContract, AResultCheckedAgainstAnOlderStateIsRefused) {
    const Player player = Register("a", "Nova");
    BalanceChange first = Change(player, 1, 1);
    first.runResult = true;
    first.expectResultSerial = player.resultSerial;
    ASSERT_TRUE(store->ApplyBalanceChange(first).ok());
    // Checked against the same state as the first: another result came in between.
    EXPECT_EQ(store->ApplyBalanceChange(first).error(), StoreError::Conflict);
    EXPECT_EQ(store->FindPlayer(player.id)->honorPoints, 1);
    EXPECT_EQ(store->Ledger(player.id)->size(), 2u);
}

// A repeated key answers with the player and writes nothing. The flag starts as true so that a
// store which forgot to set it would be caught. Gems go 5, 5 for the replay, then 10 with the
// second key and 15 and 20 without one.
TEST_P(StoreContract, AChangeWithARequestKeyIsAppliedOncePerKey) {
    const Player player = Register("a", "Nova");
    BalanceChange credit = Change(player, 5, 7);
    credit.requestKey = "key-1";
    bool replayed = true;
    StoreResult<Player> first = store->ApplyBalanceChange(credit, &replayed);
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(replayed);

    StoreResult<Player> again = store->ApplyBalanceChange(credit, &replayed);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(replayed);
    EXPECT_EQ(again->honorPoints, 5);
    EXPECT_EQ(again->stars, 7);
    EXPECT_EQ(store->Ledger(player.id)->size(), 2u);
    EXPECT_TRUE(*store->RequestKeyApplied(player.id, "key-1", credit.now));
    EXPECT_FALSE(*store->RequestKeyApplied(player.id, "key-2", credit.now));

    // Another key, or no key, is another change; a key is the player's own.
    credit.requestKey = "key-2";
    EXPECT_EQ(store->ApplyBalanceChange(credit, &replayed)->honorPoints, 10);
    EXPECT_FALSE(replayed);
    credit.requestKey.clear();
    EXPECT_EQ(store->ApplyBalanceChange(credit)->honorPoints, 15);
    EXPECT_EQ(store->ApplyBalanceChange(credit, &replayed)->honorPoints, 20);
    EXPECT_FALSE(replayed);
    const Player other = Register("b", "Comet");
    BalanceChange otherCredit = Change(other, 5, 0);
    otherCredit.requestKey = "key-1";
    EXPECT_EQ(store->ApplyBalanceChange(otherCredit, &replayed)->honorPoints, 5);
    EXPECT_FALSE(replayed);
    // Four applied changes with a gems and a stars line each; the replay added none.
    EXPECT_EQ(store->Ledger(player.id)->size(), 8u);
}

// The key has to be looked up before the balance, the serial and the unlocks are checked.
// Otherwise a client repeating a request whose answer got lost would be told it failed although it
// had been applied.
TEST_P(StoreContract, AReplayChangesNothingWhateverTheChangeWouldMeetNow) {
    // Each change succeeds once; applied again without its key it would be refused, or move a
    // score once more. With its key it answers the player as the first try left it.
    struct Case {
        const char* what;
        std::function<void(BalanceChange&, const Player&)> shape;
        StoreError withoutKey;
    };
    const Case cases[] = {
        {"a spend the balance covers only once", [](BalanceChange& c, const Player&) { c.gemsDelta = -10; },
         StoreError::InsufficientBalance},
        {"a result checked against the state before it",
         [](BalanceChange& c, const Player& p) {
             c.runResult = true;
             c.expectResultSerial = p.resultSerial;
             c.leagueStarsDelta = 3;
             c.metersHighScore = 120.0;
         },
         StoreError::Conflict},
        {"an unlock the player has since",
         [](BalanceChange& c, const Player&) {
             c.unlocks = {PlayerUnlock{"skin", 4, 0, 0}};
         },
         StoreError::Conflict},
    };
    int players = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++players;
        // All cases share one store, so the number gives each its own provider and name, such as
        // "case-1" and "Nova1".
        const Player player = Register("case-" + std::to_string(players), "Nova" + std::to_string(players));
        ASSERT_TRUE(store->ApplyBalanceChange(Change(player, 10, 0)).ok());
        BalanceChange change = Change(player, 0, 2);
        // The shape gets the player as read after the credit, so the expected serial is the
        // current one and the first try passes.
        c.shape(change, *store->FindPlayer(player.id));
        change.requestKey = "0123456789abcdef0123456789abcdef";
        bool replayed = true;
        StoreResult<Player> first = store->ApplyBalanceChange(change, &replayed);
        ASSERT_TRUE(first.ok());
        EXPECT_FALSE(replayed);
        const std::size_t lines = store->Ledger(player.id)->size();

        StoreResult<Player> again = store->ApplyBalanceChange(change, &replayed);
        ASSERT_TRUE(again.ok()) << StoreErrorName(again.error());
        EXPECT_TRUE(replayed);
        EXPECT_EQ(again->honorPoints, first->honorPoints);
        EXPECT_EQ(again->stars, first->stars);
        EXPECT_EQ(again->leagueStars, first->leagueStars);
        EXPECT_EQ(again->resultSerial, first->resultSerial);
        EXPECT_EQ(store->Ledger(player.id)->size(), lines);
        // One for the unlock case and zero for the others: a replay adds no second unlock.
        EXPECT_EQ(store->Unlocks(player.id)->size(), change.unlocks.size());

        // The same change without its key meets the real checks. This proves that the key, and not
        // a lenient check, let the replay through.
        change.requestKey.clear();
        StoreResult<Player> unkeyed = store->ApplyBalanceChange(change, &replayed);
        ASSERT_FALSE(unkeyed.ok());
        EXPECT_EQ(unkeyed.error(), c.withoutKey);
    }
}

// The key is stored together with the change, so a refusal leaves no trace of it. Gems go 0, 5, 0
// for the spend, then 3, 3 for the replay and 6 once the key is forgotten.
TEST_P(StoreContract, ARefusedChangeLeavesItsKeyFreeAndOldKeysAreForgotten) {
    const Player player = Register("a", "Nova");
    BalanceChange spend = Change(player, -5, 0);
    spend.requestKey = "spend";
    EXPECT_EQ(store->ApplyBalanceChange(spend).error(), StoreError::InsufficientBalance);
    EXPECT_FALSE(*store->RequestKeyApplied(player.id, "spend", spend.now));
    // The retry of a refused change is a first try: it applies once the balance covers it.
    ASSERT_TRUE(store->ApplyBalanceChange(Change(player, 5, 0)).ok());
    bool replayed = true;
    EXPECT_EQ(store->ApplyBalanceChange(spend, &replayed)->honorPoints, 0);
    EXPECT_FALSE(replayed);

    BalanceChange credit = Change(player, 3, 0);
    credit.requestKey = "credit";
    ASSERT_TRUE(store->ApplyBalanceChange(credit).ok());
    // The key was used at 2000 and still counts at exactly 2000 + kRequestKeySeconds; one second
    // more and it is gone. The replay in between does not renew it, or the later try would be a
    // replay too.
    credit.now += kRequestKeySeconds;
    EXPECT_TRUE(*store->RequestKeyApplied(player.id, "credit", credit.now));
    EXPECT_EQ(store->ApplyBalanceChange(credit, &replayed)->honorPoints, 3);
    EXPECT_TRUE(replayed);
    // A key older than it is kept is forgotten: the same key is a new change then.
    credit.now += 1;
    EXPECT_FALSE(*store->RequestKeyApplied(player.id, "credit", credit.now));
    EXPECT_EQ(store->ApplyBalanceChange(credit, &replayed)->honorPoints, 6);
    EXPECT_FALSE(replayed);
    // The credit of 5, the spend of 5 and two credits of 3; replays and the refusal write no line.
    EXPECT_EQ(store->Ledger(player.id)->size(), 4u);
}

// Looking the key up and applying the change must be one atomic step, or two threads could both
// find the key unused. One thread applies the change and the other seven are told it is a replay.
TEST_P(StoreContract, ConcurrentTriesWithOneKeyApplyOnce) {
    const Player player = Register("a", "Nova");
    std::atomic<int> applied{0};
    std::atomic<int> replays{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            BalanceChange change = Change(player, 4, 1);
            change.requestKey = "one-send";
            bool replayed = false;
            StoreResult<Player> result = store->ApplyBalanceChange(change, &replayed);
            // A second application would show 8 gems and be counted in neither total, as would an
            // error, so both sums below would catch it.
            if (result.ok() && result->honorPoints == 4) {
                ++(replayed ? replays : applied);
            }
        });
    }
    for (std::thread& thread : threads) {
        // The threads use this function's variables by reference, so all must have ended before
        // the totals are read and the variables go away.
        thread.join();
    }
    EXPECT_EQ(applied.load(), 1);
    EXPECT_EQ(replays.load(), 7);
    EXPECT_EQ(store->FindPlayer(player.id)->honorPoints, 4);
    EXPECT_EQ(store->Ledger(player.id)->size(), 2u);
}

// Rotating swaps a token for its successor, which takes over the player and the family of the old
// one; that is why the new tokens are passed with player 0 and no family. Using a spent token
// again revokes the whole family, as two holders then seem to have it.
TEST_P(StoreContract, RefreshTokensRotateOnceAndAReuseRevokesTheFamily) {
    const Player player = Register("a", "Nova");
    ASSERT_TRUE(store->AddRefreshToken({"hash-1", player.id, "family", 1000, 5000}).ok());
    auto rotated = store->RotateRefreshToken("hash-1", {"hash-2", 0, "", 1100, 5100}, 1100);
    ASSERT_TRUE(rotated.ok());
    EXPECT_EQ(*rotated, player.id);

    EXPECT_EQ(store->RotateRefreshToken("hash-1", {"hash-3", 0, "", 1200, 5200}, 1200).error(),
              StoreError::TokenReused);
    // The reuse revoked hash-2, the live token of the same login.
    EXPECT_EQ(store->RotateRefreshToken("hash-2", {"hash-4", 0, "", 1300, 5300}, 1300).error(),
              StoreError::TokenReused);
    // The refused rotation did not store its successor, so hash-3 is unknown rather than reused.
    EXPECT_EQ(store->RotateRefreshToken("hash-3", {"hash-5", 0, "", 1300, 5300}, 1300).error(),
              StoreError::TokenUnknown);

    // Another login's family is untouched by that.
    ASSERT_TRUE(store->AddRefreshToken({"other-1", player.id, "other", 1000, 5000}).ok());
    EXPECT_TRUE(store->RotateRefreshToken("other-1", {"other-2", 0, "", 1400, 5400}, 1400).ok());
    // The token expires at 5400 and is refused at exactly that second, so the expiry time itself
    // is already too late.
    EXPECT_EQ(store->RotateRefreshToken("other-2", {"other-3", 0, "", 5400, 9000}, 5400).error(),
              StoreError::TokenExpired);
}

// The balance check and the write must not be split between threads. Three spends of 3 take 10 to
// 7, 4 and 1, and the other five find too little. Threads that fail with a different error are not
// counted, so a store that gave up under load would miss the expected five.
TEST_P(StoreContract, ConcurrentSpendsNeverTakeABalanceBelowZero) {
    const Player player = Register("a", "Nova");
    ASSERT_TRUE(store->ApplyBalanceChange(Change(player, 10, 0)).ok());
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            auto result = store->ApplyBalanceChange(Change(player, -3, 0));
            if (result.ok()) {
                ++succeeded;
            } else if (result.error() == StoreError::InsufficientBalance) {
                ++refused;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(succeeded.load(), 3);
    EXPECT_EQ(refused.load(), 5);
    EXPECT_EQ(store->FindPlayer(player.id)->honorPoints, 1);
    auto ledger = store->Ledger(player.id);
    // The opening credit and three spends; the last line must agree with the player's balance.
    ASSERT_EQ(ledger->size(), 4u);
    EXPECT_EQ(ledger->back().balanceAfter, 1);
}

// Eight threads present the same token, each with a different successor. Which one wins is left
// open, but a second winner would mean that one login had split into two live tokens.
TEST_P(StoreContract, ConcurrentUsesOfOneRefreshTokenLetOneWin) {
    const Player player = Register("a", "Nova");
    ASSERT_TRUE(store->AddRefreshToken({"hash-1", player.id, "family", 1000, 5000}).ok());
    std::atomic<int> rotated{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The loop counter is captured by value because it moves on while the thread runs; by
        // reference, threads could read a changed number.
        threads.emplace_back([&, i] {
            if (store->RotateRefreshToken("hash-1", {"next-" + std::to_string(i), 0, "", 1100, 5100}, 1100)
                    .ok()) {
                ++rotated;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(rotated.load(), 1);
}

// A receipt is unique over all players, unlike a request key, which two players may share. Who
// sends it decides the answer: the player it was credited to gets a replay, and another player
// gets a conflict with no gems and no ledger line.
TEST_P(StoreContract, AReceiptPaysOnceWhoeverSendsIt) {
    const Player buyer = Register("a", "Nova");
    const Player other = Register("b", "Vega");
    BalanceChange purchase = Change(buyer, 300, 0);
    purchase.receiptId = "receipt-1";
    purchase.receiptProduct = "com.quorvex.astronaut.gem300";
    bool replayed = true;
    ASSERT_TRUE(store->ApplyBalanceChange(purchase, &replayed).ok());
    EXPECT_FALSE(replayed);

    // Its owner sending it again (an answer lost on the way) is a replay that changes nothing.
    auto again = store->ApplyBalanceChange(purchase, &replayed);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(replayed);
    EXPECT_EQ(again->honorPoints, 300);

    BalanceChange stolen = Change(other, 300, 0);
    stolen.receiptId = "receipt-1";
    stolen.receiptProduct = purchase.receiptProduct;
    EXPECT_EQ(store->ApplyBalanceChange(stolen).error(), StoreError::Conflict);
    EXPECT_EQ(store->FindPlayer(other.id)->honorPoints, 0);
    EXPECT_TRUE(store->Ledger(other.id)->empty());
    EXPECT_EQ(store->Ledger(buyer.id)->size(), 1u);
}

// The receipt has to be recorded in the same transaction as the balances. If it were stored first
// and kept after the refusal, a paid purchase could no longer be credited. The later change with
// that receipt must therefore count as new and not as a replay.
TEST_P(StoreContract, AReceiptWhoseChangeFailsIsNotSpent) {
    const Player buyer = Register("a", "Nova");
    // The stars part cannot be paid, so the receipt must stay unused for a later, sound change.
    BalanceChange failing = Change(buyer, 100, -1);
    failing.receiptId = "receipt-2";
    failing.receiptProduct = "com.quorvex.astronaut.gem100";
    EXPECT_EQ(store->ApplyBalanceChange(failing).error(), StoreError::InsufficientBalance);
    BalanceChange sound = Change(buyer, 100, 0);
    sound.receiptId = "receipt-2";
    sound.receiptProduct = failing.receiptProduct;
    bool replayed = true;
    auto credited = store->ApplyBalanceChange(sound, &replayed);
    ASSERT_TRUE(credited.ok());
    EXPECT_FALSE(replayed);
    EXPECT_EQ(credited->honorPoints, 100);
}

// Two instantiations instead of one with both values give the cases separate prefixes, Sqlite/ and
// Postgres/, by which a test filter can run one form alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract, ::testing::Values(StoreKind::Sqlite), StoreKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, StoreContract, ::testing::Values(StoreKind::Postgres), StoreKindName);

} // namespace
} // namespace ServerTest
