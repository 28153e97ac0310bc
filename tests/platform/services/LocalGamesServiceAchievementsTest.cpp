/*
 * Checks that the local games service keeps achievement percentages in a JSON file, refuses
 * reports it cannot keep and starts afresh from a damaged file. The fixture signs a service in
 * against a temporary folder; tests report through it and then read the file itself, so they check
 * what was stored and not only the answer.
 */
#include "platform/json/Json.h"
#include "platform/services/desktop/LocalGamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace Platform;

namespace {

/// A signed-in local player whose identity and achievement file live in a folder of the test.
struct Reports : ::testing::Test {
    PlatformTest::TempFolder folder;
    std::optional<LocalGamesService> service;

    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Set before signing in. The service is shared by the whole process, so TearDown clears it
        // for later tests.
        NetworkReachability::SetService(std::make_unique<ScriptedReachability>(true));
        service.emplace(folder.Path(), "");
        bool signedIn = false;
        // The answer is checked right after the call, so the callback has to run before
        // Authenticate returns.
        service->Authenticate([&signedIn](bool answer) { signedIn = answer; });
        ASSERT_TRUE(signedIn);
    }
    void TearDown() override { NetworkReachability::SetService(nullptr); }

    /// The report's answer: 1 kept, 0 refused, -1 none came.
    int Report(const std::string& id, double percent) {
        int answer = -1;
        service->ReportProgress(id, percent, [&answer](bool kept) { answer = kept ? 1 : 0; });
        return answer;
    }
    /// What the file holds for `id`; -1 when it holds nothing for it.
    double Kept(const std::string& id) const {
        std::optional<JsonValue> file = LoadJsonFile(service->AchievementsFile());
        const JsonValue* entry = file ? file->Find(id) : nullptr;
        // A missing file and a missing id both give -1, which cannot be mistaken for a kept value,
        // as the lowest one expected is 0.
        return entry != nullptr ? entry->AsDouble(-1) : -1;
    }
};

} // namespace

TEST_F(Reports, EachAchievementKeepsItsHighestPercentageInAReadableFile) {
    struct Case {
        const char* id;
        double percent;
        double kept;
    };
    // The rows build on each other in one file: 25, then 60, then 40, which leaves 60.
    // Out-of-range values are clamped, 250 to 100 and -5 to 0, and still answered as kept.
    const Case cases[] = {
        {"CgkI_first_flight", 25, 25},  {"CgkI_first_flight", 60, 60},
        {"CgkI_first_flight", 40, 60},                                  // an unlock is not taken back
        {"CgkI_star_hunter", 100, 100}, {"CgkI_star_hunter", 250, 100}, // past the end is the end
        {"CgkI_collector", -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.percent));
        EXPECT_EQ(Report(c.id, c.percent), 1);
        EXPECT_DOUBLE_EQ(Kept(c.id), c.kept);
    }
    EXPECT_DOUBLE_EQ(Kept("CgkI_first_flight"), 60) << "the others stay as they were";
    EXPECT_EQ(service->AchievementsFile().filename(), "games-service-achievements.json");
    EXPECT_EQ(service->AchievementsFile().parent_path(), folder.Path());

    // Another start of the game reads the same file.
    LocalGamesService again(folder.Path(), "");
    again.Authenticate({});
    again.ReportProgress("CgkI_collector", 10, {});
    // 10 replaces the 0 stored by the first service, while the 100 that this one never reported
    // survives its write.
    EXPECT_DOUBLE_EQ(Kept("CgkI_collector"), 10);
    EXPECT_DOUBLE_EQ(Kept("CgkI_star_hunter"), 100);
}

TEST_F(Reports, ReportsThatCannotBeKeptAreRefusedAndChangeNothing) {
    ASSERT_EQ(Report("CgkI_first_flight", 50), 1);
    // The file's text with 50 in it is the reference that the refused reports must leave
    // unchanged.
    const std::string before = ReadTextFile(service->AchievementsFile()).value_or("");
    EXPECT_EQ(Report("", 50), 0) << "no achievement";
    // NaN compares false with every number, so it could not be ranked against the kept 50.
    EXPECT_EQ(Report("CgkI_first_flight", std::nan("")), 0) << "no percentage";

    // From here on a new sign-in meets an unreachable network; the fixture's service was signed in
    // earlier and now serves only to name the file.
    NetworkReachability::SetService(std::make_unique<ScriptedReachability>(false));
    LocalGamesService signedOut(folder.Path(), "");
    signedOut.Authenticate({});
    // Starts as true, so a callback that never came would fail the check as well.
    bool kept = true;
    signedOut.ReportProgress("CgkI_first_flight", 90, [&kept](bool answer) { kept = answer; });
    EXPECT_FALSE(kept) << "signed out, nothing is kept";
    EXPECT_EQ(ReadTextFile(service->AchievementsFile()).value_or(""), before);
}

TEST_F(Reports, ADamagedFileIsKeptAsideAndStartedAfresh) {
    { std::ofstream(service->AchievementsFile()) << "{ not json"; }
    // The temporary stream above is closed at the end of its statement, so the damaged text is on
    // disk before this report reads it.
    EXPECT_EQ(Report("CgkI_first_flight", 30), 1);
    EXPECT_DOUBLE_EQ(Kept("CgkI_first_flight"), 30);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // The end of the name is not fixed, so the folder is searched; rfind with position 0
        // matches only at the start of the name.
        if (entry.path().filename().string().rfind("games-service-achievements.json.unreadable-", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadTextFile(entry.path()).value_or(""), "{ not json");
        }
    }
    EXPECT_EQ(aside, 1) << "the damaged file is not lost";
}
