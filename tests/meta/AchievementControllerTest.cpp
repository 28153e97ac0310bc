// Achievement counting from the run's events, the counts in the save file, and the list and the
// counts against the real astronaut-server: the send, and the merge of offline counts at login.

#include "meta/AchievementController.h"
#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "core/UIEvents.h"
#include "meta/AchievementNames.h"
#include "platform/json/Json.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/services/GamesService.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/desktop/LocalGamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::AchievementImageInfo;
using NS_Core::AchievementInfo;
using NS_Core::NS_BackEnd::JsonHelper;
using NS_Core::NS_Singleton::AchievementController;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::StoreAuthentication;

namespace {

// Length of the catalogue and of the backend's list; as an index it is the first one past the end,
// which the tests use for out-of-range calls.
constexpr int kCount = 17;

// Keeps list order, so position i is the achievement with code i, and one comparison also catches
// a count that landed on the wrong achievement.
std::vector<int> Counts(const std::vector<AchievementInfo>& list) {
    std::vector<int> counts;
    for (const AchievementInfo& a : list) {
        counts.push_back(a.currentCount);
    }
    return counts;
}

/// Counts of zero but at the given indexes.
std::vector<int> CountsWith(std::initializer_list<std::pair<int, int>> set) {
    // Indexes are not checked here, so they must lie between 0 and kCount - 1. A repeated index
    // keeps its last count.
    std::vector<int> counts(kCount, 0);
    for (const auto& [index, count] : set) {
        counts[static_cast<std::size_t>(index)] = count;
    }
    return counts;
}

/// The run controller and the achievements, as the game scene makes them.
struct RunWorld : TestSupport::TestWorld {
    GameController& game = Create("GameController").AddComponent<GameController>();
    AchievementController& achievements =
        Create("AchievementController").AddComponent<AchievementController>();
    // One frame lets both components start before a test changes the list or raises an event.
    RunWorld() { Frames(1); }
};

} // namespace

// The backend puts the current level's target in maxCount. The game keeps that in currentMaxCount
// and uses maxCount for the last level's target, worked out as maxCount / currentLevel *
// maxLevels: 20 at level 2 of 5 gives 10 per level and 50 at the end. Division comes first, so 25
// at level 3 of 3 ends at 24.
TEST(AchievementInfo, BackendRecordsTakeTheGamesFormOfTheirTargets) {
    struct Case {
        int maxCount;
        int currentLevel;
        int maxLevels;
        int currentMaxCount;
        int lastTarget;
    };
    const Case cases[] = {
        {20, 2, 5, 20, 50},
        {20, 0, 5, 20, 0}, // no level yet: no last target to work out
        {10, 1, 5, 10, 50},
        {25, 3, 3, 25, 24}, // whole-number steps: 25 / 3 = 8 per level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxCount << " at level " << c.currentLevel);
        AchievementInfo back;
        back.maxCount = c.maxCount;
        back.currentLevel = c.currentLevel;
        back.maxLevels = c.maxLevels;
        back.currentCount = 3;
        back.images = {{1, "one.png"}};
        const AchievementInfo game = back.DeepCopyFromBack();
        EXPECT_EQ(game.currentMaxCount, c.currentMaxCount);
        EXPECT_EQ(game.maxCount, c.lastTarget);
        EXPECT_EQ(game.currentCount, 3);
        EXPECT_EQ(game.images, back.images);
        // The save file's copy of a record in the game's form leaves it as it is.
        EXPECT_EQ(game.DeepCopy(), game);
    }
}

TEST(AchievementInfo, LogLineAndIconsByLevel) {
    AchievementInfo a;
    a.id = 4;
    a.currentLevelId = 402;
    a.previousLevelId = 401;
    a.currentCount = 12;
    // Two images carry level 2 and the first one in the list wins. A level without an image gives
    // an empty path.
    a.images = {{1, "a1.png"}, {2, "a2.png"}, {3, "a3.png"}, {2, "later.png"}};
    // The text is matched character for character, spacing included.
    EXPECT_EQ(
        a.ToString(),
        "Achievement info : [achievementId: 4, currentLevelId: 402, previousLevelId:401, currentCount: 12]");
    EXPECT_EQ(a.GetIconImagePathByLevel(2), "a2.png");
    EXPECT_EQ(a.GetIconImagePathByLevel(3), "a3.png");
    EXPECT_EQ(a.GetIconImagePathByLevel(4), "");
    EXPECT_EQ(a.GetIconImagePathByLevel(0), "");
}

TEST(AchievementController, TheCatalogueHoldsEveryAchievementWithItsFirstTarget) {
    RunWorld world;
    const std::vector<AchievementInfo>& list = world.achievements.achievementInfo;
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kCount));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].title);
        // The code equals the position, which is what lets the other tests use names such as
        // NS_Core::Ko as list indexes.
        EXPECT_EQ(list[i].achievementCode, static_cast<int>(i));
        EXPECT_GT(list[i].currentMaxCount, 0);
        // The same relation as for backend records, taken at level 1: the first target times the
        // number of levels.
        EXPECT_EQ(list[i].maxCount, list[i].currentMaxCount * list[i].maxLevels);
        EXPECT_FALSE(list[i].googlePlayString.empty());
        EXPECT_EQ(list[i].currentCount, 0);
    }
}

TEST(AchievementController, RunEventsCountTheirAchievements) {
    struct Case {
        const char* event;
        std::function<void(RunWorld&)> raise;
        std::vector<int> counts;
    };
    // Returns the action to run later, so the distance is captured by value. It is set before the
    // knock-out is raised, because the handler reads it then.
    const auto knockOutAt = [](float meters) {
        return [meters](RunWorld& w) {
            w.game.metersPassed = meters;
            w.game.RaiseGameOverOrContinue();
        };
    };
    // A knock-out always adds to Ko, and to AnaVis only up to 10 m inclusive: 10 counts, 10.1 does
    // not. Indexes outside the list change nothing. The flag of CheckAchievements does not decide
    // whether the count goes up, since Mayday gains one with false too.
    const Case cases[] = {
        {"start button", [](RunWorld&) { NS_Events::UIEvents::RaiseOnClickStartButton(); },
         CountsWith({{NS_Core::Jumpernaut, 1}})},
        {"knock-out at 5 m", knockOutAt(5), CountsWith({{NS_Core::AnaVis, 1}, {NS_Core::Ko, 1}})},
        {"knock-out at 10 m", knockOutAt(10), CountsWith({{NS_Core::AnaVis, 1}, {NS_Core::Ko, 1}})},
        {"knock-out at 10.1 m", knockOutAt(10.1f), CountsWith({{NS_Core::Ko, 1}})},
        {"two knock-outs",
         [&](RunWorld& w) {
             // Both knock-outs happen in one world, so Ko is counted per event and not once per
             // run.
             knockOutAt(300)(w);
             knockOutAt(400)(w);
         },
         CountsWith({{NS_Core::Ko, 2}})},
        {"a check past the list", [](RunWorld& w) { w.achievements.CheckAchievements(kCount, true); },
         CountsWith({})},
        {"a negative check", [](RunWorld& w) { w.achievements.CheckAchievements(-1, true); }, CountsWith({})},
        {"a check without update",
         [](RunWorld& w) { w.achievements.CheckAchievements(NS_Core::Mayday, false); },
         CountsWith({{NS_Core::Mayday, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A fresh world per case starts the counts from zero again.
        RunWorld world;
        c.raise(world);
        EXPECT_EQ(Counts(world.achievements.achievementInfo), c.counts);
    }
}

TEST(AchievementController, TargetsAreWorkedOutAgainForOneOrEveryAchievement) {
    struct Case {
        int index;
        std::vector<int> currentMaxCounts; // SpaceMiner, RockNRoll, SpaceOps
    };
    // A valid index works out that achievement alone, -1 works out the whole list, and an index
    // past the end does nothing.
    const Case cases[] = {{NS_Core::SpaceOps, {8, 8, 30}}, {-1, {40, 0, 30}}, {kCount, {8, 8, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RunWorld world;
        std::vector<AchievementInfo>& list = world.achievements.achievementInfo;
        for (AchievementInfo& a : list) {
            // The 8 is a marker: an entry that still holds it afterwards was not touched.
            a.currentMaxCount = 8;
        }
        // The current level's target in maxCount, as the backend sends it.
        list[NS_Core::SpaceMiner].maxCount = 40;
        list[NS_Core::SpaceMiner].currentLevel = 2;
        list[NS_Core::SpaceMiner].maxLevels = 5;
        // With a level of 0 there is nothing to divide by; working out every achievement leaves
        // both of this one's targets at 0.
        list[NS_Core::RockNRoll].maxCount = 0;
        list[NS_Core::RockNRoll].currentLevel = 0; // no division by a level of 0
        list[NS_Core::SpaceOps].maxCount = 30;
        list[NS_Core::SpaceOps].currentLevel = 3;
        list[NS_Core::SpaceOps].maxLevels = 4;
        world.achievements.ConfigureAchievementsSetting(c.index);
        const std::vector<int> got = {list[NS_Core::SpaceMiner].currentMaxCount,
                                      list[NS_Core::RockNRoll].currentMaxCount,
                                      list[NS_Core::SpaceOps].currentMaxCount};
        EXPECT_EQ(got, c.currentMaxCounts);
        // maxCount moves on to the last level's target: 30 / 3 = 10 per level, times 4 levels is
        // 40. The out-of-range call leaves it at 30.
        EXPECT_EQ(list[NS_Core::SpaceOps].maxCount, c.index == kCount ? 30 : 30 / 3 * 4);
        if (c.index == -1) {
            // 40 at level 2 of 5 gives 20 per level, so 100 at the last level.
            EXPECT_EQ(list[NS_Core::SpaceMiner].maxCount, 100);
            EXPECT_EQ(list[NS_Core::RockNRoll].maxCount, 0);
        }
    }
}

TEST(AchievementController, CountsHaveNoUpperBound) {
    RunWorld world;
    AchievementInfo& rockets = world.achievements.achievementInfo[NS_Core::RocketFuel];
    // maxCount is the last level's target, so the loop runs three counts beyond the highest goal
    // and none of them is dropped.
    for (int i = 0; i < rockets.maxCount + 3; ++i) {
        world.achievements.CheckAchievements(NS_Core::RocketFuel, true);
    }
    EXPECT_EQ(rockets.currentCount, rockets.maxCount + 3);
}

TEST(AchievementController, JourneymanIsSetWhenTheBestDistanceReachesItsTarget) {
    struct Case {
        float best;
        int target;
        int count;
    };
    // The count is set to the target and not to the distance, so a best of 2500 against 2000 gives
    // 2000. Below the target the old count stays, and 999.9 is not rounded up to 1000.
    const Case cases[] = {{1000, 1000, 1000}, {999.9f, 1000, 7}, {2500, 2000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        RunWorld world;
        AchievementInfo& journeyman = world.achievements.achievementInfo[NS_Core::Journeyman];
        journeyman.currentMaxCount = c.target;
        journeyman.currentCount = 7;
        world.game.metersPassedHighscore = c.best;
        world.achievements.UpdateJourneymanAchievement();
        EXPECT_EQ(journeyman.currentCount, c.count);
    }
    // A list too short for Journeyman is left alone.
    RunWorld world;
    // Leaves indexes 0 to 14, so Journeyman's position no longer exists. The size check below
    // shows that the update does not grow the list either.
    world.achievements.achievementInfo.resize(15);
    world.game.metersPassedHighscore = 5000;
    world.achievements.UpdateJourneymanAchievement();
    EXPECT_EQ(world.achievements.achievementInfo.size(), 15u);
}

TEST(AchievementController, TheBadgeShowsALevelWaitingToBeClaimed) {
    struct Case {
        const char* why;
        int count;
        int level;
        bool claimed;
        bool done;
        bool attention;
    };
    // The badge needs all of it at once: count at the target, level not claimed, achievement not
    // done, and a level within maxLevels. Level 6 of 5 fails the last condition even with the
    // count reached.
    const Case cases[] = {
        {"target reached", 10, 1, false, false, true},
        {"below the target", 9, 1, false, false, false},
        {"already claimed", 10, 1, true, false, false},
        {"every level claimed", 10, 1, false, true, false},
        {"past the last level", 10, 6, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RunWorld world;
        AchievementController& a = world.achievements;
        // The other achievements start with a count of 0 and positive targets, so this one alone
        // decides the answer for the whole list.
        AchievementInfo& ops = a.achievementInfo[NS_Core::SpaceOps];
        ops.currentMaxCount = 10;
        ops.maxLevels = 5;
        ops.currentCount = c.count;
        ops.currentLevel = c.level;
        ops.isClaimed = c.claimed;
        ops.isDone = c.done;

        // Starts at the opposite of the expected answer, so the check over the whole list must
        // really write the flag, both to set and to clear it.
        a.isNotificationEnabled = !c.attention;
        EXPECT_EQ(a.ShouldNotifyForAchievement(-1), c.attention);
        EXPECT_EQ(a.isNotificationEnabled, c.attention);
        // IsLevelDone looks at count against target only: a claimed level, a finished achievement
        // or level 6 of 5 still reads as done.
        EXPECT_EQ(a.IsLevelDone(NS_Core::SpaceOps), c.count >= 10);

        // One achievement only ever lights the badge; another one's need keeps it lit.
        a.isNotificationEnabled = true;
        EXPECT_EQ(a.ShouldNotifyForAchievement(NS_Core::SpaceOps), c.attention);
        EXPECT_TRUE(a.isNotificationEnabled);
        a.isNotificationEnabled = false;
        EXPECT_EQ(a.ShouldNotifyForAchievement(NS_Core::SpaceOps), c.attention);
        EXPECT_EQ(a.isNotificationEnabled, c.attention);
        // An index past the list answers false instead of reading beyond the end.
        EXPECT_FALSE(a.ShouldNotifyForAchievement(kCount));
    }
}

TEST(AchievementController, CountsComeBackFromTheSaveFile) {
    PlatformTest::TempFolder data;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set before any save controller exists, so both worlds write to and read from the temporary
    // folder.
    Platform::DataFolder::Set(data.Path());
    std::vector<AchievementInfo> saved;
    {
        TestSupport::TestWorld world;
        // The achievements are created ahead of the save controller in both worlds, so they are
        // there when the controller loads.
        auto& achievements = world.Create("AchievementController").AddComponent<AchievementController>();
        auto& save = world.Create("SaveDataController").AddComponent<SaveDataController>();
        world.Frames(1);
        for (int i = 0; i < kCount; ++i) {
            // Gives 1, 4, 7 and so on up to 49. The counts all differ and none is zero, so a
            // shifted, swapped or missing entry shows.
            achievements.achievementInfo[static_cast<std::size_t>(i)].currentCount = 3 * i + 1;
        }
        achievements.achievementInfo[NS_Core::SpaceOps].currentLevel = 3;
        achievements.achievementInfo[NS_Core::SpaceOps].currentMaxCount = 30;
        achievements.achievementInfo[NS_Core::SpaceOps].maxCount = 50;
        achievements.achievementInfo[NS_Core::SpaceOps].images = {{3, "ops3.png"}};
        // Copied before the first world goes away, as the comparison is made in the second one.
        saved = achievements.achievementInfo;
        save.SaveGame();
    }
    {
        // A new world stands for the next start of the game: its controller begins with the
        // default catalogue, so the saved values can only come from the file.
        TestSupport::TestWorld world;
        auto& achievements = world.Create("AchievementController").AddComponent<AchievementController>();
        world.Create("SaveDataController").AddComponent<SaveDataController>();
        world.Frames(1);
        EXPECT_EQ(achievements.achievementInfo, saved);
        // The loaded list is also kept apart as the offline progress, which the first login later
        // merges with the backend's counts.
        EXPECT_EQ(achievements.offlineModeAchievementsWithProgress, saved);
    }
    // The temporary folder goes away with the test, so the override must not outlive it.
    Platform::DataFolder::Reset();
}

namespace {

/// A server of this test on a SQLite file of its own folder, started before the engine and
/// stopped after it.
struct WithServer {
    // Declared before the server and therefore destroyed after it: the database and the log stay
    // in place until the process has stopped.
    PlatformTest::TempFolder folder;
    TestSupport::ServerProcess server;

    // Port 0 lets the system pick a free port, so parallel runs do not collide; the chosen one is
    // read back through Port() and Url().
    WithServer()
        : server(ASTRONAUT_SERVER_EXECUTABLE,
                 {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(), "--threads",
                  "2"},
                 folder.File("server.log").string()) {}
    std::string ServerLog() const {
        return Platform::ReadTextFile(folder.File("server.log")).value_or("(no server log)");
    }
};

/// The game signed in to the games service, its backend client pointed at the server, and the
/// achievements as the scene makes them.
struct OnlineGame : WithServer, TestSupport::TestWorld {
    // Members are built in order, so the platform services are in place before the components that
    // use them are created.
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();
    AchievementController& achievements =
        Create("AchievementController").AddComponent<AchievementController>();

    OnlineGame() {
        // The address is static and may hold a value from before, so it is cleared ahead of being
        // set, and again in the destructor.
        BackController::BaseUrl.clear();
        // EXPECT is used because a fatal gtest assertion cannot return from a constructor. A port
        // of 0 means the server did not come up, and its log goes into the message.
        EXPECT_NE(server.Port(), 0) << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        Frames(1);
        // Sign-in to the games service follows the first frame, once the components have started,
        // and comes before any Login().
        store.SocialLogin({}, {});
    }
    ~OnlineGame() { BackController::BaseUrl.clear(); }

    /// Frames until `done()` holds with no request left in flight, for at most 20 s of real time.
    template <class Done> bool FramesUntil(Done done) {
        // The deadline uses real time because the server answers at its own pace, however fast the
        // frames run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        // An answer may start another request, so `done()` alone is not enough: the wait goes on
        // until nothing is in flight. `done` is called many times and should only look at state.
        while (!(done() && web.inFlight() == 0) && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        // Asked again after the loop, so running out of time returns false.
        return done() && web.inFlight() == 0;
    }
    bool Settle() {
        // Returns without running a frame when nothing is in flight, so the request to wait for
        // must already have been started.
        return FramesUntil([] { return true; });
    }
    void Login() {
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
    }
    /// The backend's list for this player, read apart from the controller.
    std::vector<AchievementInfo> BackList() {
        auto request = std::make_shared<Platform::WebRequest>(
            BackController::Url(AchievementController::GetUserAchievementsUrl), "GET");
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.GetRequest(request, true, outcome.Success(), outcome.Error()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << request->text();
        // The records stay in the backend's form, without DeepCopyFromBack: maxCount here is the
        // current level's target, which the tests compare with the game's currentMaxCount.
        return JsonHelper::FromJson<AchievementInfo>(JsonHelper::FixJson(request->text()));
    }
    /// What the backend holds, as if another device had sent these counts.
    void StoreOnBack(const std::vector<int>& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // Goes through the game's own list, so the local counts change as well. A test that
            // needs different local counts has to set them afterwards.
            achievements.achievementInfo[i].currentCount = counts[i];
        }
        achievements.StoreAllAchievements({});
        ASSERT_TRUE(Settle());
        // Reads the list back and compares all of it, so `counts` must have one entry for each of
        // the kCount achievements.
        ASSERT_EQ(Counts(BackList()), counts) << ServerLog();
    }
};

} // namespace

TEST(AchievementServer, TheFirstLoginBringsTheBackendsList) {
    OnlineGame game;
    // A title the backend does not have: if it survived the login, the list would not have been
    // replaced.
    game.achievements.achievementInfo[NS_Core::SpaceOps].title = "only in the catalogue";
    game.Login();
    ASSERT_TRUE(game.Settle());
    // The counter tells the first login, which loads the list, from later ones, which do not.
    EXPECT_EQ(game.achievements.loginLoadCounter, 1);
    const std::vector<AchievementInfo> back = game.BackList();
    const std::vector<AchievementInfo>& list = game.achievements.achievementInfo;
    ASSERT_EQ(list.size(), back.size());
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kCount));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(back[i].title);
        EXPECT_EQ(list[i].id, back[i].id);
        EXPECT_EQ(list[i].title, back[i].title);
        EXPECT_EQ(list[i].currentMaxCount, back[i].maxCount);
        // The game's form of the record, as DeepCopyFromBack makes it. The division needs a level
        // of at least 1, which a new player's records have.
        EXPECT_EQ(list[i].maxCount, back[i].maxCount / back[i].currentLevel * back[i].maxLevels);
        EXPECT_EQ(list[i].images, back[i].images);
    }
    // A later login event leaves the list to the stores and the claims.
    game.achievements.achievementInfo[0].title = "kept";
    NS_Events::NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.achievements.achievementInfo[0].title, "kept");
}

TEST(AchievementServer, CountsMadeOfflineAreMergedAtLoginAndTheHigherCountWins) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.Settle());
    const std::vector<int> back = CountsWith({{0, 4}, {1, 4}, {2, 9}, {3, 0}, {4, 6}});
    game.StoreOnBack(back);

    struct Case {
        int index;
        int saved;
        int merged;
    };
    const Case cases[] = {
        {0, 7, 7}, // the offline count is higher: it is kept and sent
        {1, 4, 4}, // equal
        {2, 3, 9}, // the backend's is higher: never lowered
        {3, 5, 5}, // nothing on the backend yet
        {4, 0, 6},
    };
    // The save file's counts as the next start reads them, then the first login event.
    game.achievements.offlineModeAchievementsWithProgress = AchievementController::DefaultCatalogue();
    // StoreOnBack left the backend's counts in this list. Starting again from the catalogue makes
    // sure a merged count comes from the save or from the server.
    game.achievements.achievementInfo = AchievementController::DefaultCatalogue();
    for (const Case& c : cases) {
        game.achievements.offlineModeAchievementsWithProgress[static_cast<std::size_t>(c.index)]
            .currentCount = c.saved;
    }
    // Back to 0, so the next login event is taken as the first one and merges. With the counter at
    // 1 the list would stay as it is.
    game.achievements.loginLoadCounter = 0;
    NS_Events::NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(game.Settle());

    // Both sides are checked: index 0 has 4 on the server and 7 saved, so 7 must be in the game
    // and must also have been sent. Index 2 has 9 against 3 and stays 9 on both.
    const std::vector<AchievementInfo> stored = game.BackList();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(game.achievements.achievementInfo[static_cast<std::size_t>(c.index)].currentCount,
                  c.merged);
        EXPECT_EQ(stored[static_cast<std::size_t>(c.index)].currentCount, c.merged) << game.ServerLog();
    }
}

TEST(AchievementServer, NoStoreWhenTheBackendAlreadyHasEveryCount) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.Settle());
    game.StoreOnBack(CountsWith({{0, 4}, {1, 9}}));

    game.achievements.offlineModeAchievementsWithProgress = AchievementController::DefaultCatalogue();
    // One saved count equals the backend's and the other is lower, 2 against 9, so there is no
    // higher count to send.
    game.achievements.offlineModeAchievementsWithProgress[0].currentCount = 4;
    game.achievements.offlineModeAchievementsWithProgress[1].currentCount = 2;
    // StoreOnBack filled this request body. Emptied here, it stays empty only if the login builds
    // no new store.
    game.achievements.backAchievementsInfo.storeStoreAchievementPost.achievements.clear();
    game.achievements.loginLoadCounter = 0;
    NS_Events::NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(Counts(game.achievements.achievementInfo), CountsWith({{0, 4}, {1, 9}}));
    EXPECT_TRUE(game.achievements.backAchievementsInfo.storeStoreAchievementPost.achievements.empty());
}

TEST(AchievementController, AnEmptyAnswerKeepsTheLocalList) {
    RunWorld world;
    // A count the default catalogue does not have, so a list reset to its defaults would differ
    // from the copy.
    world.achievements.achievementInfo[0].currentCount = 11;
    const std::vector<AchievementInfo> before = world.achievements.achievementInfo;
    world.achievements.OnSuccessGetUserAchievements("[]");
    EXPECT_EQ(world.achievements.achievementInfo, before);
    // Text that cannot be parsed is treated like an empty list: neither replaces the local
    // records.
    world.achievements.OnSuccessGetUserAchievements("not json");
    EXPECT_EQ(world.achievements.achievementInfo, before);
}

TEST(AchievementServer, CountsReachTheBackendWithAStore) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.Settle());
    // Three counts on one achievement and one on another, so that a single store and a full store
    // give different lists on the server.
    for (int i = 0; i < 3; ++i) {
        game.achievements.CheckAchievements(NS_Core::SoItBegins, true);
    }
    game.achievements.CheckAchievements(NS_Core::Mayday, true);
    // Counting alone sends nothing.
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(Counts(game.BackList()), CountsWith({}));

    // One achievement alone: the others wait for a later store.
    game.achievements.StoreAchievement(NS_Core::Mayday, {});
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(Counts(game.BackList()), CountsWith({{NS_Core::Mayday, 1}}));

    // Logging in again sends the whole list, which is how the three counts left behind by the
    // single store arrive. Mayday stays at 1, since a store sends the count itself and not an
    // increase.
    NS_Events::NetworkEvents::RaiseOnUserLoggedInAgain();
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(Counts(game.BackList()), CountsWith({{NS_Core::SoItBegins, 3}, {NS_Core::Mayday, 1}}))
        << game.ServerLog();
    EXPECT_EQ(game.achievements.achievementBackErrorCounter, 0);
}

TEST(AchievementServer, OneAchievementIsFetchedAgainIntoItsPlace) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.Settle());
    game.StoreOnBack(CountsWith({{NS_Core::AntiAir, 5}}));
    // The reference is held across the fetch, which works because the answer is written into this
    // entry and the list itself is not replaced.
    AchievementInfo& antiAir = game.achievements.achievementInfo[NS_Core::AntiAir];
    // Count and title are made wrong on purpose, so that both can only become right through the
    // fetched record.
    antiAir.currentCount = 0;
    antiAir.title = "stale";
    TestSupport::CallOutcome outcome;
    game.achievements.GetOneUserAchievementFromBack(NS_Core::AntiAir, outcome.Success(), outcome.Error());
    ASSERT_TRUE(game.FramesUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, 1);
    const std::vector<AchievementInfo> list = game.BackList();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kCount));
    const AchievementInfo& back = list[NS_Core::AntiAir];
    EXPECT_EQ(antiAir.currentCount, 5);
    EXPECT_EQ(antiAir.title, back.title);
    EXPECT_EQ(antiAir.currentMaxCount, back.maxCount);
}

TEST(AchievementServer, ANewTokenIsFetchedWhenTheOldOneIsRefused) {
    OnlineGame game;
    game.Login();
    ASSERT_TRUE(game.Settle());
    game.achievements.CheckAchievements(NS_Core::NoMatch, true);
    // A token the backend never issued: the store is refused, the recovery logs in again.
    game.back.jwtAccess = "not-a-token";
    game.back.loginInfo.loginResponse.access_token = "not-a-token";
    game.back.backTokenInfo.refreshTokenResponse.access_token = "";
    // This store is refused, and Settle waits through the new login it sets off. The second store
    // below then runs with the fresh token.
    game.achievements.StoreAllAchievements({});
    ASSERT_TRUE(game.Settle());
    game.achievements.StoreAllAchievements({});
    ASSERT_TRUE(game.Settle());
    const std::vector<AchievementInfo> back = game.BackList();
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kCount)) << game.ServerLog();
    // Still 1 after two stores, because the server keeps the count it is sent and does not add it
    // up.
    EXPECT_EQ(back[NS_Core::NoMatch].currentCount, 1) << game.ServerLog();
}

TEST(AchievementController, AnUnlockIsReportedToTheGamesService) {
    PlatformTest::TempFolder folder;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Platform::InstallHeadlessServices(true);
    auto service = std::make_unique<Platform::LocalGamesService>(folder.Path(), "");
    // Taken before the service is moved away. The pointer is valid until SetService(nullptr) at
    // the end of the test.
    Platform::LocalGamesService* games = service.get();
    Platform::GamesService::SetService(std::move(service));
    bool signedIn = false;
    Platform::GamesService::Authenticate([&signedIn](bool answer) { signedIn = answer; });
    // Asserted without running a frame, as this service answers before Authenticate returns. An
    // unlock needs the signed-in player.
    ASSERT_TRUE(signedIn);

    RunWorld world;
    world.achievements.UnlockGoogleAchievement(NS_Core::Ko);
    // Indexes outside the list must not add anything to the file, which the size of 1 below
    // confirms.
    world.achievements.UnlockGoogleAchievement(kCount);
    world.achievements.UnlockGoogleAchievement(-1);
    const std::optional<Platform::JsonValue> file = Platform::LoadJsonFile(games->AchievementsFile());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->IsObject());
    const Platform::JsonValue* ko =
        file->Find(world.achievements.achievementInfo[NS_Core::Ko].googlePlayString);
    ASSERT_NE(ko, nullptr);
    // The -1 is what a value that is not a number would read as, so it cannot pass for the
    // expected 100.
    EXPECT_EQ(ko->AsDouble(-1), 100);
    EXPECT_EQ(file->Size(), 1u);
    // The service works on the temporary folder, so it is taken down while that folder still
    // exists and is not left for later tests.
    Platform::GamesService::SetService(nullptr);
}
