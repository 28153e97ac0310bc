/*
 * Checks that a purchase receipt pays the gems of its pack once, to one player, and only if its
 * signature fits. The tests build receipts with the server's own signing function, change some of
 * them afterwards, and send them to the handler as a chosen player. Balance and ledger are then
 * read from the store, since a refusal must leave both alone. The key has to be set on the
 * backend's services before a receipt is sent, because the signature is checked against it. The
 * last test covers the command-line option that supplies this key.
 */
#include "server/ServerTestSupport.h"

#include "server/api/Purchases.h"
#include "server/app/ServerOptions.h"

namespace ServerTest {
namespace {

// The key is both set on the services and used as the default for signing, so a receipt built
// without naming a key has a matching signature.
constexpr const char* kKey = "a-test-store-key-of-this-suite";
constexpr const char* kPack300 = "com.quorvex.astronaut.gem300";

/// A buyer signed in, with the test store's key set.
class Purchases : public ::testing::Test {
protected:
    void SetUp() override {
        backend.services.testStoreKey = kKey;
        buyer = backend.Login("google-buyer").playerId;
    }

    // The signature covers the receipt id and the product under the given key. Changing either
    // field afterwards leaves a signature that no longer fits, which is how the forged receipts
    // below are made.
    static nlohmann::json Receipt(const std::string& id, const std::string& product,
                                  const std::string& key = kKey) {
        return {{"receiptId", id},
                {"productId", product},
                {"signature", Api::ReceiptSignature(key, id, product)}};
    }
    ApiResult Send(std::int64_t player, nlohmann::json body) {
        return backend.Call(Api::VerifyReceipt, player, std::move(body));
    }
    std::int64_t Gems(std::int64_t player) { return backend.store->FindPlayer(player)->honorPoints; }
    std::size_t LedgerLines(std::int64_t player) { return backend.store->Ledger(player)->size(); }

    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t buyer = 0;
};

TEST_F(Purchases, ASignedReceiptCreditsItsPacksGemsWithALedgerLine) {
    struct Case {
        const char* product;
        std::int64_t gems;
    };
    const Case cases[] = {{"com.quorvex.astronaut.gem100", 100},
                          {"com.quorvex.astronaut.gem300", 300},
                          {"com.quorvex.astronaut.gem1000", 1000}};
    std::int64_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // Each pack gets its own receipt id, r-100, r-300 and r-1000. With a shared id the later
        // ones would count as replays.
        ApiResult answer = Send(buyer, Receipt(std::string("r-") + std::to_string(c.gems), c.product));
        ASSERT_TRUE(answer.ok()) << answer.error().message;
        total += c.gems;
        EXPECT_EQ(answer->body["honorPoints"], total);
        // The line is copied because the ledger it comes from is a temporary that is gone at the
        // end of this statement.
        const LedgerLine line = backend.store->Ledger(buyer)->back();
        EXPECT_EQ(line.delta, c.gems);
        EXPECT_EQ(line.balanceAfter, total);
        EXPECT_EQ(line.cause, "purchase");
    }
    // 100 + 300 + 1000 = 1400.
    EXPECT_EQ(Gems(buyer), 1400);
}

TEST_F(Purchases, AForgedReceiptIsRefusedAndChangesNothing) {
    // Signed for 100 gems and then relabelled as the pack of 1000, with the old signature kept.
    nlohmann::json otherProduct = Receipt("r-1", "com.quorvex.astronaut.gem100");
    otherProduct["productId"] = "com.quorvex.astronaut.gem1000";
    nlohmann::json otherId = Receipt("r-1", kPack300);
    otherId["receiptId"] = "r-2";
    nlohmann::json capitals = Receipt("r-1", kPack300);
    std::string upper = capitals["signature"];
    for (char& c : upper) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The text differs from the genuine signature in letter case alone and is still refused, so
    // the comparison is exact.
    capitals["signature"] = upper;
    nlohmann::json empty = Receipt("r-1", kPack300);
    empty["signature"] = "";
    struct Case {
        const char* what;
        nlohmann::json body;
        int status;
    };
    // The odd receipt id and the two unknown products are correctly signed, so their 422 comes
    // from the field checks and not from the signature. 403 stands for a signature that is there
    // and does not fit. Most of the forgeries reuse the id r-1, which the last step of this test
    // needs unspent.
    const Case cases[] = {
        {"signed with another key", Receipt("r-1", kPack300, "someone-elses-key"), 403},
        {"signature of a smaller pack", otherProduct, 403},
        {"signature of another receipt", otherId, 403},
        {"signature in other letters", capitals, 403},
        {"no signature", empty, 403},
        {"signature missing", {{"receiptId", "r-1"}, {"productId", kPack300}}, 422},
        {"receipt id with odd characters", Receipt("r 1/..", kPack300), 422},
        {"a product that is no pack", Receipt("r-1", "com.quorvex.astronaut.gem5000"), 422},
        {"a pack of another app", Receipt("r-1", "com.other.game.gem100"), 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApiResult answer = Send(buyer, c.body);
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().status, c.status);
    }
    EXPECT_EQ(Gems(buyer), 0);
    EXPECT_EQ(LedgerLines(buyer), 0u);
    // None of them used the receipt up: the genuine one still pays.
    ASSERT_TRUE(Send(buyer, Receipt("r-1", kPack300)).ok());
    EXPECT_EQ(Gems(buyer), 300);
}

TEST_F(Purchases, WithTheTestStoreOffEveryReceiptIsRefused) {
    backend.services.testStoreKey = "";
    // The receipt is signed with the same key that the services now hold, so a fitting signature
    // is not enough to be paid here.
    ApiResult answer = Send(buyer, Receipt("r-1", kPack300, ""));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().status, 403);
    EXPECT_EQ(Gems(buyer), 0);
}

TEST_F(Purchases, AReplayedReceiptIsCreditedOnce) {
    ASSERT_TRUE(Send(buyer, Receipt("r-1", kPack300)).ok());
    // The buyer's own retry (its answer was lost) answers like the first try and pays nothing.
    ApiResult again = Send(buyer, Receipt("r-1", kPack300));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->body["honorPoints"], 300);
    // One line after two sends: the retry was answered from what the first one had done.
    EXPECT_EQ(LedgerLines(buyer), 1u);

    const std::int64_t thief = backend.Login("google-thief").playerId;
    ApiResult stolen = Send(thief, Receipt("r-1", kPack300));
    ASSERT_FALSE(stolen.ok());
    // Who sends the receipt decides the answer to a replay. The first buyer gets the normal answer
    // again, while another player gets a conflict, though the signature is genuine.
    EXPECT_EQ(stolen.error().status, 409);
    EXPECT_EQ(Gems(thief), 0);
    EXPECT_EQ(LedgerLines(thief), 0u);
    EXPECT_EQ(Gems(buyer), 300);
}

// Runs the option parser without a backend. The database is named in every call so that the key is
// the one thing that differs.
TEST(PurchasesOptions, TheTestStoreKeyIsASettingWithADevelopmentDefault) {
    auto defaults = ParseServerOptions({"--database", "x.sqlite"});
    ASSERT_TRUE(defaults.ok());
    // Compared with the constant and not with its text, so changing the default does not break
    // this test.
    EXPECT_EQ(defaults->testStoreKey, kDefaultTestStoreKey);
    auto own = ParseServerOptions({"--database", "x.sqlite", "--test-store-key", "own"});
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->testStoreKey, "own");
    auto off = ParseServerOptions({"--database", "x.sqlite", "--test-store-key", ""});
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(off->testStoreKey, "");
}

} // namespace
} // namespace ServerTest
