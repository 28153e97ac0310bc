/*
 * Exercises the run controller through UI events, the player's position and passing frames.
 * RunWorld wires the controller to a Mover, and FlyTo raises the start event and runs frames until
 * the wanted distance is counted; the tests then read the controller's counters or the calls that
 * were logged. LevelLog, TutorialLog and SoundLog override virtual methods, so that effects become
 * lists to compare. The controller is also reached through a static pointer and the events through
 * static lists, so cases that must start from zero build a fresh world.
 */
#include "core/GameController.h"
#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/time/Time.h"
#include "services/AdsController.h"
#include "spawning/SpawnLevelController.h"
#include "spawning/TutorialController.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include "support/EventCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace QuorvexAstronaut::NS_Core::NS_Singleton;
using QuorvexAstronaut::SpawnLevelController;
using QuorvexAstronaut::NS_Events::EventList;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::UIEvents;

namespace {

/// Records the difficulty levels applied.
class LevelLog : public SpawnLevelController {
public:
    void SpawningRulesByRateCounter(int rateCounter) override {
        // The distance is read at the moment of the call, so a test can check where a level was
        // applied and not only that it was.
        levels.push_back({rateCounter, GameController::controller->metersPassed});
    }
    struct Applied {
        int level;
        float meters;
    };
    std::vector<Applied> levels;
};

/// Moves its object along x by `step` world units every frame.
class Mover : public Platform::Component {
public:
    void Update() override {
        const Platform::Vector3 p = transform().position();
        transform().SetPosition({p.x + step, p.y, p.z});
    }
    float step = 0;
};

/// A run scene: the controller, the astronaut (a mover), the level controller and the ads
/// controller, with tuning values of a real game.
struct RunWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    LevelLog& levels = Create("levels").AddComponent<LevelLog>();
    AdsController& ads = Create("ads").AddComponent<AdsController>();
    Mover& player = Create("player").AddComponent<Mover>();

    RunWorld() {
        game.playerTransform = &player.transform();
        // The player must move this far, in world units, before the distance is counted on by 0.1
        // m.
        game.metersCountFactor = 0.5f;
        game.defaultMeterSpawningRate = 50;
        game.maxLevelsOfDifficulty = 3;
        game.defaultStarMeterSpawningRate = 100;
        game.defaultGemContinuePriceSpawningRate = 100;
        game.continueScreenAfter = 30;
        game.adsAllowedMeterCount = 40;
        player.step = 1; // two counting steps a frame: still 0.1 m a frame
        Frames(1);
    }
    /// Starts the run and flies until `meters` have been counted.
    void FlyTo(float meters) {
        UIEvents::RaiseOnClickStartButton();
        // The distance is a float sum of 0.1 m steps and may fall just short of a round number.
        // Stopping half a step early avoids one frame too many: for 100 the loop ends at about
        // 100.0, not 100.1.
        while (game.metersPassed < meters - 0.05f) {
            Frames(1);
        }
    }
};

} // namespace

TEST(GameController, CountsAtMostATenthOfAMeterAFrame) {
    RunWorld run;
    // At 3.7 units a frame the player passes seven counting steps of 0.5 each time, yet only one
    // is counted.
    run.player.step = 3.7f;
    UIEvents::RaiseOnClickStartButton();
    run.Frames(10);
    EXPECT_NEAR(run.game.metersPassed, 1.0f, 1e-4f) << "ten frames, 0.1 m each, however far it flew";
    run.player.step = 0.2f; // below the counting step
    run.Frames(1);
    EXPECT_NEAR(run.game.metersPassed, 1.0f, 1e-4f);
    // Three frames of 0.2 units make 0.6, which passes the counting step of 0.5 and adds a single
    // 0.1 m. After the first of them (0.2) nothing was due.
    run.Frames(2);
    EXPECT_NEAR(run.game.metersPassed, 1.1f, 1e-4f) << "0.6 units since the last count";
}

TEST(GameController, DifficultyStarValueAndContinuePriceRiseWithTheDistance) {
    RunWorld run;
    run.FlyTo(1000);
    // An ASSERT, because the loop below indexes three entries and must not run on a shorter list.
    ASSERT_EQ(run.levels.levels.size(), 3u) << "levels 1 to 3, none after the last";
    const float expectedAt[] = {50, 100, 150};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.levels.levels[static_cast<std::size_t>(i)].level, i + 1);
        EXPECT_NEAR(run.levels.levels[static_cast<std::size_t>(i)].meters, expectedAt[i], 0.05f);
    }
    // 1000 m hold ten rises of one each on top of the starting value 1.
    EXPECT_EQ(run.game.starMultiplier, 11) << "a rise at every 100 m";
    // Each rise multiplies the price by 1.5 and drops the fraction: 10, 15, 22 (from 22.5), 33.
    // The distance for the next rise triples each time, so after 900 m it stands at 2700.
    EXPECT_EQ(static_cast<int>(run.ads.continueGemPrice), 33) << "10 -> 15 -> 22 -> 33 at 100, 300, 900 m";
    EXPECT_EQ(run.game.currentGemContinuePriceSpawningRate, 2700);
}

TEST(GameController, StarValueSteps) {
    struct Case {
        float meters;
        int multiplier;
    };
    // The pairs lie on both sides of a threshold: 99.9 is one counted step below the first rise,
    // and 100 is on it.
    for (const Case c : {Case{99.9f, 1}, Case{100, 2}, Case{199.9f, 2}, Case{200, 3}}) {
        SCOPED_TRACE(c.meters);
        RunWorld run;
        run.FlyTo(c.meters);
        EXPECT_EQ(run.game.starMultiplier, c.multiplier);
    }
}

TEST(GameController, KnockOutsOfferContinuesOnlyFarEnoughAndUpToTheLimit) {
    struct Case {
        const char* name;
        float meters;
        bool latched;
        int knockOuts;
        int expectedContinues;
        int expectedGameOvers;
    };
    // The second case flies exactly to continueScreenAfter (30), so the limit itself already
    // allows a continue. The third gets three continues, and its fourth knock-out becomes the game
    // over.
    const Case cases[] = {
        {"too early: the run ends", 10, false, 1, 0, 1},
        {"far enough: a continue", 30, false, 1, 1, 0},
        {"the fourth knock-out ends it", 40, false, 4, 3, 1},
        {"while latched: no screen, no count", 40, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunWorld run;
        TestSupport::EventCounter continues(GameEvents::OnContinue);
        TestSupport::EventCounter gameOvers(GameEvents::OnGameOver);
        run.FlyTo(c.meters);
        for (int i = 0; i < c.knockOuts; ++i) {
            // Set before every knock-out, since the one before may have left the flag on, and a
            // knock-out while it is on is ignored. In the latched case this same line turns it on.
            run.game.isGameOver = c.latched;
            run.game.RaiseGameOverOrContinue();
        }
        EXPECT_EQ(continues.calls, c.expectedContinues);
        EXPECT_EQ(gameOvers.calls, c.expectedGameOvers);
        EXPECT_EQ(run.game.continueScreenCounter, c.expectedContinues);
    }
}

TEST(GameController, QuitResetsTheRunButKeepsItsDistanceForAdvertisements) {
    RunWorld run;
    run.FlyTo(45);
    run.game.AddToStarsCollected(7);
    // 45 m is above adsAllowedMeterCount (40). After the quit the current distance is 0, so the
    // answer must then come from the distance kept from the finished run.
    EXPECT_TRUE(run.game.AdsAllowed());
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(run.game.metersPassed, 0);
    EXPECT_EQ(run.game.starsCollected, 0);
    EXPECT_EQ(run.game.starsCollectedSum, 7);
    EXPECT_TRUE(run.game.restartGameBreakCoroutine);
    EXPECT_TRUE(run.game.AdsAllowed()) << "the finished run was long enough";
    // The Mover keeps moving after the quit, so a distance routine that was still running would
    // count again in these frames.
    run.Frames(5);
    EXPECT_EQ(run.game.metersPassed, 0) << "the distance routine ended";
    UIEvents::RaiseOnClickStartButton();
    EXPECT_FALSE(run.game.AdsAllowed()) << "a new run starts from zero";
}

TEST(GameController, GemsForDestroyedObjectsAndOfflineCounters) {
    RunWorld run;
    // One gem for every fifth object, given only when the total lands exactly on a multiple of
    // five: 4 gives none, 5 gives one, and going from 5 to 12 passes 10 without a gem.
    run.game.honorPointsObjectsDestroyedWorth = 5;
    run.game.AddToDestroyedObjects(4);
    EXPECT_EQ(static_cast<int>(run.game.gemsSum), 0);
    run.game.AddToDestroyedObjects(1);
    EXPECT_EQ(static_cast<int>(run.game.gemsSum), 1);
    EXPECT_EQ(static_cast<int>(run.game.gemsCurrent), 1);
    run.game.AddToDestroyedObjects(7); // 12: jumps over 10, earns nothing for it
    EXPECT_EQ(static_cast<int>(run.game.gemsSum), 1);
    run.game.AddToStarsCollected(3);
    EXPECT_EQ(run.game.offlineModeStorage.gemsToSend, 1) << "signed out: kept to send later";
    EXPECT_EQ(run.game.offlineModeStorage.starsToSend, 3);
    EXPECT_FALSE(run.game.IsOfflineModeStorageEmpty());
}

TEST(GameController, TheBeaconMovesToWhereTheBestDistanceWasBeaten) {
    RunWorld run;
    run.game.metersPassedHighscore = 20;
    run.FlyTo(25);
    // 25 m is short of continueScreenAfter (30), so this knock-out ends the run. No frame follows
    // before the checks, so the player's x is still the one it had at the knock-out.
    run.game.RaiseGameOverOrContinue();
    EXPECT_NEAR(run.game.metersPassedHighscore, 25, 0.05f);
    EXPECT_FLOAT_EQ(run.game.beaconPos, run.player.transform().position().x);
}

TEST(GameController, InvokeActionAfterFrameWaitsOneFrameAndQuitStopsIt) {
    RunWorld run;
    int calls = 0;
    run.game.InvokeActionAfterFrame([&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    run.Frames(1);
    EXPECT_EQ(calls, 1);
    run.game.InvokeActionAfterFrame([&calls] { ++calls; });
    // The quit comes before the frame in which the second action would run, so that action is
    // dropped and the count stays at 1.
    UIEvents::RaiseOnClickQuitGame();
    run.Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST(GameController, ParseIntKeepsOnlyDigits) {
    struct Case {
        const char* text;
        int expected;
    };
    // Every character that is not a digit is dropped before the number is read, so the minus sign
    // of -17 is lost and 1 234 closes up to 1234. Text without digits gives 0, and so does a
    // number too large for an int; 2147483647 is the largest that fits.
    const Case cases[] = {{"1 234 gems", 1234}, {"", 0},     {"no digits", 0}, {"2147483647", 2147483647},
                          {"99999999999", 0},   {"-17", 17}, {"0042", 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameController::ParseInt(c.text), c.expected);
    }
}

TEST(GameController, WithoutAMainCameraTheVisibleAreaStaysZero) {
    // RunWorld creates no camera, which is the very condition tested here.
    RunWorld run;
    EXPECT_EQ(run.game.screenWidth, 0);
    EXPECT_EQ(run.game.screenHeight, 0);
}

namespace {
/// Logs quit and start calls with the frame they came in.
struct RestartLog {
    std::vector<std::pair<std::string, std::int64_t>> calls;
    void Quit() { calls.emplace_back("quit", Platform::Time::frameCount()); }
    void Start() { calls.emplace_back("start", Platform::Time::frameCount()); }
};
} // namespace

TEST(UIEvents, RestartQuitsNowAndStartsOneFrameLater) {
    RunWorld run;
    RestartLog log;
    UIEvents::OnClickQuitGame.Add<&RestartLog::Quit>(&log);
    UIEvents::OnClickStartButton.Add<&RestartLog::Start>(&log);
    run.FlyTo(5);
    // FlyTo raised a start of its own, which the listeners have already logged; only the calls of
    // the restart should remain.
    log.calls.clear();
    UIEvents::RaiseOnClickRestartButton();
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].first, "quit");
    run.Frames(2);
    // The event lists are static and hold the address of the local log, so both entries have to be
    // gone before log is.
    UIEvents::OnClickQuitGame.Remove<&RestartLog::Quit>(&log);
    UIEvents::OnClickStartButton.Remove<&RestartLog::Start>(&log);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[1].first, "start");
    EXPECT_GT(log.calls[1].second, log.calls[0].second) << "at least one frame between them";
    EXPECT_FALSE(run.game.restartGameBreakCoroutine) << "the new run has started";
}

namespace {
/// Records the overlays shown, the sounds asked for and the saves.
class TutorialLog : public TutorialController {
public:
    // Notes the call in place of showing an overlay, so a test can count overlays and compare
    // their texts.
    void ShowTutorialOverlay(QuorvexAstronaut::NS_Items::ItemType itemType,
                             const std::string& text) override {
        shown.emplace_back(itemType, text);
    }
    std::vector<std::pair<int, std::string>> shown;
};
class SoundLog : public QuorvexAstronaut::NS_Core::NS_Singleton::FXAudioController {
public:
    // Keeps the template's address and plays nothing; the second argument has no influence on the
    // log.
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool) override { played.push_back(clip); }
    std::vector<const Platform::ObjectTemplate*> played;
};
using SaveLog = TestSupport::SaveCounter;
} // namespace

TEST(GameController, TheFirstGemShowsItsTutorialOnceWithTheGemSound) {
    RunWorld run;
    auto& tutorial = run.Create("tutorial").AddComponent<TutorialLog>();
    tutorial.gemTutorialText = "Destroy traps to earn gems!";
    auto& sounds = run.Create("sounds").AddComponent<SoundLog>();
    const Platform::ObjectTemplate gemSound("gemPickUp", nullptr);
    sounds.fxPool.gemPickUp = &gemSound;
    auto& save = run.Create("save").AddComponent<SaveLog>();
    // A gem for every second object: totals of 1, 2 and 4 give none, the first and the second gem.
    run.game.honorPointsObjectsDestroyedWorth = 2;

    run.game.AddToDestroyedObjects(1);
    EXPECT_TRUE(tutorial.shown.empty());
    run.game.AddToDestroyedObjects(1);
    run.game.AddToDestroyedObjects(2);
    ASSERT_EQ(tutorial.shown.size(), 1u) << "one overlay, for the first gem only";
    EXPECT_EQ(tutorial.shown[0].first, QuorvexAstronaut::NS_Items::None);
    EXPECT_EQ(tutorial.shown[0].second, "Destroy traps to earn gems!");
    EXPECT_FALSE(tutorial.tutorialChecksInfo.isGemTutorialOn);
    // The first gem switches the tutorial off and saves once; the second finds it off, so it
    // neither shows nor saves anything but still plays its sound.
    EXPECT_EQ(save.saves, 1);
    EXPECT_EQ(sounds.played, (std::vector<const Platform::ObjectTemplate*>{&gemSound, &gemSound}))
        << "a chime per gem";
}
