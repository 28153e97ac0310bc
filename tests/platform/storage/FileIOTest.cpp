#include "platform/storage/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace Platform {
namespace {

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(FileIO, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    PlatformTest::TempFolder folder;
    const auto path = folder.File("save.json");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "a much longer first version", &error)) << error;
    const std::string bytes("short\0binary\n\r\n", 15);
    ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;

    std::optional<std::string> read = ReadTextFile(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadTextFile(path), std::string());
}

TEST(FileIO, FailedWriteKeepsTheTargetAndNamesIt) {
    PlatformTest::TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder.File("missing/save.json"), "x", &error));
    EXPECT_NE(error.find("missing/save.json"), std::string::npos) << error;

    // A folder in the way of the rename: the write fails and nothing else changes.
    const auto blocked = folder.File("blocked");
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileAtomically(blocked, "x", &error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(FileIO, WriteCutShortByAFullDiskKeepsTheOldFile) {
    // Turns the hook off again even when an assertion ends the test early.
    struct HookOff {
        ~HookOff() { SimulateFullDiskAfter(std::nullopt); }
    } hookOff;
    PlatformTest::TempFolder folder;
    const auto path = folder.File("save.json");
    const std::string before = "{\"coins\": 12}";
    const std::string after = "{\"coins\": 345, \"level\": 6}";
    ASSERT_TRUE(WriteFileAtomically(path, before));

    for (std::size_t cut = 0; cut < after.size(); ++cut) {
        SCOPED_TRACE(cut);
        SimulateFullDiskAfter(cut);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, after, &error));
        EXPECT_NE(error.find("save.json"), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
        EXPECT_EQ(ReadTextFile(path), before);
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    }

    SimulateFullDiskAfter(after.size());
    ASSERT_TRUE(WriteFileAtomically(path, after));
    EXPECT_EQ(ReadTextFile(path), after);

    SimulateFullDiskAfter(std::nullopt);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, before + after, &error)) << error;
    EXPECT_EQ(ReadTextFile(path), before + after);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(FileIO, ReadOfAMissingFileNamesIt) {
    PlatformTest::TempFolder folder;
    std::string error;
    EXPECT_FALSE(ReadTextFile(folder.File("absent.txt"), &error));
    EXPECT_NE(error.find("absent.txt"), std::string::npos) << error;
    EXPECT_FALSE(ReadTextFile(folder.Path(), &error));
}

} // namespace
} // namespace Platform
