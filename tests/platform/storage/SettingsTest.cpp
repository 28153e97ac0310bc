/*
 * Drives the settings store through files it cannot use and through the remains of an interrupted
 * save. Settings is reached through static calls, so each case first creates its own
 * SettingsFolder and only then asks for Settings::Path(). The usual path is to plant a file, read
 * a section, store one with SetSection, and then call Reload and read again to see what a new
 * start would find.
 */
#include "platform/storage/Settings.h"

#include "platform/json/Json.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "support/EndedProcess.h"
#include "support/SettingsFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace Platform {
namespace {

using PlatformTest::SettingsFolder;

JsonValue Window(int width) {
    JsonValue window = JsonValue::MakeObject();
    window["width"] = width;
    return window;
}

TEST(Settings, ABrokenFileIsKeptAsideBeforeItIsRewritten) {
    // The four ways to be unusable: JSON cut off in the middle, valid JSON that is an array, valid
    // JSON that is a string, and bytes that are not valid UTF-8. An object at the top is required,
    // not just text that parses.
    const std::string cases[] = {"{\"window\": {\"width\": 1280", "[1, 2]", "\"just text\"", "\xff\xfe{}"};
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        SettingsFolder f;
        ASSERT_TRUE(WriteFileAtomically(Settings::Path(), content));
        EXPECT_TRUE(Settings::Section("window").Members().empty()) << "defaults";
        EXPECT_TRUE(f.KeptAside().empty()) << "reading alone moves nothing";
        EXPECT_EQ(ReadTextFile(Settings::Path()), content);

        Settings::SetSection("window", Window(1600));
        const std::vector<std::filesystem::path> aside = f.KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadTextFile(aside[0]), content) << "kept whole";
        // By now the file holds what the first SetSection stored, so a second save has nothing
        // left to keep aside.
        Settings::SetSection("audio", JsonValue::MakeObject());
        EXPECT_EQ(f.KeptAside().size(), 1u) << "kept aside once";

        Settings::Reload();
        const JsonValue window = Settings::Section("window");
        // Find gives a pointer into the value it searches, so the section is held in a named local
        // that outlives the checks below.
        const JsonValue* width = window.Find("width");
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->AsInt(), 1600);
    }
}

TEST(Settings, AFifoOrAHugeFileIsNotReadAndIsKeptAside) {
    struct Case {
        const char* what;
        bool fifo;
    };
    for (const Case c : {Case{"fifo", true}, Case{"huge", false}}) {
        SCOPED_TRACE(c.what);
        SettingsFolder f;
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(Settings::Path().c_str(), 0600), 0) << std::strerror(errno);
        } else {
            ASSERT_TRUE(WriteFileAtomically(Settings::Path(), "{}"));
            // 400u << 20 is 419,430,400 bytes. The file still begins with "{}", so its size is
            // what rules it out.
            std::filesystem::resize_file(Settings::Path(), 400u << 20);
        }
        // Neither blocks the start nor fills the memory.
        EXPECT_TRUE(Settings::Section("window").Members().empty());
        Settings::SetSection("window", Window(800));
        const std::vector<std::filesystem::path> aside = f.KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        // The FIFO itself is moved aside, not a regular file made from it.
        EXPECT_EQ(std::filesystem::is_fifo(aside[0]), c.fifo);
        Settings::Reload();
        const JsonValue window = Settings::Section("window");
        const JsonValue* width = window.Find("width");
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->AsInt(), 800);
    }
}

TEST(Settings, TemporaryFilesOfAnInterruptedSaveAreRemovedAtTheNextStart) {
    SettingsFolder f;
    Settings::SetSection("window", Window(1024));
    // The name follows the pattern for temporary files: target name, ".tmp-", process id, number.
    // Because that process has ended, nobody can still be writing the file.
    const auto left =
        f.folder.File("settings.json.tmp-" + std::to_string(PlatformTest::EndedProcessId()) + "-0");
    ASSERT_TRUE(WriteFileAtomically(left, "{\"window\": {\"wi"));
    Settings::Reload();
    const JsonValue window = Settings::Section("window");
    const JsonValue* width = window.Find("width");
    ASSERT_NE(width, nullptr);
    // The half-written text does not replace the finished save: 1024 still comes from
    // settings.json.
    EXPECT_EQ(width->AsInt(), 1024);
    EXPECT_FALSE(std::filesystem::exists(left));
}

} // namespace
} // namespace Platform
