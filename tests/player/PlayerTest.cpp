/*
 * Places a fully wired player in a small world and checks when it is knocked out, how it blinks
 * after a continue, and what quit, a gravity flip and a reset restore. Hazard hits go through the
 * static HazardContact, while leaving the screen is noticed by the player's own timed check as
 * frames run. Both paths meet in the controller's canDie, isInvulnerable and isGameOver flags,
 * which the tests set or read directly. Results are seen through counted events, logged vibrations
 * and the body's velocity. Tests that wait for a routine must step frames, since nothing moves on
 * without them.
 */
#include "player/Player.h"

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/Vibration.h"
#include "platform/time/Time.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "services/RewardAdController.h"
#include "support/TestWorld.h"

#include "support/EventCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::RewardAdController;
using NS_Events::EventList;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using NS_Player::HitOutcome;
using NS_Player::Player;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// Stands in for the device's vibration and keeps the length of each request. The length tells the
// causes apart: 200 ms belongs to a hazard hit and 250 ms to leaving the screen.
class VibrationLog final : public Platform::VibrationService {
public:
    void Vibrate(int milliseconds) override { lengths.push_back(milliseconds); }
    int Count(int milliseconds) const {
        return static_cast<int>(std::count(lengths.begin(), lengths.end(), milliseconds));
    }
    std::vector<int> lengths;
};

/// Counts the trigger entries of its object.
class TriggerLog : public Platform::Component {
public:
    void OnTriggerEnter2D(Platform::Collider2D& /*other*/) override { ++entries; }
    int entries = 0;
};

/// The astronaut under a camera at the origin: a visible area 16 wide and 2 x 5 high, a capsule
/// 1.6 high, so it is out below y -6.5 (above 6.5 under inverted gravity) and behind x -9.
struct PlayerWorld : TestSupport::TestWorld {
    static constexpr float kCapsuleHeight = 1.6f;
    static constexpr Vector3 kCanons{0.3f, 0.1f, 0};

    GameController& game = Create("game").AddComponent<GameController>();
    RewardAdController& ads = Create("ads").AddComponent<RewardAdController>();
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    Platform::VirtualCamera& rigCamera = Create("camera rig").AddComponent<Platform::VirtualCamera>();
    GameObject& astronaut = Create("astronaut");
    GameObject& rig = Create("rig", &astronaut);
    GameObject& canons = Create("canons", &rig);
    GameObject& stars = Create("head stars", &astronaut);
    Platform::Rigidbody2D* body = nullptr;
    Platform::CapsuleCollider2D* capsule = nullptr;
    Platform::ParticleSystem* headStars = nullptr;
    Player* player = nullptr;
    /// Switched off: only its velocity clamp and gravity sign are used here.
    PlayerMovementOnlyTouch* movement = nullptr;
    VibrationLog* vibrations = nullptr;
    // Both counters are needed because a knock-out raises either a continue offer or a game over,
    // depending on the run.
    TestSupport::EventCounter continues{GameEvents::OnContinue};
    TestSupport::EventCounter gameOvers{GameEvents::OnGameOver};

    PlayerWorld() {
        auto log = std::make_unique<VibrationLog>();
        // The raw pointer is taken before ownership moves to the vibration service, because the
        // unique_ptr is empty afterwards. The log may be read through it for as long as that
        // service stays installed.
        vibrations = log.get();
        Platform::Vibration::SetService(std::move(log));
        camera.transform().SetPosition({0, 0, -10});
        // These sizes fix the limits used in the tests: half of 16 plus one unit puts the line
        // behind the camera at x -9.
        game.screenWidth = 16;
        game.screenHeight = 5;

        astronaut.SetActive(false); // wired before it wakes, as the scene data does
        astronaut.SetLayer(Player::kPlayerLayer);
        astronaut.transform().SetPosition({-2, 1, 0});
        body = &astronaut.AddComponent<Platform::Rigidbody2D>();
        body->SetBodyType(Platform::RigidbodyType2D::Kinematic); // stays where a test puts it
        capsule = &astronaut.AddComponent<Platform::CapsuleCollider2D>();
        capsule->SetSize({0.8f, kCapsuleHeight});
        headStars = &stars.AddComponent<Platform::ParticleSystem>();
        headStars->playOnAwake = false;
        canons.transform().SetLocalPosition(kCanons);
        movement = &astronaut.AddComponent<PlayerMovementOnlyTouch>();
        // A running movement component could change the velocity that the tests set and compare.
        // Its fields are still filled in because the player calls on it for the clamp and the
        // gravity sign.
        movement->SetEnabled(false);
        movement->rb2D = body;
        movement->maxSpeedX = 10;
        movement->maxSpeedY = 10;
        player = &astronaut.AddComponent<Player>();
        player->playerMovement = movement;
        player->rb2D = body;
        player->capsuleCollider2D = capsule;
        player->virtualCamera = &rigCamera;
        player->headStarsFX = headStars;
        player->playerRigTransform = &rig.transform();
        player->playerCanons = &canons.transform();
        // Waking comes after all the wiring, and one frame then runs so that a test begins with a
        // player that has already started.
        astronaut.SetActive(true);
        Frames(1);
    }
    void PlaceAt(Vector2 position) { astronaut.transform().SetPosition({position.x, position.y, 0}); }
    // Sums both outcomes, so a test can ask how often the player was knocked out without caring
    // which screen follows. A second knock-out of either kind would show as 2.
    int KnockOuts() const { return continues.calls + gameOvers.calls; }
    bool PassesThroughLayer7() const {
        return Platform::Physics2D::GetIgnoreLayerCollision(Player::kPlayerLayer, Player::kPassThroughLayer);
    }
    /// Frames until the blinking has ended (at most `limit` seconds); the seconds it took.
    float BlinkToTheEnd(float limit = 3) {
        const float begin = Platform::Time::time();
        // The limit is in game time, which stands still at a time scale of 0, so this must not be
        // called while the game is frozen.
        while (game.isInvulnerable && Platform::Time::time() - begin < limit) {
            Frames(1);
        }
        return Platform::Time::time() - begin;
    }
};

} // namespace

TEST(Player, HitRuleTestsProtectionBeforeTheLatch) {
    struct Case {
        const char* name;
        bool isPlayer;
        bool canDie;
        bool isInvulnerable;
        bool isGameOver;
        float hazardX;
        HitOutcome outcome;
        bool vibrates;
    };
    // The rows with two flags set fix the order of the tests: a shielded player during the
    // continue offer is Protected, not AlreadyKnockedOut. The last row lies at x 9.5, past the
    // right edge at 8 plus one unit, and still knocks out but without a vibration.
    const Case cases[] = {
        {"not the player", false, true, false, false, 0, HitOutcome::NotPlayer, false},
        {"shielded", true, false, false, false, 0, HitOutcome::Protected, false},
        {"blinking", true, true, true, false, 0, HitOutcome::Protected, false},
        {"shielded during the continue offer", true, false, false, true, 0, HitOutcome::Protected, false},
        {"during the continue offer", true, true, false, true, 0, HitOutcome::AlreadyKnockedOut, false},
        {"vulnerable", true, true, false, false, 0, HitOutcome::KnockedOut, true},
        {"hazard a unit past the right edge", true, true, false, false, 9.5f, HitOutcome::KnockedOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWorld world;
        world.game.canDie = c.canDie;
        world.game.isInvulnerable = c.isInvulnerable;
        world.game.isGameOver = c.isGameOver;
        // A velocity other than zero makes both results visible: a knock-out must change it to
        // zero, and the other outcomes must leave it alone.
        world.body->SetVelocity({4, 2});
        int effects = 0;
        int after = 0;
        const HitOutcome outcome = Player::HazardContact(
            c.isPlayer ? world.player : nullptr, c.hazardX, 6, [&] { ++effects; }, [&] { ++after; });

        EXPECT_EQ(outcome, c.outcome);
        const bool knockedOut = c.outcome == HitOutcome::KnockedOut;
        EXPECT_EQ(world.KnockOuts(), knockedOut ? 1 : 0);
        EXPECT_EQ(effects, knockedOut ? 1 : 0);
        // The second callback also runs when the player was already knocked out, whereas the first
        // runs for a fresh knock-out alone. A hazard can therefore finish its own work without
        // repeating the effects.
        EXPECT_EQ(after, c.outcome == HitOutcome::AlreadyKnockedOut || knockedOut ? 1 : 0);
        EXPECT_EQ(world.vibrations->Count(200), c.vibrates ? 1 : 0);
        const Vector2 velocity = world.body->velocity();
        if (knockedOut) {
            EXPECT_EQ(velocity, (Vector2{0, 0})) << "pushed back along -x, which the clamp turns into a stop";
        } else {
            EXPECT_EQ(velocity, (Vector2{4, 2})) << "no push-back";
        }
    }
}

TEST(Player, IsFoundOnlyOnItsOwnCollider) {
    PlayerWorld world;
    GameObject& rock = world.Create("rock");
    auto& rockCollider = rock.AddComponent<Platform::BoxCollider2D>();
    EXPECT_EQ(Player::Of(*world.capsule), world.player);
    EXPECT_EQ(Player::Of(rockCollider), nullptr);
    EXPECT_EQ(Player::JudgeHit(Player::Of(rockCollider)), HitOutcome::NotPlayer);
}

TEST(Player, LeavingTheScreenKnocksOut) {
    struct Case {
        const char* name;
        Vector2 position;
        float gravityScale;
        bool knockedOut;
    };
    // Positions lie in pairs close to each limit, such as y -6.6 and -6.4 or x -9.1 and -8.9. The
    // sign of the gravity scale chooses the deadly side: at -0.3 the top counts and the bottom
    // does not, while 0 is treated like normal gravity.
    const Case cases[] = {
        {"in view", {0, 0}, 1, false},
        {"fell out below", {0, -6.6f}, 1, true},
        {"just above the bottom line", {0, -6.4f}, 1, false},
        {"above the top, normal gravity", {0, 7}, 1, false},
        {"zero gravity counts as normal", {0, -6.6f}, 0, true},
        {"rose out above, inverted gravity", {0, 6.6f}, -0.3f, true},
        {"below the bottom, inverted gravity", {0, -7}, -0.3f, false},
        {"behind the camera by more than half a screen and a unit", {-9.1f, 0}, 1, true},
        {"behind, within the unit", {-8.9f, 0}, 1, false},
        {"far ahead", {30, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWorld world;
        world.body->SetGravityScale(c.gravityScale);
        world.PlaceAt(c.position);
        world.Frames(15); // a quarter of a second: at least one check
        EXPECT_EQ(world.KnockOuts(), c.knockedOut ? 1 : 0);
        EXPECT_EQ(world.vibrations->Count(250), c.knockedOut ? 1 : 0);
        EXPECT_EQ(world.game.isGameOver, c.knockedOut);
    }
}

TEST(Player, ShieldAndBlinkingDoNotSaveAPlayerWhoLeavesTheScreen) {
    // The two protections live in different flags. Blinking is started by the real event, and the
    // shield is set by hand through canDie.
    for (const bool blinking : {false, true}) {
        SCOPED_TRACE(blinking ? "blinking" : "shielded");
        PlayerWorld world;
        if (blinking) {
            GameEvents::RaiseOnContinueTimerComplete();
        } else {
            world.game.canDie = false;
        }
        world.body->SetVelocity({3, -1});
        world.PlaceAt({0, -7});
        world.Frames(15);
        EXPECT_EQ(world.KnockOuts(), 1);
        EXPECT_TRUE(world.game.canDie) << "the shield is forced off first";
        EXPECT_EQ(world.body->velocity(), (Vector2{0, 0}));
    }
}

TEST(Player, BoundsAreTestedAtMostEveryFifthOfASecondOfGameTime) {
    {
        PlayerWorld world;
        world.Frames(15);
        // The player stamps the time of its last check here, so the next one can be predicted from
        // the stamp instead of from a frame count that depends on when the checks began.
        const float stamp = world.player->lastCallTime;
        ASSERT_GT(stamp, 0) << "a check has run";
        world.PlaceAt({0, -7});
        // Time::time() is the start of the last frame run: step while the next one is still early.
        while (Platform::Time::time() + PlayerWorld::kFrame < stamp + Player::kBoundsCheckInterval - 0.001) {
            // The loop stops once the next frame could start within a millisecond of the due time,
            // a margin for rounding. Two further frames are then enough to pass the due time and
            // see the knock-out.
            world.Frames(1);
            ASSERT_EQ(world.KnockOuts(), 0) << "checked again too early, at " << Platform::Time::time();
        }
        world.Frames(2);
        EXPECT_EQ(world.KnockOuts(), 1);
    }
    PlayerWorld frozen;
    // The check counts scaled time, so 60 frames at scale 0 add nothing to it. The scale is global
    // and has to go back to 1 before the second half can show that the check was merely held up.
    Platform::Time::SetTimeScale(0);
    frozen.PlaceAt({0, -7});
    frozen.Frames(60);
    EXPECT_EQ(frozen.KnockOuts(), 0) << "no game time passes while frozen";
    Platform::Time::SetTimeScale(1);
    frozen.Frames(15);
    EXPECT_EQ(frozen.KnockOuts(), 1);
}

TEST(Player, OnlyTheFirstKnockOutOfAMomentCounts) {
    PlayerWorld world;
    world.player->GameOverConfig();
    // The first call sets the latch and raises one event; the second must find the latch set and
    // raise nothing.
    world.player->GameOverConfig();
    int effects = 0;
    int after = 0;
    world.body->SetVelocity({4, 2});
    EXPECT_EQ(Player::HazardContact(
                  world.player, 0, 6, [&] { ++effects; }, [&] { ++after; }),
              HitOutcome::AlreadyKnockedOut);
    world.PlaceAt({0, -7});
    world.Frames(30); // out of bounds, but the latch is set: no further knock-out
    EXPECT_EQ(world.KnockOuts(), 1);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(after, 1) << "the hazard's own follow-up still runs";
    EXPECT_EQ(world.vibrations->Count(200), 0);
    EXPECT_EQ(world.body->velocity(), (Vector2{4, 2})) << "no push-back";
}

TEST(Player, GameOverCirclesStarsAroundTheHead) {
    PlayerWorld world;
    // A run below this length gets a game over instead of a continue offer, which is the branch
    // that plays the stars.
    world.game.continueScreenAfter = 100; // too short a run for a continue
    world.player->GameOverConfig();
    ASSERT_EQ(world.gameOvers.calls, 1);
    EXPECT_TRUE(world.headStars->isPlaying());
}

TEST(Player, BlinksInvulnerableForTwoSecondsAfterTheContinueCountdown) {
    PlayerWorld world;
    // Set by hand so that its being false after the blinking shows a real reset.
    world.ads.continueAdStarted = true;
    GameEvents::RaiseOnContinueTimerComplete();
    EXPECT_TRUE(world.game.isInvulnerable);
    EXPECT_TRUE(world.PassesThroughLayer7());
    EXPECT_FALSE(Platform::Physics2D::GetIgnoreLayerCollision(Player::kPlayerLayer, 10)) << "only layer 7";

    int hides = 0;
    bool hidden = false;
    const float begin = Platform::Time::time();
    // Steps frame by frame and counts the changes from shown to hidden, not the hidden frames, so
    // a phase that lasts several frames counts once. Hidden means that the rig sits at z -20.
    // Twenty hides in two seconds make one cycle every 0.1 s, or six frames.
    while (world.game.isInvulnerable && Platform::Time::time() - begin < 3) {
        EXPECT_EQ(Player::HazardContact(world.player, 0, 6, {}, {}), HitOutcome::Protected);
        const bool nowHidden = world.rig.transform().localPosition().z == -20;
        hides += nowHidden && !hidden ? 1 : 0;
        hidden = nowHidden;
        world.Frames(1);
    }
    EXPECT_NEAR(Platform::Time::time() - begin, 2.0f, 0.06f);
    EXPECT_EQ(hides, 20);
    EXPECT_EQ(world.rig.transform().localPosition(), (Vector3{0, 0, 0})) << "visible at the end";
    EXPECT_FALSE(world.PassesThroughLayer7());
    EXPECT_FALSE(world.ads.continueAdStarted);
    EXPECT_EQ(world.KnockOuts(), 0);
    EXPECT_EQ(Player::HazardContact(world.player, 0, 6, {}, {}), HitOutcome::KnockedOut);
}

TEST(Player, BlinkingPassesThroughLayer7) {
    PlayerWorld world;
    GameObject& field = world.Create("field");
    field.SetLayer(Player::kPassThroughLayer);
    // The field waits far from the player and is moved over it after the blinking has begun, so no
    // contact can be counted beforehand. Zero gravity keeps it where it is put.
    field.transform().SetPosition({30, 0, 0});
    field.AddComponent<Platform::Rigidbody2D>().SetGravityScale(0);
    auto& box = field.AddComponent<Platform::BoxCollider2D>();
    box.SetSize({4, 4});
    box.SetIsTrigger(true);
    TriggerLog& log = field.AddComponent<TriggerLog>();

    GameEvents::RaiseOnContinueTimerComplete();
    world.Frames(1);
    field.transform().SetPosition({-2, 1, 0}); // onto the player
    world.Frames(30);
    EXPECT_EQ(log.entries, 0) << "no contact while blinking";
    world.BlinkToTheEnd();
    world.Frames(2);
    // The field has not moved since it was put over the player, so this entry comes from the
    // layers touching again and not from a new approach.
    EXPECT_EQ(log.entries, 1) << "touches again once the blinking is over";
}

TEST(Player, StartOrQuitEndTheBlinkingAtItsNextStep) {
    struct Case {
        const char* name;
        void (*raise)();
    };
    const Case cases[] = {
        {"quit", &UIEvents::RaiseOnClickQuitGame},
        {"start", &UIEvents::RaiseOnClickStartButton},
    };
    for (const Case& c : cases) {
        for (const int framesIn : {4, 5, 6}) { // hidden and shown phases
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(framesIn) + " frames");
            PlayerWorld world;
            GameEvents::RaiseOnContinueTimerComplete();
            world.Frames(framesIn);
            c.raise();
            // The event clears the flag at once, but the collision rule and the rig are put right
            // by the blinking routine at its next step, which is why frames run before those
            // checks.
            EXPECT_FALSE(world.game.isInvulnerable);
            world.Frames(4); // longer than one phase
            EXPECT_FALSE(world.PassesThroughLayer7());
            EXPECT_EQ(world.rig.transform().localPosition(), (Vector3{0, 0, 0}));
            world.Frames(30);
            EXPECT_EQ(world.rig.transform().localPosition(), (Vector3{0, 0, 0})) << "stays shown";
        }
    }
}

TEST(Player, QuitClearsTheHeadStars) {
    PlayerWorld world;
    // Gives the quit something to undo: live particles, and a rig left at the hidden depth with no
    // blinking routine that could bring it back.
    world.headStars->Play();
    world.headStars->Emit(5);
    world.rig.transform().SetLocalPosition({0, 0, -20});
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_FALSE(world.headStars->isEmitting());
    EXPECT_EQ(world.headStars->particleCount(), 0);
    EXPECT_EQ(world.rig.transform().localPosition(), (Vector3{0, 0, 0}));
}

TEST(Player, GravityFlipMirrorsTheRigAndMovesTheGuns) {
    PlayerWorld world;
    // The odd x scale of 1.5 shows that a flip writes the whole scale instead of negating y: the
    // result is (1, -1, 1), not (1.5, -1, 1).
    world.rig.transform().SetLocalScale({1.5f, 1, 1});
    world.player->ChangeGravityModifier();
    EXPECT_EQ(world.movement->gravityModifier, -1);
    EXPECT_EQ(world.rig.transform().localScale(), (Vector3{1, -1, 1}));
    // The guns go to y -0.2, not to the mirrored -0.1, so flipping back cannot be a change of
    // sign. The second flip needs the stored default height, which the last check finds unchanged.
    EXPECT_EQ(world.canons.transform().localPosition(), (Vector3{PlayerWorld::kCanons.x, -0.2f, 0}));
    world.player->ChangeGravityModifier();
    EXPECT_EQ(world.movement->gravityModifier, 1);
    EXPECT_EQ(world.rig.transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(world.canons.transform().localPosition(), PlayerWorld::kCanons);
    EXPECT_EQ(world.player->canonDefaultPos.y, PlayerWorld::kCanons.y);
}

TEST(Player, ResetSendsThePlayerAndTheCameraHome) {
    PlayerWorld world;
    world.PlaceAt({12, 3});
    world.player->ResetPlayersPosition();
    EXPECT_EQ(world.astronaut.transform().position(), (Vector3{-2, 1, 0})) << "where it stood at the start";
    EXPECT_EQ(world.camera.transform().position(), (Vector3{-2, 1, -10})) << "the camera keeps its z";
    // The rig camera does not share the player's x of -2 as the main camera does; it ends near x
    // 0.04 at height 0.
    EXPECT_EQ(world.rigCamera.transform().position(), (Vector3{0.03999996f, 0, -10}));
    EXPECT_TRUE(world.rigCamera.enabled());
}
