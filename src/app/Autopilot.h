#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Button;
class Collider2D;
} // namespace Platform

namespace App {

/// One finished run as the autopilot saw it.
struct RunRecord {
    int number = 0;
    float meters = 0;
    int stars = 0;
    /// Gems earned in the run (a continue's price not taken off).
    int gems = 0;
    int knockOuts = 0;
    /// What the last knock-out ran into.
    std::string knockedOutBy;
    std::int64_t frames = 0;
    double wallSeconds = 0;
};

/// A bot that plays through touches only, as a player would: once the splash is over it takes the
/// sign-in as it comes (a new player keeps the backend's name: continue, then yes; without a
/// connection it continues offline), skips the back story, taps the start
/// button on the home screen (and the controls card the first time), then holds and releases the
/// left half of the screen to fly through the lane ahead that stays clear of hazards longest (read
/// with physics queries on `hazardMask`, as a player reads the screen). It closes the pickups'
/// cards, pays for a continue while the gems cover it, and otherwise gives up and goes home from
/// the game-over screen. After `giveUpAfter` seconds of a run it lets go and continues no more, so
/// a run always ends. Reports every finished run and asks the engine to quit after `runs` of them.
class Autopilot : public Platform::Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void OnStart();
    void OnKnockOut();
    void OnQuit();

    int runs = 1;
    float giveUpAfter = 300;
    /// Layers of what the astronaut must not touch.
    int hazardMask = 0;
    /// Called with each finished run.
    std::function<void(const RunRecord&)> onRun;
    /// A tour also opens the menu once and pauses the first run once, so that every screen
    /// comes up.
    bool tour = false;
    /// Called on the frame each screen is first seen, before the bot taps on it, with the
    /// screen's name ("splash", "offline-choice", "username", "username-dialog", "backstory", "home",
    /// the menu's tabs and windows (see kMenuTour), "tutorial-controls", "pause", "countdown",
    /// "tutorial-pickup", "continue", "continue-ads", "game-over").
    std::function<void(std::string_view)> onScreen;
    const std::vector<RunRecord>& records() const { return finished; }

private:
    /// Taps the first button that can be tapped now among those of `names`, in that order, after
    /// showing the screen as `shot` (when given).
    bool TapFirstOf(std::initializer_list<std::string_view> names, std::string_view shot = {});
    /// Tells `onScreen` about the screen `shot`, once per name.
    void Look(std::string_view shot);
    /// Answers the sign-in screen that is up, once the splash is over; false when none is.
    bool SignIn();
    /// The tour's walk through the menu, one step a call; false once it is over.
    bool TourMenu();
    /// The continue or game-over screen that is up, as a shot's name.
    std::string_view RunEndScreen() const;
    void Steer();
    /// The height to fly at: the lane that stays clear longest of the hazards in view, each
    /// moving on as it has been moving.
    float ChooseLane(Platform::Vector2 from, float halfHeight);
    void SetThrust(bool on);
    /// Holds the fire touch while a hazard is in line, and taps a power-up's button when the
    /// moment suits it.
    void Shoot();
    void SetFire(bool on);
    /// Touches a button's centre for a frame, after showing the screen as `shot` (when given);
    /// false when it cannot be tapped now.
    bool Tap(const Platform::Button& button, std::string_view shot = {});

    std::vector<RunRecord> finished;
    RunRecord current;
    bool inRun = false;
    bool thrusting = false;
    bool fingerDown = false;
    std::int64_t startFrame = 0;
    double startWall = 0;
    float runTime = 0;
    int homeFrames = 0;
    int laneFrames = 0;
    int powerUpFrames = 0;
    bool firing = false;
    float targetY = 0;

    /// Frames the bot looks at a screen before it taps.
    static constexpr int kScreenPause = 20;
    /// When the splash is seen, in frames of the game scene, and the countdown, in frames after
    /// the resume; when a tour pauses, in seconds of the first run.
    static constexpr int kSplashFrame = 70;
    static constexpr int kCountdownFrame = 40;
    static constexpr float kTourPauseAfter = 5;
    std::vector<std::string> looked;
    int aliveFrames = 0;
    int countdownFrames = 0;
    /// The menu tour: which button it presses next (each after showing the screen as its shot),
    /// and since when it has waited for that button. A step whose button does not come up
    /// within kTourStepSeconds is passed over (nothing to claim, no country change allowed).
    struct TourStep {
        std::string_view button;
        std::string_view shot;
    };
    static constexpr TourStep kMenuTour[] = {
        {"StarHuntHomeButton", "home"},
        {"StarHuntBackButton", "starhunt"},
        {"MenuButton", "home"},
        {"CharacterTab UPGRADES", "menu-ship"},
        {"CharacterTab ALBUM", "menu-upgrades"},
        {"Tab ACHIEVEMENTS", "menu-album"},
        {"ClaimButton", "menu-achievements"},
        {"CloseAchievementPopUpButton", "achievement-claim"},
        {"Tab DAILY", "menu-achievements"},
        {"ClaimRewardButton", "menu-daily"},
        {"CloseClaimFrameButton", "daily-claim-frame"},
        {"Tab LEADERBOARDS", "menu-daily-claimed"},
        {"Tab GLOBAL", "leaderboard-league"},
        {"Tab COUNTRY", "leaderboard-global"},
        {"ChangeCountryButton", "leaderboard-country"},
        {"CloseCountryButton", "country"},
        {"Tab STORE", "leaderboard-country"},
        {"SettingsButton", "menu-store"},
        {"CloseSettingsButton", "settings"},
        {"CloseMenuButton", ""},
    };
    static constexpr double kTourStepSeconds = 6;
    std::size_t tourStep = 0;
    double tourStepSince = -1;
    bool pausedOnce = false;
    static constexpr int kLaneInterval = 2;
    static constexpr float kLaneStep = 0.5f;
    static constexpr float kLaneTolerance = 0.2f;
    /// Seconds ahead the steering looks at the astronaut's height.
    static constexpr float kReactionTime = 0.25f;
    static constexpr float kEdgeMargin = 1.2f;
    static constexpr float kLookAhead = 9;
    /// About the astronaut's size, a little wider for a margin.
    static constexpr Platform::Vector2 kProbeSize{1.2f, 2.0f};
    /// The aim: a box about a bullet's height, cast along the line of fire.
    static constexpr Platform::Vector2 kAimSize{0.5f, 0.9f};
    static constexpr float kFireRange = 14;
    static constexpr int kPowerUpInterval = 6;
    /// How far ahead in time lanes are judged, seconds, and in what steps.
    static constexpr float kHorizon = 3.0f;
    static constexpr float kHorizonStep = 0.1f;
    /// World units a second: the astronaut along x (the camera's pace) and up or down.
    static constexpr float kForwardSpeed = 4.5f;
    static constexpr float kClimbSpeed = 4;
    /// Room kept between the astronaut's centre and a hazard's edge: half the astronaut's size
    /// and a margin.
    static constexpr Platform::Vector2 kClearance{0.7f, 0.85f};
    static constexpr int kMostHazards = 48;

    /// A hazard as last seen: where, how fast, and half the size of its bounds.
    struct Hazard {
        const Platform::Collider2D* collider = nullptr;
        Platform::Vector2 at;
        Platform::Vector2 velocity;
        Platform::Vector2 halfSize;
    };
    std::array<Hazard, kMostHazards> hazards{};
    int hazardsSeen = 0;
    float lastLook = 0;
    /// Seconds the chosen lane stays clear; below `kTightSpot` a protecting power-up is used.
    float laneClearSeconds = kHorizon;
    static constexpr float kTightSpot = 0.6f;
};

} // namespace App
