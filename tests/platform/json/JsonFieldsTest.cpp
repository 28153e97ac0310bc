#include "platform/json/JsonFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SaveData {

enum class Suit { White = 0, Gold = 3 };

struct Upgrade {
    std::string id = "none";
    int level = 1;
    bool operator==(const Upgrade&) const = default;
};
PLATFORM_JSON_FIELDS(Upgrade, id, level)

struct Profile {
    std::string name = "player";
    bool sound = true;
    std::int64_t coins = 0;
    std::uint8_t lives = 3;
    unsigned long long bestScore = 0;
    float speed = 1.5f;
    double distance = 0;
    Suit suit = Suit::White;
    std::vector<int> scores;
    std::optional<std::string> nickname;
    std::optional<int> lastLevel = 4;
    Upgrade equipped;
    std::vector<Upgrade> upgrades;
    Platform::JsonValue extra;
    bool operator==(const Profile&) const = default;
};
PLATFORM_JSON_FIELDS(Profile, name, sound, coins, lives, bestScore, speed, distance, suit, scores, nickname,
                     lastLevel, equipped, upgrades, extra)

} // namespace SaveData

namespace Platform {
namespace {

using SaveData::Profile;

TEST(JsonFields, NestedRecordsSurviveARoundTrip) {
    Profile profile;
    profile.name = "Ada \"Nova\"";
    profile.sound = false;
    profile.coins = -9000000000;
    profile.lives = 255;
    profile.bestScore = 9007199254740993ull;
    profile.speed = 0.1f;
    profile.distance = 1234.5678;
    profile.suit = SaveData::Suit::Gold;
    profile.scores = {3, 1, 2};
    profile.nickname = "nova";
    profile.lastLevel.reset();
    profile.equipped = {"jetpack", 2};
    profile.upgrades = {{"shield", 1}, {"magnet", 5}};
    profile.extra["note"] = "kept";

    std::string text = ToJsonText(profile);
    std::string error;
    std::optional<Profile> back = FromJsonText<Profile>(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, profile) << text;
    // Floats are written in their short form, integers as integers, empty optionals as null.
    EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"suit\":3,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"lastLevel\":null"), std::string::npos) << text;
}

TEST(JsonFields, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    auto profile =
        FromJsonText<Profile>(R"({"coins": 12, "unknown": {"deep": [1]}, "equipped": {"level": 3}})");
    ASSERT_TRUE(profile);
    Profile expected;
    expected.coins = 12;
    expected.equipped.level = 3;
    EXPECT_EQ(*profile, expected);
}

TEST(JsonFields, WrongKindsKeepDefaults) {
    struct Case {
        std::string text;
    };
    const Case cases[] = {
        {R"({"name": 5})"},          {R"({"sound": 1})"},       {R"({"coins": "12"})"},
        {R"({"lives": 256})"},       {R"({"lives": -1})"},      {R"({"bestScore": -1})"},
        {R"({"speed": "fast"})"},    {R"({"suit": true})"},     {R"({"scores": {"a": 1}})"},
        {R"({"nickname": 7})"},      {R"({"lastLevel": "x"})"}, {R"({"equipped": [1, 2]})"},
        {R"({"upgrades": "none"})"}, {R"({"coins": 1e30})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto profile = FromJsonText<Profile>(c.text);
        ASSERT_TRUE(profile);
        EXPECT_EQ(*profile, Profile{});
    }
}

TEST(JsonFields, NumbersConvertTowardsTheFieldType) {
    auto profile = FromJsonText<Profile>(
        R"({"coins": -7.9, "lives": 2.99, "speed": 2, "distance": 10, "scores": [1, "x", 2.5], "nickname": null})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->coins, -7);
    EXPECT_EQ(profile->lives, 2);
    EXPECT_FLOAT_EQ(profile->speed, 2);
    EXPECT_DOUBLE_EQ(profile->distance, 10);
    // An element of the wrong kind keeps its place with a default value.
    EXPECT_EQ(profile->scores, (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(profile->nickname);
}

TEST(JsonFields, FromJsonTextRefusesMalformedTextAndWrongRoots) {
    std::string error;
    EXPECT_FALSE(FromJsonText<Profile>(R"({"coins": )", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FromJsonText<Profile>("[1, 2]", &error));
    EXPECT_NE(error.find("root"), std::string::npos) << error;
    EXPECT_EQ(FromJsonText<std::vector<int>>("[1, 2]"), (std::vector<int>{1, 2}));
}

} // namespace
} // namespace Platform
