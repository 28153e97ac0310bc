/*
 * Checks the order in which the asset folder is looked for: a named environment variable, then the
 * share folder beside the executable's bin folder, then the source tree. A temporary folder holds
 * one filled install, one install with an empty share folder and one source tree. Each table row
 * sets the variable for its own scope, asks for the location and compares it with the expected
 * path, where an empty path means nothing was found.
 */
#include "platform/storage/AssetFolder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using Platform::AssetFolder;

namespace {

/// Sets or clears ASTRONAUT_ASSETS for one scope and puts back what was there.
class AssetsVariable {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not stay valid after setenv or unsetenv.
    explicit AssetsVariable(const char* value) {
        if (const char* old = std::getenv(kName)) {
            previous = old;
        }
        if (value != nullptr) {
            setenv(kName, value, 1);
        } else {
            unsetenv(kName);
        }
    }
    ~AssetsVariable() {
        // An empty optional means the variable was not set at all, which is kept apart from a
        // variable set to an empty string.
        if (previous) {
            setenv(kName, previous->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }
    // A copy would restore the variable a second time, possibly after another scope had changed
    // it.
    AssetsVariable(const AssetsVariable&) = delete;
    AssetsVariable& operator=(const AssetsVariable&) = delete;

private:
    static constexpr const char* kName = "ASTRONAUT_ASSETS";
    std::optional<std::string> previous;
};

} // namespace

TEST(AssetFolder, FindsAnInstalledGamesAssetsThenTheSourceTreesThenNone) {
    PlatformTest::TempFolder folder;
    const std::filesystem::path installed = folder.File("usr");
    std::filesystem::create_directories(installed / "bin");
    std::filesystem::create_directories(installed / "share/astronaut/sprites");
    const std::filesystem::path bare = folder.File("bare");
    std::filesystem::create_directories(bare / "bin");
    std::filesystem::create_directories(bare / "share/astronaut"); // there, but holding nothing
    const std::filesystem::path source = folder.File("src/assets");
    std::filesystem::create_directories(source / "tuning");
    // This folder is not created, yet it is the expected answer below, so the variable is taken at
    // its word without a look at the disk.
    const std::filesystem::path named = folder.File("named");
    struct Case {
        const char* name;
        const char* variable;
        std::filesystem::path executable;
        std::filesystem::path sourceAssets;
        std::filesystem::path found;
    };
    // The executables are not created either: only their paths count. For usr/bin/astronaut the
    // candidate is usr/share/astronaut, one level above bin. A null variable means unset.
    const Case cases[] = {
        {"installed, the source tree there too", nullptr, installed / "bin/astronaut", source,
         installed / "share/astronaut"},
        {"installed, the source tree gone", nullptr, installed / "bin/astronaut", folder.File("gone"),
         installed / "share/astronaut"},
        {"run from a build folder", nullptr, folder.File("build/src/app/astronaut"), source, source},
        {"an empty share folder", nullptr, bare / "bin/astronaut", source, source},
        {"no executable path", nullptr, {}, source, source},
        {"nothing anywhere", nullptr, bare / "bin/astronaut", folder.File("gone"), {}},
        {"the variable over everything", named.c_str(), installed / "bin/astronaut", source, named},
        {"an empty variable counts as unset", "", installed / "bin/astronaut", source,
         installed / "share/astronaut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop, so the previous value is back before the next row
        // starts.
        AssetsVariable variable(c.variable);
        EXPECT_EQ(AssetFolder::Locate(c.executable, c.sourceAssets), c.found);
    }
}
