/*
 * Checks the JSON helper that wraps a backend array under an "Items" key, reads such text into a
 * list of typed entries, writes it back, and converts a nullable int to and from text. Most checks
 * compare exact text or read a written value back. Where failure handling matters, a LogCapture
 * sends the process-wide log to a temporary file, and the test compares both the returned value
 * and the logged lines, because an empty result alone does not tell bad input from a valid empty
 * answer.
 */
#include "backend/JsonHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/SkinBackInfo.h"
#include "backend/User.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {
namespace {

/// The lines the log writes while the object lives, from a file of the test's own.
class LogCapture {
public:
    explicit LogCapture(std::filesystem::path file) : path(std::move(file)) {
        Platform::Log::SetEnabled(true); // a run controller of an earlier test may have switched it off
        Platform::Log::SetEcho(false);
        // Uses the member, since the parameter has already been moved from.
        opened = Platform::Log::OpenFile(path);
    }
    // The tests declare the capture after its TempFolder, so it is destroyed first and the log
    // file is closed while the folder object still lives.
    ~LogCapture() {
        Platform::Log::CloseFile();
        Platform::Log::SetEcho(true);
    }
    // A copy's destructor would close the log a second time, while the first object still relies
    // on it.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Assert this before trusting Text(): a file that cannot be read gives "", which looks the
    // same as a run that logged nothing.
    bool Opened() const { return opened; }
    std::string Text() const { return Platform::ReadTextFile(path).value_or(""); }

private:
    std::filesystem::path path;
    bool opened = false;
};

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Moves on by one character after each match, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Starts at the bracket that ends the line's prefix, so whatever the log puts before it is not
// compared; the newline pins the end of the message.
constexpr const char* kNullableIntError = "] ERROR JSON parsing error: Expected nullable integer.\n";

TEST(JsonHelper, FixJsonWrapsTheBackendsArrayAsItems) {
    EXPECT_EQ(JsonHelper::FixJson("[]"), R"({"Items":[]})");
    EXPECT_EQ(JsonHelper::FixJson(R"([{"id":1}])"), R"({"Items":[{"id":1}]})");

    std::optional<Platform::JsonValue> wrapped = Platform::ParseJson(JsonHelper::FixJson("[]"));
    ASSERT_TRUE(wrapped);
    // Must be an ASSERT, as the next lines dereference the result of Find.
    ASSERT_NE(wrapped->Find("Items"), nullptr);
    EXPECT_TRUE(wrapped->Find("Items")->IsArray());
    EXPECT_EQ(wrapped->Find("Items")->Size(), 0u);
}

TEST(JsonHelper, AnEmptyListReadsAsNoEntries) {
    EXPECT_TRUE(JsonHelper::FromJson<User>(JsonHelper::FixJson("[]")).empty());
    EXPECT_TRUE(JsonHelper::FromJson<User>(JsonHelper::FixJson(" [ ] ")).empty());
}

TEST(JsonHelper, AListKeepsTheBackendsOrderAndEveryField) {
    // The second entry is a string instead of an object, and the third leaves out some fields and
    // carries a key that User does not have.
    const std::string board = R"([
        {"id": 7, "username": "Nova", "globalRank": 1, "metersHighScore": 2500.5, "countryChangedAt": null},
        "not a player",
        {"id": 9, "username": "Vega", "globalRank": 2, "unknown": [1, 2, 3]}
    ])";
    std::vector<User> users = JsonHelper::FromJson<User>(JsonHelper::FixJson(board));
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].id, 7);
    EXPECT_EQ(users[0].username, "Nova");
    // 2500.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(users[0].metersHighScore, 2500.5f);
    EXPECT_EQ(users[0].countryChangedAt, "");
    EXPECT_EQ(users[1], User{}) << "an entry of the wrong kind keeps its place";
    EXPECT_EQ(users[2].id, 9);
    EXPECT_EQ(users[2].globalRank, 2);
}

// Text that fails to parse is logged, while valid JSON without a list under "Items" reads as empty
// with no list error. Even a proper array counts as the second kind when it has not gone through
// FixJson.
TEST(JsonHelper, TextThatHoldsNoListReadsAsNoEntriesAndSaysSo) {
    struct Case {
        const char* what;
        std::string text;
        bool logged;
    };
    const Case cases[] = {
        {"not JSON", JsonHelper::FixJson("<html>502 Bad Gateway</html>"), true},
        {"an error body", JsonHelper::FixJson(R"({"error":"e100"})"), false},
        {"no Items", "{}", false},
        {"a bare array", "[]", false},
        {"empty text", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and log for each case, so that a line logged by one case cannot satisfy the
        // check of the next.
        PlatformTest::TempFolder folder;
        LogCapture log(folder.File("log.txt"));
        ASSERT_TRUE(log.Opened());
        EXPECT_TRUE(JsonHelper::FromJson<SkinResponse>(c.text).empty());
        EXPECT_EQ(log.Text().find("] ERROR JSON parsing error: Expected a list.\n") != std::string::npos,
                  c.logged)
            << log.Text();
    }
}

TEST(JsonHelper, ToJsonWritesTheWrappedFormThatFromJsonReads) {
    // The three flags alternate within each entry, so swapping two neighbouring ones would change
    // the text.
    const std::vector<SkinResponse> skins = {{12, "Comet", "A tail of fire", 200, true, false, true},
                                             {13, "Nebula", "", 0, false, true, false}};
    const std::string line = JsonHelper::ToJson(skins);
    EXPECT_EQ(line,
              R"({"Items":[{"skinId":12,"name":"Comet","description":"A tail of fire","price":200,)"
              R"("isPromo":true,"hasBeenUnlocked":false,"isHidden":true},{"skinId":13,"name":"Nebula",)"
              R"("description":"","price":0,"isPromo":false,"hasBeenUnlocked":true,"isHidden":false}]})");
    EXPECT_EQ(JsonHelper::FromJson<SkinResponse>(line), skins);

    const std::string pretty = JsonHelper::ToJson(skins, true);
    // Only the opening lines are compared, which fixes the four-space indent; the round trip below
    // covers the rest.
    EXPECT_NE(pretty.find("{\n    \"Items\": [\n        {\n            \"skinId\": 12,"), std::string::npos)
        << pretty;
    EXPECT_EQ(JsonHelper::FromJson<SkinResponse>(pretty), skins);
    EXPECT_EQ(JsonHelper::ToJson(skins, false), line);

    EXPECT_EQ(JsonHelper::ToJson(std::vector<SkinResponse>{}), R"({"Items":[]})");
}

TEST(JsonHelper, NullableIntToJsonGivesTheNumberOrNull) {
    struct Case {
        std::optional<int> value;
        const char* text;
    };
    // 0 must stay apart from no value: it is written "0", never "null". The two limits show that
    // the whole int range survives.
    const Case cases[] = {{12, "12"},
                          {-7, "-7"},
                          {0, "0"},
                          {INT_MAX, "2147483647"},
                          {INT_MIN, "-2147483648"},
                          {std::nullopt, "null"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonHelper::NullableIntToJson(c.value), c.text);
        EXPECT_EQ(JsonHelper::JsonToNullableInt(JsonHelper::NullableIntToJson(c.value)), c.value);
    }
    // Compares characters; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(JsonHelper::JsonNull, "null");
}

TEST(JsonHelper, JsonToNullableIntReadsA32BitIntegerAndLogsAnythingElse) {
    struct Case {
        const char* text;
        std::optional<int> value;
        bool logged;
    };
    // Space around the number or null is accepted. 2147483648 is INT_MAX + 1 and must be refused,
    // not wrapped to a negative number. Both null and a failure give nullopt, so only the log
    // tells them apart.
    const Case cases[] = {
        {"12", 12, false},
        {"-12", -12, false},
        {"2147483647", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        {" 12\n", 12, false},
        {"null", std::nullopt, false},
        {" null ", std::nullopt, false},
        {"12a", std::nullopt, true},
        {"a12", std::nullopt, true},
        {"1.5", std::nullopt, true},
        {"2147483648", std::nullopt, true},
        {"-2147483649", std::nullopt, true},
        {"99999999999", std::nullopt, true},
        {"1 2", std::nullopt, true},
        {"Null", std::nullopt, true},
        {"", std::nullopt, true},
        {"   ", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        PlatformTest::TempFolder folder;
        LogCapture log(folder.File("log.txt"));
        ASSERT_TRUE(log.Opened());
        EXPECT_EQ(JsonHelper::JsonToNullableInt(c.text), c.value);
        const std::string text = log.Text();
        EXPECT_EQ(text.find(kNullableIntError) != std::string::npos, c.logged) << text;
        // Together with the full message above, this shows that a failure is reported once and not
        // again by a lower layer.
        EXPECT_EQ(Occurrences(text, "JSON parsing error"), c.logged ? 1 : 0) << text;
    }
}

} // namespace
} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
