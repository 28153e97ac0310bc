#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

namespace Platform {
namespace {

TEST(Json, ParsesAndDumpsKeepingMemberOrderAndNumberKinds) {
    std::string error;
    auto value =
        ParseJson(R"({"b": 1, "a": [true, null, 2.5, "s\u00e9"], "big": 18446744073709551615})", &error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(value->Members()[0].key, "b");
    EXPECT_TRUE(value->Find("b")->IsInteger());
    const JsonValue& list = *value->Find("a");
    EXPECT_TRUE(list[0].AsBool());
    EXPECT_TRUE(list[1].IsNull());
    EXPECT_DOUBLE_EQ(list[2].AsDouble(), 2.5);
    EXPECT_EQ(list[3].AsString(), "s\xC3\xA9");
    EXPECT_DOUBLE_EQ(value->Find("big")->AsDouble(), 18446744073709551615.0);

    EXPECT_EQ(DumpJson(*ParseJson(R"({"b":1,"a":[true,null,2.5]})")), R"({"b":1,"a":[true,null,2.5]})");
    EXPECT_EQ(DumpJson(*ParseJson(R"({"a":[1]})"), 2), "{\n  \"a\": [\n    1\n  ]\n}");
}

TEST(Json, MalformedTextGivesAnErrorWithItsPlace) {
    struct Case {
        std::string text;
        std::string where;
    };
    const Case cases[] = {
        {"", "line 1"},
        {"{\"a\": 1,\n \"b\": }", "line 2"},
        {"[1, 2", "line 1"},
        {"{\"a\": 1} trailing", "line 1"},
        {"nul", "line 1"},
        {"\"unterminated", "line 1"},
        {"1e999", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    EXPECT_FALSE(ParseJson("{"));
}

TEST(Json, RefusesNestingBeyondTheLimit) {
    std::string deep(kMaxJsonDepth + 1, '[');
    deep += std::string(kMaxJsonDepth + 1, ']');
    std::string error;
    EXPECT_FALSE(ParseJson(deep, &error));
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;

    std::string fits(kMaxJsonDepth, '[');
    fits += std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(fits));
}

TEST(Json, CommentsOnlyWhenAllowed) {
    const std::string text = "{\n  // speed in m/s\n  \"speed\": 4 /* tuned */\n}";
    EXPECT_FALSE(ParseJson(text));
    auto value = ParseJson(text, nullptr, true);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Find("speed")->AsInt(), 4);
}

TEST(Json, LoadJsonFileAllowsCommentsInJsoncFilesOnly) {
    PlatformTest::TempFolder folder;
    const std::string text = "// tuning\n{\"speed\": 4}\n";
    ASSERT_TRUE(WriteFileAtomically(folder.File("tuning.jsonc"), text));
    ASSERT_TRUE(WriteFileAtomically(folder.File("tuning.json"), text));

    std::string error;
    auto value = LoadJsonFile(folder.File("tuning.jsonc"), &error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(value->Find("speed")->AsInt(), 4);

    EXPECT_FALSE(LoadJsonFile(folder.File("tuning.json"), &error));
    EXPECT_NE(error.find("tuning.json"), std::string::npos) << error;

    EXPECT_FALSE(LoadJsonFile(folder.File("missing.json"), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfFailing) {
    std::string dumped = DumpJson(JsonValue(std::string("a\xFF"
                                                        "b")));
    EXPECT_EQ(dumped, "\"a\xEF\xBF\xBD"
                      "b\"");
    EXPECT_TRUE(ParseJson(dumped));
}

} // namespace
} // namespace Platform
