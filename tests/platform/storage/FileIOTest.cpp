/*
 * Exercises atomic writing, bounded reading, integrity headers and the clearing of leftover
 * temporary files. The tests that touch the disk each build their own TempFolder, write through
 * WriteFileAtomically and read back through ReadTextFile; several also count the folder's entries
 * to catch a stray temporary file. SimulateFullDiskAfter sets a limit that outlasts the call, so
 * the tests that use it hold a guard object that clears it. Failures are judged by the returned
 * value, the path in the error text and the system's error number.
 */
#include "platform/storage/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/EndedProcess.h"
#include "support/TempFolder.h"

namespace Platform {
namespace {

// Counts direct entries only, without going into subfolders, so a folder with one file and one
// forgotten temporary file gives 2.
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
    // The explicit length 15 keeps the zero byte after "short"; without it the string would end
    // after 5 bytes. The content is also shorter than the first version, so a tail left over from
    // that one would show.
    const std::string bytes("short\0binary\n\r\n", 15);
    ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;

    std::optional<std::string> read = ReadTextFile(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // Empty content has to give an existing empty file, which reads as an empty string and not as
    // nullopt.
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
    // The one entry is "blocked" itself; a temporary file left beside it after the failed rename
    // would make 2.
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

    // The new text has 26 bytes, so the cuts run from 0 to 25 and each leaves at least one byte
    // unwritten. A limit of exactly 26, set after the loop, is enough.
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
    // The joined text is 39 bytes, more than the last limit of 26, so this write succeeds only if
    // nullopt really lifts the limit.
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

TEST(FileIO, ReadTakesOnlyRegularFilesOfBoundedSize) {
    PlatformTest::TempFolder folder;
    const auto regular = folder.File("save");
    ASSERT_TRUE(WriteFileAtomically(regular, "0123456789"));
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0) << std::strerror(errno);
    std::filesystem::create_symlink(regular, folder.File("link-to-save"));
    std::filesystem::create_symlink(folder.File("fifo"), folder.File("link-to-fifo"));
    std::filesystem::create_symlink("/dev/zero", folder.File("link-to-zero"));
    std::filesystem::create_directory(folder.File("folder"));
    {
        // Hundreds of megabytes that take no disk: a sparse file.
        std::ofstream big(folder.File("big"));
    }
    // 300u << 20 is 314,572,800 bytes, which has to stay above kMaxReadBytes for the "big" case to
    // fail. The inner scope has closed the stream before the file is resized.
    std::filesystem::resize_file(folder.File("big"), 300u << 20);

    struct Case {
        const char* name;
        std::size_t limit;
        std::optional<std::string> read;
    };
    // The limit is inclusive: the 10 bytes of "save" pass with 10 and fail with 9, where no
    // shortened text is returned. Links are judged by what they lead to, so the link to a regular
    // file reads and the one to a FIFO does not.
    const Case cases[] = {
        {"save", 10, "0123456789"},
        {"save", 9, std::nullopt},
        {"link-to-save", 10, "0123456789"},
        // A FIFO blocks the opening reader until a writer comes; a device never ends.
        {"fifo", kMaxReadBytes, std::nullopt},
        {"link-to-fifo", kMaxReadBytes, std::nullopt},
        {"link-to-zero", kMaxReadBytes, std::nullopt},
        {"folder", kMaxReadBytes, std::nullopt},
        {"big", kMaxReadBytes, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.limit));
        std::string error;
        EXPECT_EQ(ReadTextFile(folder.File(c.name), &error, c.limit), c.read);
        if (!c.read) {
            // The error names the path that was asked for, which for a link is the link's own
            // name.
            EXPECT_NE(error.find(c.name), std::string::npos) << error;
        }
    }
    EXPECT_FALSE(ReadTextFile("/dev/zero"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.File("fifo"))) << "left as it was";
}

TEST(FileIO, WriteFailuresGiveTheSystemsErrorNumber) {
    struct HookOff {
        ~HookOff() { SimulateFullDiskAfter(std::nullopt); }
    } hookOff;
    PlatformTest::TempFolder folder;
    int code = 0;
    EXPECT_FALSE(WriteFileAtomically(folder.File("missing/save"), "x", nullptr, &code));
    EXPECT_EQ(code, ENOENT);
    SimulateFullDiskAfter(0);
    code = 0;
    EXPECT_FALSE(WriteFileAtomically(folder.File("save"), "x", nullptr, &code));
    EXPECT_EQ(code, ENOSPC);
    SimulateFullDiskAfter(std::nullopt);
    // Starts from a value that no case expects, so the 0 afterwards shows that a successful write
    // sets the code too.
    code = -1;
    EXPECT_TRUE(WriteFileAtomically(folder.File("save"), "x", nullptr, &code));
    EXPECT_EQ(code, 0);
}

TEST(FileIO, TheIntegrityHeaderTellsAWholeBodyFromADamagedOne) {
    // The literal is split because a hex escape takes in every hex digit that follows it: \x61
    // directly followed by the letter a would be read as one longer escape. The same goes for the
    // letter b.
    const std::string body("\xa2\x61"
                           "a\x01\x61"
                           "b\x02",
                           7);
    const std::string sealed = AddIntegrityHeader(body);
    ASSERT_GT(sealed.size(), body.size());
    // A string_view owns no bytes, so it is compared only after calls whose argument, sealed or
    // body, is still alive. The calls on temporary strings below leave it unread.
    std::string_view read;
    EXPECT_EQ(CheckIntegrity(sealed, &read), Integrity::Intact);
    EXPECT_EQ(read, body);

    // Every single flipped bit and every cut is found, in the header and in the body.
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        SCOPED_TRACE(at);
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = sealed;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            EXPECT_NE(CheckIntegrity(flipped, &read), Integrity::Intact);
        }
        EXPECT_NE(CheckIntegrity(sealed.substr(0, at), &read), Integrity::Intact);
    }
    EXPECT_EQ(CheckIntegrity(sealed + "x", &read), Integrity::Damaged);

    // Content written before the header existed: a CBOR map starts with 0xA0-0xBF, which no
    // header does.
    EXPECT_EQ(CheckIntegrity(body, &read), Integrity::NoHeader);
    EXPECT_EQ(read, body);
    EXPECT_EQ(CheckIntegrity("", &read), Integrity::NoHeader);
    for (int head = 0xA0; head <= 0xBF; ++head) {
        // The cast matters where plain char is signed: a byte of 0x80 or more would be negative
        // there and would differ from every head whatever its bits.
        EXPECT_NE(static_cast<unsigned char>(sealed[0]), head);
    }
}

TEST(FileIO, TemporaryFilesOfEndedWritersAreRemoved) {
    PlatformTest::TempFolder folder;
    const std::string ended = std::to_string(PlatformTest::EndedProcessId());
    // The parent process stands in for a writer that is still running.
    const std::string running = std::to_string(::getppid());
    // Only "save.tmp-", an ended process id and a number together mark an interrupted write of
    // "save". The other names miss that in one point each: no suffix, a running writer, no process
    // id, another target or another suffix.
    const std::vector<std::string> written = {"save",
                                              "save.tmp-" + ended + "-0",
                                              "save.tmp-" + ended + "-17",
                                              "save.tmp-" + running + "-0",
                                              "save.tmp-notes",
                                              "other.tmp-" + ended + "-0",
                                              "save.bak"};
    for (const std::string& name : written) {
        ASSERT_TRUE(WriteFileAtomically(folder.File(name), "x"));
    }
    // Its name fits the pattern but it is a folder, so it has to stay. Of the eight entries two
    // are removed and six are kept.
    std::filesystem::create_directory(folder.File("save.tmp-" + ended + "-5"));

    EXPECT_EQ(RemoveInterruptedWrites(folder.File("save")), 2);
    const std::vector<std::string> kept = {"save",           "save.tmp-" + running + "-0",
                                           "save.tmp-notes", "other.tmp-" + ended + "-0",
                                           "save.bak",       "save.tmp-" + ended + "-5"};
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name << " is not an ended writer's";
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("save.tmp-" + ended + "-0")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("save.tmp-" + ended + "-17")));
    EXPECT_EQ(RemoveInterruptedWrites(folder.File("missing/save")), 0);
}

} // namespace
} // namespace Platform
