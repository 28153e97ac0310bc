/*
 * Exercises the item list and the paid slot upgrade by calling their handlers directly, against a
 * SQLite store in a temporary folder. The fixture logs one player in, sends upgrades for that
 * player, then reads slots and gems back to see what was stored. Together the tests fix the shape
 * of a list entry, the price steps up to the maximum, and the refusals that must leave balance and
 * slots alone.
 */
#include "server/ShopTestSupport.h"

#include "server/api/Items.h"

namespace ServerTest {
namespace {

class Items : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-items").playerId; }
    ApiResult Upgrade(std::int64_t id, std::int64_t price = 0) {
        return backend.Call(Api::UpgradeItem, player, {{"itemUserId", id}, {"price", price}});
    }
    nlohmann::json Item(std::size_t index) {
        return nlohmann::json::parse(backend.Call(Api::Items, player)->body.dump())[index];
    }
    std::int64_t Gems() { return backend.store->FindPlayer(player)->honorPoints; }

    // Declared before backend, whose initializer uses it; members are destroyed in reverse order,
    // so the backend goes first.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Items, EveryItemStartsWithItsSlotsAndTheNextSlotsPrice) {
    ApiResult answer = backend.Call(Api::Items, player);
    ASSERT_TRUE(answer.ok());
    const nlohmann::ordered_json& list = answer->body;
    ASSERT_EQ(list.size(), 6u);
    // The comparison covers the order of the keys as well as their names, which works because
    // ordered_json keeps insertion order.
    const std::vector<std::string> keys = {
        "itemId",   "itemName", "itemUserId", "hasSlotUpgrade",  "hasDurationUpgrade",
        "maxSlots", "duration", "price",      "numOfTakenSlots", "numOfAvailableSlots"};
    std::vector<std::string> got;
    for (const auto& item : list[0].items()) {
        got.push_back(item.key());
    }
    EXPECT_EQ(got, keys);
    EXPECT_EQ(list[0]["itemName"], "Fire barrage");
    EXPECT_EQ(list[0]["numOfAvailableSlots"], 2);
    EXPECT_EQ(list[0]["price"], 80);
}

TEST_F(Items, AnUpgradeChargesTheServersPriceUpToTheMaximum) {
    GiveGems(backend, player, 1000);
    // Fire barrage: 2 slots at the start, 5 at most; the price sent is ignored.
    struct Case {
        std::int64_t slotsAfter;
        std::int64_t gemsAfter;
    };
    // The balances imply prices of 80, 160 and 240: 1000 - 80 = 920, 920 - 160 = 760, 760 - 240 =
    // 520.
    const std::vector<Case> cases = {{3, 920}, {4, 760}, {5, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotsAfter);
        ApiResult upgraded = Upgrade(1, 1);
        ASSERT_TRUE(upgraded.ok());
        EXPECT_EQ(Item(0)["numOfAvailableSlots"], c.slotsAfter);
        EXPECT_EQ(Gems(), c.gemsAfter);
    }
    EXPECT_EQ(Item(0)["price"], 0);
    ApiResult atMax = Upgrade(1);
    ASSERT_FALSE(atMax.ok());
    EXPECT_EQ(atMax.error().status, 409);
    EXPECT_EQ(atMax.error().code, "max_level");
    EXPECT_EQ(Gems(), 520);
    // One grant and three paid upgrades make four entries; the refused fourth upgrade adds none.
    EXPECT_EQ(backend.store->Ledger(player)->size(), 4u);
}

TEST_F(Items, AnUpgradeBeyondTheBalanceOrMalformedChangesNothing) {
    GiveGems(backend, player, 79);
    ApiResult poor = Upgrade(2, 0);
    ASSERT_FALSE(poor.ok());
    EXPECT_EQ(poor.error().status, 409);
    EXPECT_EQ(poor.error().code, "insufficient_balance");
    struct Case {
        const char* name;
        nlohmann::json body;
        int status;
    };
    // 1e20 is a JSON number but lies above the 64-bit integer range (about 9.2e18), so it is
    // refused as malformed and not looked up like 77.
    const std::vector<Case> cases = {
        {"no such item", {{"itemUserId", 77}, {"price", 80}}, 404},
        {"no price", {{"itemUserId", 2}}, 422},
        {"price as text", {{"itemUserId", 2}, {"price", "80"}}, 422},
        {"price negative", {{"itemUserId", 2}, {"price", -80}}, 422},
        {"id huge", {{"itemUserId", 1e20}, {"price", 80}}, 422},
        {"not an object", "upgrade", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = backend.Call(Api::UpgradeItem, player, c.body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
    }
    EXPECT_EQ(Gems(), 79);
    EXPECT_EQ(Item(1)["numOfAvailableSlots"], 2);
}

} // namespace
} // namespace ServerTest
