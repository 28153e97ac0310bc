/*
 * Checks where the game's data folder lies: a folder set by the caller, one named by an
 * environment variable, or the default from SDL. The choice is held in static state shared by the
 * tests, so each of them calls Reset when it is done. Reset is also what lets a changed
 * environment take effect on the next lookup.
 */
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
    // Neither level exists yet, so Set has to create the parent folder as well.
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
    // A regular file cannot have children, so the path tried below can never become a folder,
    // whatever the permissions are.
    ASSERT_TRUE(WriteFileAtomically(folder.File("plain-file"), "x"));
    std::string error;
    EXPECT_FALSE(DataFolder::Set(folder.File("plain-file/data"), &error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
    // The failed call must not replace the folder that was set before it.
    EXPECT_EQ(DataFolder::Path(), folder.Path());
    DataFolder::Reset();
}

/// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer from
    // getenv. The name is kept as a pointer and must outlive the object.
    ScopedEnvironment(const char* name, const char* value) : variable(name) {
        if (const char* previous = std::getenv(name)) {
            saved = previous;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { saved ? ::setenv(variable, saved->c_str(), 1) : ::unsetenv(variable); }

private:
    const char* variable;
    std::optional<std::string> saved;
};

TEST(DataFolder, WithoutSetUsesTheNamedFolderElseThePrefPathOfTheGame) {
    PlatformTest::TempFolder folder;
    // SDL builds the pref path from XDG_DATA_HOME on Linux, so the test never touches the home folder.
    ScopedEnvironment xdg("XDG_DATA_HOME", folder.Path().c_str());
    {
        ScopedEnvironment named(DataFolder::kEnvironmentVariable, nullptr);
        // Follows the change to the variable, so that Path chooses anew under the new environment
        // instead of giving an earlier answer.
        DataFolder::Reset();
        const std::filesystem::path path = DataFolder::Path();
        EXPECT_EQ(path, folder.Path() / "Quorvex" / "Astronaut");
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    {
        const std::filesystem::path chosen = folder.Path() / "chosen" / "here";
        ScopedEnvironment named(DataFolder::kEnvironmentVariable, chosen.c_str());
        DataFolder::Reset();
        EXPECT_EQ(DataFolder::Path(), chosen);
        EXPECT_TRUE(std::filesystem::is_directory(chosen)) << "made on first use";
    }
    // Drops the chosen path, which lies inside the temporary folder, before that folder goes away
    // at the end of the test.
    DataFolder::Reset();
}

} // namespace
} // namespace Platform
