#include "platform/json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Platform {
namespace {

TEST(JsonValue, AccessorsGiveTheFallbackForOtherKinds) {
    JsonValue text("hi");
    EXPECT_EQ(text.AsString(), "hi");
    EXPECT_EQ(text.AsInt(5), 5);
    EXPECT_FLOAT_EQ(text.AsFloat(1.5f), 1.5f);
    EXPECT_TRUE(text.AsBool(true));
    EXPECT_EQ(JsonValue(3).AsString("none"), "none");
    EXPECT_EQ(JsonValue(true).AsInt(-1), -1);
    EXPECT_FALSE(JsonValue(1).AsBool());
}

TEST(JsonValue, NumbersConvertBetweenIntegerAndFloat) {
    struct Case {
        JsonValue value;
        std::int64_t asInt;
        double asDouble;
    };
    const Case cases[] = {
        {JsonValue(7), 7, 7.0},
        {JsonValue(2.9), 2, 2.9},
        {JsonValue(-2.9), -2, -2.9},
        {JsonValue(1e300), -1, 1e300},
        {JsonValue(std::uint64_t{18446744073709551615ull}), -1, 18446744073709551615.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asDouble);
        EXPECT_TRUE(c.value.IsNumber());
        EXPECT_EQ(c.value.AsInt(-1), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.asDouble);
    }
    EXPECT_TRUE(JsonValue(7).IsInteger());
    EXPECT_FALSE(JsonValue(7.0).IsInteger());
}

TEST(JsonValue, FloatsKeepTheirShortestDecimalForm) {
    EXPECT_EQ(JsonValue(0.1f).AsDouble(), 0.1);
    EXPECT_EQ(JsonValue(0.1f).AsFloat(), 0.1f);
}

TEST(JsonValue, BuildsObjectsInInsertionOrderAndArrays) {
    JsonValue root;
    root["zeta"] = 1;
    root["alpha"]["inner"] = "x";
    root["zeta"] = 2;
    root["list"].PushBack(1);
    root["list"].PushBack("two");

    ASSERT_TRUE(root.IsObject());
    ASSERT_EQ(root.Size(), 3u);
    EXPECT_EQ(root.Members()[0].key, "zeta");
    EXPECT_EQ(root.Members()[1].key, "alpha");
    EXPECT_EQ(root.Find("zeta")->AsInt(), 2);
    EXPECT_EQ(root.Find("alpha")->Find("inner")->AsString(), "x");
    EXPECT_EQ(root.Find("missing"), nullptr);
    EXPECT_EQ(JsonValue(3).Find("zeta"), nullptr);

    const JsonValue& list = *root.Find("list");
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[1].AsString(), "two");
    EXPECT_TRUE(list[2].IsNull());
    int items = 0;
    for (const JsonValue& item : list) {
        EXPECT_FALSE(item.IsNull());
        ++items;
    }
    EXPECT_EQ(items, 2);
    EXPECT_EQ(JsonValue(5).Size(), 0u);
    EXPECT_TRUE(JsonValue(5).Items().empty());
}

} // namespace
} // namespace Platform
