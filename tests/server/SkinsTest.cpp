/*
 * Checks the skin list and skin unlocks by calling their handlers on a fresh SQLite store with one
 * logged-in player. Tests give the player gems where needed, unlock by skin id, then read back the
 * balance and the list to see what was charged and what a refusal left alone.
 */
#include "server/ShopTestSupport.h"

#include "server/api/Skins.h"

namespace ServerTest {
namespace {

class Skins : public ::testing::Test {
protected:
    void SetUp() override { player = backend.Login("google-skins").playerId; }
    // The id is json and not a number, so it goes into the body with the type the test gave it.
    ApiResult Unlock(nlohmann::json id) {
        return backend.Call(Api::UnlockSkin, player, {{"skinId", std::move(id)}});
    }
    nlohmann::json List() { return nlohmann::json::parse(backend.Call(Api::Skins, player)->body.dump()); }
    // Gems are stored in the field honorPoints.
    std::int64_t Gems() { return backend.store->FindPlayer(player)->honorPoints; }

    // Declared before the backend so that it is destroyed after it: the store closes its file
    // before the folder is removed.
    TempDir dir;
    Backend backend{OpenSqlite(dir)};
    std::int64_t player = 0;
};

TEST_F(Skins, TheCatalogueListsEverySkinAndANewPlayerOwnsTheFirst) {
    ApiResult answer = backend.Call(Api::Skins, player);
    ASSERT_TRUE(answer.ok());
    const nlohmann::ordered_json& list = answer->body;
    ASSERT_GE(list.size(), 6u);
    const std::vector<std::string> keys = {"skinId",          "name",    "description", "price", "isPromo",
                                           "hasBeenUnlocked", "isHidden"};
    // The ordered json type keeps the keys as the handler wrote them, so this comparison covers
    // their order as well as their names.
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> got;
        for (const auto& item : list[i].items()) {
            got.push_back(item.key());
        }
        EXPECT_EQ(got, keys);
        EXPECT_EQ(list[i]["hasBeenUnlocked"], i == 0);
    }
}

TEST_F(Skins, AnUnlockChargesTheCataloguesPriceOnce) {
    GiveGems(backend, player, 200);
    // Nebula (2) costs 150 whatever the game thinks.
    ASSERT_TRUE(backend.Call(Api::UnlockSkin, player, {{"skinId", 2}, {"price", 1}}).ok());
    EXPECT_EQ(Gems(), 50);
    // The list starts at skin 1, so skin 2 is at index 1.
    EXPECT_TRUE(List()[1]["hasBeenUnlocked"]);
    ApiResult again = Unlock(2);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().status, 409);
    EXPECT_EQ(again.error().code, "already_unlocked");
    EXPECT_EQ(Gems(), 50);
    // Solar flare (4) costs 300: refused, nothing changed.
    ApiResult poor = Unlock(4);
    ASSERT_FALSE(poor.ok());
    EXPECT_EQ(poor.error().status, 409);
    EXPECT_EQ(poor.error().code, "insufficient_balance");
    EXPECT_EQ(Gems(), 50);
    EXPECT_FALSE(List()[3]["hasBeenUnlocked"]);
}

// The player has no gems at all, so a price above zero would be refused. The store holds one
// unlock afterwards: the first skin counts as owned without a stored line.
TEST_F(Skins, APromotionalSkinIsFreeButOnlyOnce) {
    ASSERT_TRUE(Unlock(3).ok());
    EXPECT_TRUE(List()[2]["hasBeenUnlocked"]);
    EXPECT_EQ(Unlock(3).error().code, "already_unlocked");
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(backend.store->Unlocks(player)->size(), 1u);
}

TEST_F(Skins, UnknownHiddenOwnedAndMalformedUnlocksAreRefused) {
    // Enough gems that no refusal below can come from the balance; the same 5000 at the end shows
    // that none of them charged.
    GiveGems(backend, player, 5000);
    struct Case {
        const char* name;
        nlohmann::json body;
        int status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"the skin everyone owns", {{"skinId", 1}}, 409, "already_unlocked"},
        {"a hidden skin", {{"skinId", 7}}, 409, "skin_unavailable"},
        {"no such skin", {{"skinId", 99}}, 404, "unknown_skin"},
        {"no id", nlohmann::json::object(), 422, "invalid_field"},
        {"id as text", {{"skinId", "2"}}, 422, "invalid_field"},
        {"id huge", {{"skinId", 1e40}}, 422, "invalid_field"},
        {"not an object", nlohmann::json::array(), 400, "bad_json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiResult result = backend.Call(Api::UnlockSkin, player, c.body);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status, c.status);
        EXPECT_EQ(result.error().code, c.code);
    }
    EXPECT_EQ(Gems(), 5000);
}

} // namespace
} // namespace ServerTest
