#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

namespace Platform {
namespace {

TEST(DataFolder, SetCreatesTheFolderAndFilesLiveInIt) {
    PlatformTest::TempFolder folder;
    const auto data = folder.File("nested/data");
    std::string error;
    ASSERT_TRUE(DataFolder::Set(data, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(DataFolder::Path(), data);
    EXPECT_EQ(DataFolder::File("settings.json"), data / "settings.json");
    DataFolder::Reset();
}

TEST(DataFolder, SetRefusesAPathThatCannotBeAFolderAndKeepsThePreviousOne) {
    PlatformTest::TempFolder folder;
    ASSERT_TRUE(DataFolder::Set(folder.Path()));
    ASSERT_TRUE(WriteFileAtomically(folder.File("plain-file"), "x"));
    std::string error;
    EXPECT_FALSE(DataFolder::Set(folder.File("plain-file/data"), &error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
    EXPECT_EQ(DataFolder::Path(), folder.Path());
    DataFolder::Reset();
}

TEST(DataFolder, WithoutSetUsesThePrefPathOfTheGame) {
    PlatformTest::TempFolder folder;
    // SDL builds the pref path from XDG_DATA_HOME on Linux, so the test never touches the home folder.
    const char* previous = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> saved =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    DataFolder::Reset();

    std::filesystem::path path = DataFolder::Path();

    saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    DataFolder::Reset();
    EXPECT_EQ(path, folder.Path() / "Quorvex" / "Astronaut");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

} // namespace
} // namespace Platform
