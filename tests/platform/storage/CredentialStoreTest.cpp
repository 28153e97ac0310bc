/*
 * Checks how a secret key is made once and found again, in a private key file or in the desktop's
 * Secret Service. The key file tests cover permissions, unsuitable files and simultaneous
 * creation; others follow the combined lookup, which falls back to the file when no session bus is
 * set. Environment variables and the umask belong to the whole process, so scope guards change
 * them and put them back. The keyring tests at the end need a live session bus, and use names that
 * carry the process id.
 */
#include "platform/storage/CredentialStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Platform::CredentialStore;
using Platform::SecretKey;
using PlatformTest::TempFolder;

constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";

/// Sets (or, with nullopt, unsets) an environment variable for the scope.
class ScopedEnvironment {
public:
    // Keeps the name as a bare pointer, so the text must outlive the object; the tests pass a
    // constant.
    ScopedEnvironment(const char* variableName, std::optional<std::string> value) : name(variableName) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        // Comes after the old value has been copied, or there would be nothing to restore.
        Apply(value);
    }
    // An empty optional makes Apply unset the variable, so one that did not exist before is gone
    // again.
    ~ScopedEnvironment() { Apply(previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    const char* name;
    std::optional<std::string> previous;
};

// Sets the file creation mask for a scope. umask returns the mask it replaces, so one call both
// sets the new value and saves the old one for the destructor.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous;
};

// Uses lstat so that a symbolic link is judged itself and not its target. The mask 07777 drops the
// file type bits and keeps the permissions with the setuid, setgid and sticky bits.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Gives an empty string when the file cannot be opened, so a comparison with a key's bytes then
// fails.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AsBytes(const SecretKey& key) {
    return std::string(key.begin(), key.end());
}

// The stream creates the file under whatever umask is in force, so chmod afterwards sets the exact
// mode. A failed ASSERT leaves only this helper, not the calling test.
void WritePrivateFile(const std::filesystem::path& path, const std::string& bytes, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST(CredentialStore, KeyFileIsCreatedPrivateEvenUnderAnOpenUmask) {
    TempFolder folder;
    const auto file = folder.File("save-tokens.key");
    std::optional<SecretKey> key;
    std::string error;
    {
        // With a mask of 0 nothing is taken away from the requested mode, so 0600 can only come
        // from the key file code itself.
        ScopedUmask open(0);
        key = CredentialStore::LoadOrCreateInKeyFile(file, &error);
    }
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(Contents(file), AsBytes(*key));
    EXPECT_NE(*key, SecretKey{});
}

TEST(CredentialStore, KeyFileGivesTheSameKeyOnTheNextCall) {
    TempFolder folder;
    const auto file = folder.File("save-tokens.key");
    std::string error;
    const auto first = CredentialStore::LoadOrCreateInKeyFile(file, &error);
    ASSERT_TRUE(first) << error;
    const auto second = CredentialStore::LoadOrCreateInKeyFile(file, &error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*first, *second);
    // Only the key file is left behind, no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(CredentialStore, KeyFileReadsAnExistingKey) {
    TempFolder folder;
    const auto file = folder.File("save-tokens.key");
    // The key is written by the test, so the store has to return these bytes instead of making new
    // ones. value() throws if no key could be made, which fails the test.
    const SecretKey written = Platform::NewSecretKey().value();
    WritePrivateFile(file, AsBytes(written));
    std::string error;
    // Compares an optional with a plain key, so an empty result counts as a mismatch too.
    EXPECT_EQ(CredentialStore::LoadOrCreateInKeyFile(file, &error), written) << error;
}

TEST(CredentialStore, KeyFileThatIsNotSafeIsRefusedAndKept) {
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas in the table capture nothing;
        // everything they need comes in as arguments.
        void (*make)(const std::filesystem::path& file, const std::filesystem::path& folder);
    };
    const Case cases[] = {
        {"readable by others",
         [](const auto& file, const auto&) { WritePrivateFile(file, std::string(32, 'k'), 0644); }},
        {"readable by the group",
         [](const auto& file, const auto&) { WritePrivateFile(file, std::string(32, 'k'), 0640); }},
        {"symbolic link to a good key",
         [](const auto& file, const auto& folder) {
             WritePrivateFile(folder / "elsewhere", std::string(32, 'k'));
             std::filesystem::create_symlink(folder / "elsewhere", file);
         }},
        {"dangling symbolic link",
         [](const auto& file, const auto& folder) {
             std::filesystem::create_symlink(folder / "nowhere", file);
         }},
        {"directory", [](const auto& file, const auto&) { std::filesystem::create_directory(file); }},
        {"fifo", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"empty (a write cut short)", [](const auto& file, const auto&) { WritePrivateFile(file, ""); }},
        {"one byte short",
         [](const auto& file, const auto&) { WritePrivateFile(file, std::string(31, 'k')); }},
        {"one byte long",
         [](const auto& file, const auto&) { WritePrivateFile(file, std::string(33, 'k')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.File("save-tokens.key");
        c.make(file, folder.Path());
        // Does not follow links, so a dangling link is still seen as a link and not as a missing
        // file.
        const auto before = std::filesystem::symlink_status(file);
        // Only regular files are read. Opening a fifo for reading would wait for a writer, and a
        // link or a directory has no contents of its own to compare.
        const std::string contentsBefore = std::filesystem::is_regular_file(before) ? Contents(file) : "";

        std::string error;
        // For the fifo the call must also return: if the store opened it and waited for a writer,
        // the test would hang here.
        EXPECT_EQ(CredentialStore::LoadOrCreateInKeyFile(file, &error), std::nullopt);
        // The message must name the refused path, so that a user can find the file in the way.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // Refusal must leave the entry as it was: a link stays a link, and a regular file keeps
        // its bytes.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before.type());
        if (std::filesystem::is_regular_file(before)) {
            EXPECT_EQ(Contents(file), contentsBefore);
        }
    }
}

TEST(CredentialStore, ProcessesCreatingTheKeyFileAtOnceAllGetOneKey) {
    constexpr int kRacers = 8;
    constexpr int kRounds = 20;
    // Shared by all the rounds, with one file name per round, so the count at the end can cover
    // the whole race.
    TempFolder folder;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto file = folder.File("race-" + std::to_string(round) + ".key");
        std::vector<std::optional<SecretKey>> keys(kRacers);
        std::vector<std::string> errors(kRacers);
        // Serves as a starting gate: each thread counts itself off, then spins until the number
        // reaches zero, so none begins before all eight are running.
        std::atomic<int> waiting = kRacers;
        std::vector<std::thread> racers;
        for (int i = 0; i < kRacers; ++i) {
            // The index is captured by value because the loop variable moves on while the threads
            // run. Each thread writes only its own slot in keys and errors, so no lock is needed.
            racers.emplace_back([&, i] {
                // Start together so the creations really overlap.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                }
                keys[i] = CredentialStore::LoadOrCreateInKeyFile(file, &errors[i]);
            });
        }
        // All threads are joined before the first ASSERT below. Leaving the test with a joinable
        // thread would end the process.
        for (auto& racer : racers) {
            racer.join();
        }
        // Read after the race is over. Each racer must hold exactly these bytes, so a thread that
        // lost the race has to return the winner's key and not its own.
        const std::string stored = Contents(file);
        for (int i = 0; i < kRacers; ++i) {
            ASSERT_TRUE(keys[i]) << errors[i];
            EXPECT_EQ(AsBytes(*keys[i]), stored);
        }
    }
    // One file per round, 20 in all: losing racers must leave no temporary files behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), kRounds);
}

TEST(CredentialStore, WithoutASessionBusTheSecretServiceIsNotAsked) {
    ScopedEnvironment noBus(kBusVariable, std::nullopt);
    std::string error;
    EXPECT_EQ(CredentialStore::LoadOrCreateInSecretService("save-tokens", &error), std::nullopt);
    // The reason names the missing variable, which tells this refusal apart from a failed request
    // to the service.
    EXPECT_NE(error.find(kBusVariable), std::string::npos) << error;
}

TEST(CredentialStore, WithoutASessionBusTheKeyLivesInTheKeyFile) {
    ScopedEnvironment noBus(kBusVariable, std::nullopt);
    TempFolder folder;
    std::string error;
    const auto key = CredentialStore::LoadOrCreateKey("save-tokens", folder.Path(), &error);
    ASSERT_TRUE(key) << error;
    const auto file = folder.File("save-tokens.key");
    EXPECT_EQ(key->place, CredentialStore::Place::KeyFile);
    // Besides the key, the result says which kind of place holds it and, for a file, its full
    // path.
    EXPECT_EQ(key->where, file.string());
    EXPECT_EQ(Contents(file), AsBytes(key->key));
    // The second lookup goes through the same fallback and must read the stored file, not create
    // another key.
    const auto again = CredentialStore::LoadOrCreateKey("save-tokens", folder.Path(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->key, key->key);
}

TEST(CredentialStore, NamesThatAreNotPlainFileNamesAreRefused) {
    ScopedEnvironment noBus(kBusVariable, std::nullopt);
    TempFolder folder;
    // The name becomes part of a file name, so empty names, path separators, a leading dot and
    // spaces are each tried.
    for (const char* name : {"", "../escape", "sub/key", ".hidden", "white space"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(CredentialStore::LoadOrCreateKey(name, folder.Path(), &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // If "../escape" were joined to the folder unchecked, the key would land one level up, outside
    // the folder checked above.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "escape.key"));
}

TEST(CredentialStore, WhenNeitherPlaceWorksBothReasonsAreGiven) {
    ScopedEnvironment noBus(kBusVariable, std::nullopt);
    TempFolder folder;
    // A directory under the key file's name blocks the file, while the missing bus blocks the
    // service, so both places fail.
    std::filesystem::create_directory(folder.File("save-tokens.key"));
    std::string error;
    EXPECT_EQ(CredentialStore::LoadOrCreateKey("save-tokens", folder.Path(), &error), std::nullopt);
    EXPECT_NE(error.find(kBusVariable), std::string::npos) << error;
    EXPECT_NE(error.find("save-tokens.key"), std::string::npos) << error;
}

// These need a real Secret Service: CTest runs them through scripts/with-keyring, which starts a
// private session bus and keyring. Without one they fail.
std::string UniqueName(const char* base) {
    // The process id keeps test processes that run at the same time from sharing an entry in one
    // keyring.
    return std::string(base) + "-" + std::to_string(::getpid());
}

bool HasSessionBus() {
    const char* bus = std::getenv(kBusVariable);
    // A variable that is set but empty counts as no bus.
    return bus && *bus;
}

TEST(SecretServiceKeyring, StoredKeyIsReadBack) {
    ASSERT_TRUE(HasSessionBus()) << "no session bus: run through scripts/with-keyring";
    const std::string name = UniqueName("stored");
    std::string error;
    const auto created = CredentialStore::LoadOrCreateInSecretService(name, &error);
    ASSERT_TRUE(created) << error;
    const auto again = CredentialStore::LoadOrCreateInSecretService(name, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *created);
    // A different name must lead to a separate entry with its own key.
    const auto other = CredentialStore::LoadOrCreateInSecretService(name + "-other", &error);
    ASSERT_TRUE(other) << error;
    EXPECT_NE(*other, *created);
}

TEST(SecretServiceKeyring, KeyLivesInTheKeyringAndNoKeyFileIsWritten) {
    ASSERT_TRUE(HasSessionBus()) << "no session bus: run through scripts/with-keyring";
    TempFolder folder;
    const std::string name = UniqueName("save-tokens");
    std::string error;
    const auto key = CredentialStore::LoadOrCreateKey(name, folder.Path(), &error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->place, CredentialStore::Place::SecretService);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // Asks the service directly under the same name, which shows that the combined lookup really
    // stored the key there.
    EXPECT_EQ(CredentialStore::LoadOrCreateInSecretService(name, &error), key->key) << error;
}

} // namespace
