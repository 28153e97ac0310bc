/*
 * Checks the stack of collected power-ups from button press to end: spending a charge, running the
 * timer, showing the visuals, and clearing up when a run stops. Tests stack charges with Give,
 * press through the same methods as the buttons, and advance frames while watching the entry, the
 * game flags and the visuals. A press takes effect at once, whereas timers and clean-up need
 * frames to pass. The traps' speed factor is static, so the world resets it when built and when
 * destroyed.
 */
#include "player/ItemFunctioning.h"

#include "core/GameEvents.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "meta/AchievementNames.h"
#include "meta/ItemUpgradeController.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/ShootingTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::StackItemButtonElements;
using NS_Core::NS_Singleton::TimeController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using NS_Player::ActiveItemAssets;
using NS_Player::ItemFunctioning;
using Platform::GameObject;
using ShootingTests::ShootingWorld;

namespace {

// Timers end on a frame boundary, so the tolerances below are written as multiples of one frame.
constexpr float kFrame = static_cast<float>(TestSupport::TestWorld::kFrame);
constexpr int kPressVibration = 250;

/// The shooting world with the item stack on the astronaut: every entry has a button and a fill,
/// every power-up visual is a switched-off child of the astronaut, and a time controller and a
/// tutorial controller are around. The entries start empty, as at a run's start.
struct ItemWorld : ShootingWorld {
    // These members are built before the constructor body, so both controllers are present when
    // the item component is added there.
    TimeController& time = Create("time").AddComponent<TimeController>();
    ShootingTests::TutorialLog& tutorial = Create("tutorial").AddComponent<ShootingTests::TutorialLog>();
    ItemFunctioning* items = nullptr;

    ItemWorld() {
        // Reset here as well as in the destructor, so a value left by an earlier test cannot leak
        // in.
        TimeController::enemyTimeScale = 1;
        items = &astronaut.AddComponent<ItemFunctioning>();
        items->playerShooting = shooting;
        ActiveItemAssets& visuals = items->activeItemAssets;
        // Walks the visuals by pointer to member. Each one starts switched off, so a test that
        // finds it on knows that a press did it.
        for (GameObject* ActiveItemAssets::*visual :
             {&ActiveItemAssets::laser, &ActiveItemAssets::laserStart, &ActiveItemAssets::shield,
              &ActiveItemAssets::shieldStart, &ActiveItemAssets::magnet, &ActiveItemAssets::magnetStart,
              &ActiveItemAssets::rocket}) {
            visuals.*visual = &Create("visual", &astronaut);
            (visuals.*visual)->SetActive(false);
        }
        const std::pair<StackItemButtonElements ItemFunctioning::*, NS_Items::ItemType> entries[] = {
            {&ItemFunctioning::burstButton, NS_Items::FireBarrage},
            {&ItemFunctioning::shieldButton, NS_Items::Shield},
            {&ItemFunctioning::laserButton, NS_Items::Laser},
            {&ItemFunctioning::magnetButton, NS_Items::Magnet},
            {&ItemFunctioning::matrixButton, NS_Items::Matrix},
            {&ItemFunctioning::rocketButton, NS_Items::Rocket},
        };
        for (const auto& [entry, type] : entries) {
            // A reference, not a copy: the type, button and fill must land in the component's own
            // entry.
            StackItemButtonElements& e = items->*entry;
            e.itemType = type;
            e.button = &Create("button").AddComponent<Platform::Button>();
            e.fillImage = &Create("fill").AddComponent<Platform::Image>();
        }
        // Runs one frame once everything is wired up, so no test presses a button before the
        // component has had its first frame.
        Frames(1);
    }
    ~ItemWorld() { TimeController::enemyTimeScale = 1; }

    /// `charges` pickups of one power-up, `seconds` each, as the pickups stack them.
    static void Give(StackItemButtonElements& entry, int charges, float seconds) {
        for (int i = 0; i < charges; ++i) {
            entry.counter += 1;
            entry.stackedTime += seconds;
            entry.UpdateStackedTimeForOneUse();
            entry.UpdateButton();
        }
    }
    /// Frames until `done` holds (at most `limit` seconds); the game seconds it took.
    template <class Done> float RunUntil(Done done, float limit = 12) {
        const float begin = Platform::Time::time();
        while (!done() && Platform::Time::time() - begin < limit) {
            Frames(1);
        }
        return Platform::Time::time() - begin;
    }
};

/// A power-up with a timer and a visual.
struct TimedKind {
    // Pointers to members let one test body drive several power-ups: the entry and the press
    // belong to the component, the two visuals to its assets.
    const char* name;
    StackItemButtonElements ItemFunctioning::*entry;
    void (ItemFunctioning::*press)();
    float (ItemFunctioning::*maxTime)() const;
    GameObject* ActiveItemAssets::*visual;
    GameObject* ActiveItemAssets::*startVisual;
};

// The shield must stay first, as the long-frame test picks it by index 0.
const TimedKind kTimedKinds[] = {
    {"shield", &ItemFunctioning::shieldButton, &ItemFunctioning::ActivateShieldStackButton,
     &ItemFunctioning::GetShieldMaxTime, &ActiveItemAssets::shield, &ActiveItemAssets::shieldStart},
    {"laser", &ItemFunctioning::laserButton, &ItemFunctioning::ActivateLaserStackButton,
     &ItemFunctioning::GetLaserMaxTime, &ActiveItemAssets::laser, &ActiveItemAssets::laserStart},
    {"magnet", &ItemFunctioning::magnetButton, &ItemFunctioning::ActivateMagnet,
     &ItemFunctioning::GetMagnetMaxTime, &ActiveItemAssets::magnet, &ActiveItemAssets::magnetStart},
};

/// When the start visual switched on or off while the main visual was on, in seconds after `begin`.
struct FlickerRecord {
    // Times are taken at the end of the frame in which the change was seen, so they are exact only
    // to a frame.
    std::vector<float> changes;
    /// The start visual was off at some point before the last second.
    bool offEarly = false;
};

// Steps frame by frame until the main visual goes off and notes every switch of the start visual.
// The begin time must be that of the press, since the last second is measured from it. The extra
// second in the loop condition stops the recording if the power-up does not end on time.
FlickerRecord RecordFlicker(ItemWorld& world, const TimedKind& kind, float total, float begin) {
    FlickerRecord record;
    GameObject& main = *(world.items->activeItemAssets.*kind.visual);
    GameObject& start = *(world.items->activeItemAssets.*kind.startVisual);
    // Starts from the current state, so the first entry is a real change and not the visual's
    // initial setting.
    bool startOn = start.activeSelf();
    while (main.activeSelf() && Platform::Time::time() - begin < total + 1) {
        world.Frames(1);
        const float at = Platform::Time::time() - begin;
        // At the end both visuals go off together. Leaving here keeps that final switch from being
        // counted as a flicker.
        if (!main.activeSelf()) {
            break;
        }
        if (start.activeSelf() != startOn) {
            startOn = start.activeSelf();
            record.changes.push_back(at);
        }
        // Looks at the state rather than at changes, so a visual that was already off when
        // recording began is caught as well.
        if (!startOn && at < total - 1) {
            record.offEarly = true;
        }
    }
    return record;
}

} // namespace

TEST(ItemFunctioning, ShieldPressSpendsOneChargeForOneDurationWithTheButtonLocked) {
    ItemWorld world;
    StackItemButtonElements& shield = world.items->shieldButton;
    shield.maxSlots = 2;
    // Asked from the component rather than written as a number, so the test holds for whatever
    // duration applies.
    const float duration = world.items->GetShieldMaxTime();
    ItemWorld::Give(shield, 2, duration);

    world.items->ActivateShieldStackButton();
    const float pressedAt = Platform::Time::time();
    // These checks run before any frame: the charge, the protection, the visual, the locked button
    // and the vibration all have to be in place when the press returns.
    EXPECT_EQ(shield.counter, 1);
    EXPECT_TRUE(shield.isActive);
    EXPECT_FALSE(world.game.canDie);
    EXPECT_TRUE(world.items->activeItemAssets.shield->activeSelf());
    EXPECT_FALSE(shield.button->interactable());
    EXPECT_EQ(world.vibrations->Count(kPressVibration), 1);
    EXPECT_EQ(world.tutorial.closes, 1);

    world.RunUntil([&] { return Platform::Time::time() - pressedAt >= duration / 2; });
    // The tolerance of 0.02 allows for the frame in which the halfway point is noticed.
    EXPECT_NEAR(shield.fillImage->fillAmount, 0.5f, 0.02f) << "the fill drains with the timer";

    bool lockedThroughout = true;
    const float ran = world.RunUntil([&] {
        // The lock is checked only while the shield protects, because the button is released in
        // the frame that ends it.
        if (!world.game.canDie) {
            lockedThroughout = lockedThroughout && !shield.button->interactable();
        }
        // The wait started at the halfway point, so half a duration is added back to get the whole
        // running time. Both waits can run over by a frame, hence the tolerance of two.
        return world.game.canDie;
    }) + duration / 2;
    EXPECT_TRUE(lockedThroughout);
    EXPECT_NEAR(ran, duration, 2 * kFrame);
    EXPECT_FALSE(world.items->activeItemAssets.shield->activeSelf());
    EXPECT_FALSE(world.items->activeItemAssets.shieldStart->activeSelf());
    // The button opens again because a charge is left.
    EXPECT_TRUE(shield.button->interactable());
    EXPECT_FALSE(shield.isActive);
    EXPECT_EQ(shield.counter, 1);
    // One duration was spent out of two, and the time for one use is still a full one, so the next
    // press would run just as long.
    EXPECT_FLOAT_EQ(shield.stackedTime, duration);
    EXPECT_FLOAT_EQ(shield.stackedTimeForOneUse, duration);
    EXPECT_EQ(shield.fillImage->fillAmount, 1);
}

TEST(ItemFunctioning, PressWhileTheSamePowerUpRunsOnlyVibrates) {
    ItemWorld world;
    StackItemButtonElements& shield = world.items->shieldButton;
    const float duration = world.items->GetShieldMaxTime();
    // Two charges, so a second press that wrongly spent one would have something to take.
    ItemWorld::Give(shield, 2, duration);
    ItemWorld::Give(world.items->laserButton, 1, world.items->GetLaserMaxTime());
    world.items->ActivateShieldStackButton();
    const float pressedAt = Platform::Time::time();
    // Half a second in, the timer is clearly running and a restart would shift the end by more
    // than the tolerance.
    world.Frames(30);

    world.items->ActivateShieldStackButton();
    EXPECT_EQ(shield.counter, 1);
    // The refused press still vibrates, which brings the total to two.
    EXPECT_EQ(world.vibrations->Count(kPressVibration), 2);

    world.items->ActivateLaserStackButton();
    EXPECT_TRUE(world.items->activeItemAssets.laser->activeSelf()) << "another power-up runs alongside";
    EXPECT_EQ(world.items->laserButton.counter, 0);

    world.RunUntil([&] { return world.game.canDie; });
    // Measured from the first press: an extension would add a whole duration, and a restart half a
    // second.
    EXPECT_NEAR(Platform::Time::time() - pressedAt, duration, 2 * kFrame)
        << "the second press did not extend it";
    EXPECT_EQ(shield.counter, 1);
}

TEST(ItemFunctioning, PressesWhilePausedOrKnockedOutDoNothing) {
    struct Case {
        const char* name;
        bool paused;
        bool knockedOut;
    };
    const Case cases[] = {
        {"paused", true, false},
        {"knocked out", false, true},
    };
    using Press = void (ItemFunctioning::*)();
    // Pairs every entry with its press, so all six go through the same checks.
    const std::pair<StackItemButtonElements ItemFunctioning::*, Press> presses[] = {
        {&ItemFunctioning::burstButton, &ItemFunctioning::ActivateBurstFireStackButton},
        {&ItemFunctioning::shieldButton, &ItemFunctioning::ActivateShieldStackButton},
        {&ItemFunctioning::laserButton, &ItemFunctioning::ActivateLaserStackButton},
        {&ItemFunctioning::matrixButton, &ItemFunctioning::ActivateMatrixStackButton},
        {&ItemFunctioning::rocketButton, &ItemFunctioning::ActivateRocketStackButton},
        {&ItemFunctioning::magnetButton, &ItemFunctioning::ActivateMagnet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld world;
        for (const auto& [entry, press] : presses) {
            ItemWorld::Give(world.items->*entry, 2, 5);
        }
        world.game.isGamePaused = c.paused;
        // The flag is set directly, without raising the game-over event. The entries are thus not
        // emptied, and unchanged counters prove that the presses themselves were refused.
        world.game.isGameOver = c.knockedOut;
        for (const auto& [entry, press] : presses) {
            (world.items->*press)();
        }
        // Gives any timer or barrage that was wrongly started a chance to show itself.
        world.Frames(3);

        for (const auto& [entry, press] : presses) {
            const StackItemButtonElements& e = world.items->*entry;
            EXPECT_EQ(e.counter, 2);
            EXPECT_FALSE(e.isActive);
        }
        EXPECT_TRUE(world.vibrations->lengths.empty());
        EXPECT_EQ(world.tutorial.closes, 0);
        EXPECT_TRUE(world.game.canDie);
        // Stands for the matrix, as canDie does for the shield and the empty shot list for the
        // barrage.
        EXPECT_EQ(TimeController::enemyTimeScale, 1);
        EXPECT_FALSE(world.items->activeItemAssets.rocket->activeSelf());
        EXPECT_TRUE(world.shots.empty()) << "no barrage";
    }
}

TEST(ItemFunctioning, LastSecondFlickersTheStartVisual) {
    for (const TimedKind& kind : kTimedKinds) {
        SCOPED_TRACE(kind.name);
        ItemWorld world;
        const float total = (world.items->*kind.maxTime)();
        ItemWorld::Give(world.items->*kind.entry, 1, total);
        (world.items->*kind.press)();
        const float begin = Platform::Time::time();
        // The start visual is on from the press, so the first change recorded has to be its going
        // off.
        ASSERT_TRUE((world.items->activeItemAssets.*kind.startVisual)->activeSelf());

        const FlickerRecord record = RecordFlicker(world, kind, total, begin);
        EXPECT_FALSE(record.offEarly);
        // Halves of 0.05 s would make twenty in a second; the lower bound leaves room for those at
        // the two ends.
        ASSERT_GE(record.changes.size(), 18u) << "about twenty halves in the last second";
        // The first half ends 0.05 s into the last second.
        EXPECT_GE(record.changes.front(), total - 1);
        EXPECT_LE(record.changes.front(), total - 1 + 0.05f + kFrame);
        for (std::size_t i = 1; i < record.changes.size(); ++i) {
            SCOPED_TRACE(i);
            // 0.05 s is three frames at 60 frames a second. With only half a frame of tolerance, a
            // half lasting two or four frames fails.
            EXPECT_NEAR(record.changes[i] - record.changes[i - 1], 0.05f, kFrame / 2);
        }
        EXPECT_FALSE((world.items->activeItemAssets.*kind.visual)->activeSelf());
        EXPECT_FALSE((world.items->activeItemAssets.*kind.startVisual)->activeSelf());
    }
}

TEST(ItemFunctioning, LongFrameAtTheLastSecondStillFlickers) {
    struct Case {
        const char* name;
        double longFrame;
    };
    // The lengths run from less than one flicker half to five of them, so a flicker that waits for
    // an exact moment would be stepped over.
    const Case cases[] = {
        {"a 30 fps frame", 1.0 / 30},
        {"a tenth of a second", 0.1},
        {"a quarter of a second", 0.25},
    };
    const TimedKind& shield = kTimedKinds[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld world;
        const float total = world.items->GetShieldMaxTime();
        ItemWorld::Give(world.items->shieldButton, 1, total);
        world.items->ActivateShieldStackButton();
        const float begin = Platform::Time::time();
        // The long frame spans the moment a second before the end.
        world.RunUntil([&] {
            // Stops half the long frame before the last second. With 0.25 s it then runs from
            // about 1.125 s to about 0.875 s before the end, jumping over the moment the flicker
            // should begin.
            return Platform::Time::time() - begin >= total - 1 - static_cast<float>(c.longFrame) / 2;
        });
        world.Frames(1, c.longFrame);

        const FlickerRecord record = RecordFlicker(world, shield, total, begin);
        // Even after the longest frame more than 0.8 s remains, room for about sixteen halves, so
        // ten is a loose bound: the flicker has to happen, but its exact start is left open.
        EXPECT_GE(record.changes.size(), 10u);
    }
}

TEST(ItemFunctioning, MatrixSlowsTrapsAtOnceAndRestoresThemAtTheEnd) {
    ItemWorld world;
    StackItemButtonElements& matrix = world.items->matrixButton;
    const float total = world.items->GetMatrixMaxTime();
    ItemWorld::Give(matrix, 1, total);

    world.items->ActivateMatrixStackButton();
    const float begin = Platform::Time::time();
    // Checked before any frame, so the slowdown must come with the press and not with the first
    // timer step.
    EXPECT_NEAR(TimeController::enemyTimeScale, 0.16f, 0.01f);
    float previous = TimeController::enemyTimeScale;
    bool steady = true;
    world.RunUntil([&] {
        // RunUntil calls this once per frame, so each value is compared with the one before. The
        // factor may stand still or rise but must never dip.
        steady = steady && TimeController::enemyTimeScale >= previous;
        previous = TimeController::enemyTimeScale;
        return Platform::Time::time() - begin >= total / 2;
    });
    EXPECT_TRUE(steady);
    // Halfway through, a straight blend from 0.16 to 1 gives 0.58; an eased curve that still
    // starts and ends correctly could miss this.
    EXPECT_NEAR(TimeController::enemyTimeScale, (0.16f + 1) / 2, 0.02f) << "a straight blend";
    EXPECT_TRUE(matrix.isActive);

    world.RunUntil([&] { return !matrix.isActive; });
    // Leaves time for the factor to settle at exactly 1, which is why the duration below is
    // allowed three frames instead of two.
    world.Frames(2);
    EXPECT_EQ(TimeController::enemyTimeScale, 1);
    EXPECT_NEAR(Platform::Time::time() - begin, total, 3 * kFrame);
    EXPECT_EQ(matrix.counter, 0);
    EXPECT_EQ(Platform::Time::timeScale(), 1) << "only the traps were slowed";
}

TEST(ItemFunctioning, MatrixTicksEverySecondAndSoundsItsEndInTheLastOne) {
    ItemWorld world;
    const Platform::ObjectTemplate tick("matrix tick", [](Platform::GameObject&) {});
    const Platform::ObjectTemplate ending("matrix end", [](Platform::GameObject&) {});
    // The addresses of the two templates tell the sounds apart in the log, so they need not build
    // anything.
    world.sounds.fxPool.matrixEnd = &ending;
    StackItemButtonElements& matrix = world.items->matrixButton;
    matrix.durationSound = &tick;
    const float total = world.items->GetMatrixMaxTime();
    ASSERT_GE(total, 3) << "long enough for ticks before its last second";
    ItemWorld::Give(matrix, 1, total);

    world.items->ActivateMatrixStackButton();
    world.RunUntil([&] { return !matrix.isActive; });
    // One sound a second: ticks at 1 s, 2 s, ... while more than a second is left, then the end
    // sound from the last second on (at most twice: one second before the end, and at the end).
    const int seconds = static_cast<int>(total);
    EXPECT_EQ(world.sounds.Count(&tick), seconds - 2);
    EXPECT_GE(world.sounds.Count(&ending), 1);
    EXPECT_LE(world.sounds.Count(&ending), 2);
    EXPECT_EQ(world.sounds.clips.back(), &ending) << "the end sound comes last";
}

TEST(ItemFunctioning, ContinueOfferEndsRunningTimersAndKeepsHeldCharges) {
    ItemWorld world;
    StackItemButtonElements& shield = world.items->shieldButton;
    StackItemButtonElements& laser = world.items->laserButton;
    const float shieldTime = world.items->GetShieldMaxTime();
    // Shield and laser cover the two outcomes: one keeps a charge in reserve, the other has spent
    // its last.
    ItemWorld::Give(shield, 2, shieldTime);
    ItemWorld::Give(laser, 1, world.items->GetLaserMaxTime());
    world.items->ActivateShieldStackButton();
    world.items->ActivateLaserStackButton();
    world.Frames(60);
    ASSERT_FALSE(world.game.canDie);

    // Raising the event also sets isGameOver, which the next line confirms; the timers then need
    // frames to wind down.
    GameEvents::RaiseOnContinue();
    ASSERT_TRUE(world.game.isGameOver);
    world.Frames(2);
    EXPECT_TRUE(world.game.canDie);
    EXPECT_FALSE(world.items->activeItemAssets.shield->activeSelf());
    EXPECT_FALSE(world.items->activeItemAssets.laser->activeSelf());
    EXPECT_EQ(shield.counter, 1) << "the held charge stays";
    // The interrupted charge is lost, remaining time included: the entry holds exactly one full
    // duration, not the unused rest of the first.
    EXPECT_FLOAT_EQ(shield.stackedTime, shieldTime);
    EXPECT_FALSE(shield.isActive);
    EXPECT_EQ(laser.counter, 0);
    EXPECT_FALSE(laser.isActive);

    // Continued: the held charge runs a full duration.
    world.game.isGameOver = false;
    world.items->ActivateShieldStackButton();
    const float ran = world.RunUntil([&] { return world.game.canDie; });
    EXPECT_NEAR(ran, shieldTime, 2 * kFrame);
    EXPECT_EQ(shield.counter, 0);
}

TEST(ItemFunctioning, GameOverEmptiesEveryEntryButTheMagnet) {
    ItemWorld world;
    ItemFunctioning& items = *world.items;
    for (StackItemButtonElements* entry : {&items.burstButton, &items.shieldButton, &items.laserButton,
                                           &items.matrixButton, &items.rocketButton, &items.magnetButton}) {
        ItemWorld::Give(*entry, 2, 5);
    }
    // Two power-ups are running and the others are only held, so both kinds must be emptied.
    items.ActivateShieldStackButton();
    items.ActivateLaserStackButton();
    world.Frames(30);

    GameEvents::RaiseOnGameOver();
    ASSERT_TRUE(world.game.isGameOver);
    world.Frames(2);
    for (StackItemButtonElements* entry : {&items.burstButton, &items.shieldButton, &items.laserButton,
                                           &items.matrixButton, &items.rocketButton}) {
        SCOPED_TRACE(static_cast<int>(entry->itemType));
        EXPECT_EQ(entry->counter, 0);
        EXPECT_EQ(entry->stackedTime, 0);
        EXPECT_FALSE(entry->isActive);
        // Emptied entries show a full fill but a locked button, the look of an entry without
        // charges.
        EXPECT_EQ(entry->fillImage->fillAmount, 1);
        EXPECT_FALSE(entry->button->interactable());
    }
    // The magnet alone keeps its charges: two of 5 s, so 10 s in all.
    EXPECT_EQ(items.magnetButton.counter, 2);
    EXPECT_FLOAT_EQ(items.magnetButton.stackedTime, 10);
    for (GameObject* visual : {items.activeItemAssets.shield, items.activeItemAssets.shieldStart,
                               items.activeItemAssets.laser, items.activeItemAssets.laserStart}) {
        EXPECT_FALSE(visual->activeSelf());
    }
    EXPECT_TRUE(world.game.canDie);
}

TEST(ItemFunctioning, QuitWhilePowerUpsRunLeavesNothingBehind) {
    ItemWorld world;
    ItemFunctioning& items = *world.items;
    ItemWorld::Give(items.shieldButton, 1, items.GetShieldMaxTime());
    ItemWorld::Give(items.burstButton, 1, items.GetFireBarrageMaxTime());
    ItemWorld::Give(items.matrixButton, 1, items.GetMatrixMaxTime());
    items.ActivateShieldStackButton();
    items.ActivateBurstFireStackButton();
    items.ActivateMatrixStackButton();
    ItemWorld::Give(items.magnetButton, 1, items.GetMagnetMaxTime());
    items.ActivateMagnet();
    world.Frames(30);
    // Makes sure the barrage is really running; otherwise finding the flag cleared after the quit
    // would prove nothing.
    ASSERT_TRUE(world.achievements.isBurstFire);

    UIEvents::RaiseOnClickQuitGame();
    // Waits half a second, because a timer that survived the quit could set the flags or the
    // traps' factor again on a later frame.
    world.Frames(30);
    EXPECT_TRUE(world.game.canDie) << "the next run is not shielded";
    EXPECT_FALSE(world.achievements.isBurstFire) << "the next run's kills are not barrage kills";
    EXPECT_EQ(TimeController::enemyTimeScale, 1);
    EXPECT_FALSE(items.activeItemAssets.shield->activeSelf());
    EXPECT_FALSE(items.activeItemAssets.magnet->activeSelf());
    for (StackItemButtonElements* entry :
         {&items.shieldButton, &items.burstButton, &items.matrixButton, &items.magnetButton}) {
        SCOPED_TRACE(static_cast<int>(entry->itemType));
        EXPECT_EQ(entry->counter, 0);
        EXPECT_FALSE(entry->isActive);
    }

    // The next run's magnet pickup runs.
    ItemWorld::Give(items.magnetButton, 1, items.GetMagnetMaxTime());
    // A magnet entry still marked active would turn this press into a mere vibration, so the
    // visual coming on proves that the entry was fully released.
    items.ActivateMagnet();
    EXPECT_TRUE(items.activeItemAssets.magnet->activeSelf());
}

TEST(ItemFunctioning, StartTakesSlotCountsFromTheLastMatchingUpgrade) {
    ItemWorld world;
    auto& upgrades = world.Create("upgrades").AddComponent<NS_Core::NS_Singleton::ItemUpgradeController>();
    // The two shield records differ in their seventh value, 1 and then 3. A search that stopped at
    // the first match would give the shield one slot instead of the expected three.
    upgrades.itemsUpgradeInfo = {
        {1, "Shield", "", NS_Items::Shield, 0, 0, 1, 3, 100, 1},
        {2, "Laser", "", NS_Items::Laser, 0, 0, 3, 3, 100, 1},
        {3, "Shield", "", NS_Items::Shield, 0, 0, 3, 3, 100, 1},
    };
    ItemFunctioning& items = *world.items;
    for (StackItemButtonElements* entry : {&items.shieldButton, &items.laserButton, &items.burstButton}) {
        // Four slots per entry are more than any expected count, so at least one always has to be
        // switched off.
        for (int i = 0; i < 4; ++i) {
            entry->buttonSlots.push_back({&world.Create("slot"), nullptr, nullptr});
        }
    }

    UIEvents::RaiseOnClickStartButton();
    struct Expected {
        const char* name;
        // Holds a reference, so the table can be written after the event and still reads the live
        // entries.
        const StackItemButtonElements& entry;
        int slots;
    };
    const Expected expected[] = {
        {"shield, the later record", items.shieldButton, 3},
        {"laser", items.laserButton, 3},
        {"barrage, no record", items.burstButton, 2},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.entry.maxSlots, e.slots);
        for (int i = 0; i < 4; ++i) {
            // The first slots are on and the rest off: with a count of 2, slots 0 and 1 are on and
            // slots 2 and 3 are off. The barrage has no record and is expected to have 2.
            EXPECT_EQ(e.entry.buttonSlots[static_cast<std::size_t>(i)].slotGob->activeSelf(), i < e.slots);
        }
    }
}

TEST(ItemFunctioning, BarrageFiresAVolleyEveryTenthThenNormalFireReturns) {
    ItemWorld world;
    UIEvents::RaiseOnClickContinueButton();
    const float total = world.items->GetFireBarrageMaxTime();
    ItemWorld::Give(world.items->burstButton, 1, total);

    world.items->ActivateBurstFireStackButton();
    EXPECT_TRUE(world.achievements.isBurstFire);
    bool flagWhileRunning = true;
    // Advances one frame at a time with fire held, so normal fire would show up among the shots if
    // the barrage failed to suppress it.
    while (world.items->burstButton.isActive) {
        world.HoldFire(1);
        // The second half of the condition covers the frame in which the barrage ends, when the
        // flag may already be cleared.
        flagWhileRunning =
            flagWhileRunning && (world.achievements.isBurstFire || !world.items->burstButton.isActive);
    }
    EXPECT_TRUE(flagWhileRunning);
    const std::size_t barrageShots = world.shots.size();
    // Must hold before the shots are split into volleys: a single stray shot would shift every
    // later index.
    ASSERT_EQ(barrageShots % ShootingWorld::kGuns, 0u) << "whole volleys only, no normal shot between";
    const std::size_t volleys = barrageShots / ShootingWorld::kGuns;
    // One volley per 0.1 s, so 5 s would give about 50. The margin covers a volley at the very
    // start or end.
    EXPECT_NEAR(static_cast<float>(volleys), total / 0.1f, 1.5f);
    for (std::size_t v = 0; v < volleys; ++v) {
        SCOPED_TRACE("volley " + std::to_string(v));
        for (int gun = 0; gun < ShootingWorld::kGuns; ++gun) {
            const ShootingTests::Shot& shot =
                world.shots[v * ShootingWorld::kGuns + static_cast<std::size_t>(gun)];
            // Within a volley the guns fire in index order and all in the same frame.
            EXPECT_EQ(world.GunOf(shot), gun);
            EXPECT_EQ(shot.frame, world.shots[v * ShootingWorld::kGuns].frame);
        }
        // The first volley has no predecessor, and v - 1 would wrap around because v is unsigned.
        if (v > 0) {
            // A tenth of a second is six frames at 60 frames a second, and the gap is checked
            // exactly, so drift over a long barrage cannot hide in the total.
            EXPECT_EQ(world.shots[v * ShootingWorld::kGuns].frame -
                          world.shots[(v - 1) * ShootingWorld::kGuns].frame,
                      6);
        }
    }

    world.HoldFire(12);
    EXPECT_FALSE(world.achievements.isBurstFire);
    EXPECT_FALSE(world.shooting->breakFire);
    ASSERT_GT(world.shots.size(), barrageShots) << "normal fire is back";
    // Shots after the barrage must come from gun 2 alone, unlike a volley, which uses every gun.
    for (std::size_t i = barrageShots; i < world.shots.size(); ++i) {
        EXPECT_EQ(world.GunOf(world.shots[i]), 2);
    }
}

TEST(ItemFunctioning, RocketPressCountsRocketFuelAndLaunches) {
    ItemWorld world;
    // The charge carries no time, so the launch must not depend on a stacked duration.
    ItemWorld::Give(world.items->rocketButton, 1, 0);
    world.items->ActivateRocketStackButton();

    // Checked right after the press, with no frame in between: the achievement is counted once,
    // the charge is gone, and the entry stays active while the rocket is out.
    EXPECT_EQ(world.achievements.Count(NS_Core::RocketFuel), 1);
    EXPECT_TRUE(world.items->activeItemAssets.rocket->activeSelf());
    EXPECT_EQ(world.items->rocketButton.counter, 0);
    EXPECT_TRUE(world.items->rocketButton.isActive);
}
