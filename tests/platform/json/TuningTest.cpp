#include "platform/json/Json.h"
#include "platform/json/Tuning.h"
#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Flame {
    float length = 0.5f;
    bool flicker = true;
};
PLATFORM_JSON_FIELDS(Flame, length, flicker)

struct Jetpack {
    float moveSpeed = 4;
    int pushes = 2;
    std::string skin = "white";
    Flame flame;
};
PLATFORM_JSON_FIELDS(Jetpack, moveSpeed, pushes, skin, flame)

std::filesystem::path WriteTuning(const PlatformTest::TempFolder& folder, const char* name, const char* text) {
    const std::filesystem::path path = folder.File(name);
    EXPECT_TRUE(Platform::WriteFileAtomically(path, text));
    return path;
}

} // namespace

TEST(Tuning, ReadsACommentedFileIntoTheRecord) {
    PlatformTest::TempFolder folder;
    const auto path = WriteTuning(folder, "jetpack.jsonc", R"({
        // how hard the jetpack pushes up
        "moveSpeed": 6.5,
        "flame": { "length": 1.25 } /* the rest keeps its defaults */
    })");
    Jetpack jetpack;
    EXPECT_TRUE(Platform::LoadTuning(path, jetpack).empty());
    EXPECT_FLOAT_EQ(jetpack.moveSpeed, 6.5f);
    EXPECT_FLOAT_EQ(jetpack.flame.length, 1.25f);
    EXPECT_TRUE(jetpack.flame.flicker);
    EXPECT_EQ(jetpack.pushes, 2);
}

TEST(Tuning, NamesEveryBadValueAndKeepsItsDefault) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"moveSped": 6})", "jetpack.jsonc: unknown value \"moveSped\""},
        {R"({"moveSpeed": "fast"})", "jetpack.jsonc: moveSpeed must be a number"},
        {R"({"flame": {"length": true}})", "jetpack.jsonc: flame.length must be a number"},
        {R"({"flame": 3})", "jetpack.jsonc: flame must be an object"},
        {R"({"skin": 3})", "jetpack.jsonc: skin must be a text"},
        {R"({"moveSpeed": 6,)", "parse error"},
        {R"([1, 2])", "jetpack.jsonc: the root must be an object"},
    };
    PlatformTest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Jetpack jetpack;
        const std::vector<std::string> problems =
            Platform::LoadTuning(WriteTuning(folder, "jetpack.jsonc", c.text), jetpack);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_FLOAT_EQ(jetpack.moveSpeed, 4) << "the default stays";
        EXPECT_FLOAT_EQ(jetpack.flame.length, 0.5f);
    }
}

TEST(Tuning, AMissingFileIsReportedByName) {
    PlatformTest::TempFolder folder;
    Jetpack jetpack;
    const auto problems = Platform::LoadTuning(folder.File("nothing.jsonc"), jetpack);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("nothing.jsonc"), std::string::npos) << problems[0];
}
