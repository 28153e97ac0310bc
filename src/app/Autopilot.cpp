#include "app/Autopilot.h"

#include "backend/LoadingScreen.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TemplateNames.h"
#include "core/UIEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/net/WebClient.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/ItemFunctioning.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "services/AdsController.h"
#include "spawning/TutorialController.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace App {

namespace {

using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::UIEvents;

// Finger ids of the bot: one for taps on buttons, one for the jetpack.
constexpr int kTapFinger = 40;
constexpr int kThrustFinger = 41;
constexpr int kFireFinger = 42;

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void Autopilot::OnEnable() {
    UIEvents::OnClickStartButton.Add<&Autopilot::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&Autopilot::OnQuit>(this);
    GameEvents::OnContinue.Add<&Autopilot::OnKnockOut>(this);
    GameEvents::OnGameOver.Add<&Autopilot::OnKnockOut>(this);
}

void Autopilot::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&Autopilot::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&Autopilot::OnQuit>(this);
    GameEvents::OnContinue.Remove<&Autopilot::OnKnockOut>(this);
    GameEvents::OnGameOver.Remove<&Autopilot::OnKnockOut>(this);
}

void Autopilot::OnStart() {
    inRun = true;
    current = RunRecord{};
    current.number = static_cast<int>(finished.size()) + 1;
    startFrame = Platform::Time::frameCount();
    startWall = WallNow();
    runTime = 0;
}

void Autopilot::OnKnockOut() {
    ++current.knockOuts;
    // Remember what the astronaut ran into: the nearest hazard, if any (none: it left the screen).
    const GameController* game = GameController::controller;
    if (game == nullptr || game->playerTransform == nullptr) {
        return;
    }
    const Platform::Vector3 at = game->playerTransform->position();
    std::array<Platform::Collider2D*, 8> near{};
    const int count = Platform::Physics2D::OverlapCircleNonAlloc({at.x, at.y}, 1.5f, near, hazardMask);
    float closest = 1e9f;
    current.knockedOutBy = "the edge of the screen";
    for (int i = 0; i < count; ++i) {
        const Platform::Vector2 centre = near[static_cast<std::size_t>(i)]->bounds().center();
        const float distance = Platform::Vector2::Distance(centre, {at.x, at.y});
        if (distance < closest) {
            closest = distance;
            current.knockedOutBy = near[static_cast<std::size_t>(i)]->gameObject().name();
        }
    }
}

void Autopilot::OnQuit() {
    if (!inRun) {
        return;
    }
    inRun = false;
    SetThrust(false);
    SetFire(false);
    const GameController* game = GameController::controller;
    // The run's distance survives the reset of the quit in the advertisement copy.
    current.meters = game != nullptr ? game->metersPassedAdCheckBackUp : 0;
    current.frames = Platform::Time::frameCount() - startFrame;
    current.wallSeconds = WallNow() - startWall;
    finished.push_back(current);
    if (onRun) {
        onRun(finished.back());
    }
    if (static_cast<int>(finished.size()) >= runs) {
        gameObject().scene().engine().Quit();
    }
}

void Autopilot::Update() {
    auto& input = gameObject().scene().engine().Service<Platform::InputService>();
    if (fingerDown) {
        input.ReleaseTouch(kTapFinger);
        fingerDown = false;
    }
    if (++aliveFrames == kSplashFrame) {
        Look("splash");
    }
    if (!inRun) {
        // A moment on each screen before home, then the start button; a tour opens the menu
        // once on the way.
        if (++homeFrames > kScreenPause) {
            homeFrames = 0;
            // The sign-in comes first: until it is over it covers every screen under it.
            if (SignIn()) {
                return;
            }
            if (TapFirstOf({"BackStorySkip"}, "backstory") || TapFirstOf({"RatingNotNowButton"}, "rating") ||
                TapFirstOf({"ControlsTutorial"}, "tutorial-controls")) {
                return;
            }
            // A tour's pictures show what the backend answered, so it waits for the answers.
            if (tour && Platform::WebClient::Of(gameObject().scene().engine()).inFlight() > 0) {
                return;
            }
            if (tour && TourMenu()) {
                return;
            }
            TapFirstOf({"StartButton"}, "home");
        }
        return;
    }
    const GameController* game = GameController::controller;
    if (game != nullptr) {
        // The result's send empties the run's counters once the backend has them.
        current.stars = std::max(current.stars, game->starsCollected);
        current.gems = std::max(current.gems, static_cast<int>(game->gemsCurrent));
        if (game->isGameOver) {
            SetThrust(false);
            SetFire(false);
            if (++homeFrames > kScreenPause) {
                homeFrames = 0;
                // Go on while the gems cover the price and the run is young enough; else give
                // up and leave the game-over screen for home.
                const auto* ads = QuorvexAstronaut::NS_Core::NS_Singleton::AdsController::controller;
                const bool affordable = ads != nullptr && game->gemsSum >= ads->continueGemPrice;
                const std::string_view shot = RunEndScreen();
                if (affordable && runTime < giveUpAfter) {
                    TapFirstOf({"ContinueWithGemsButton", "GiveUpButton", "QuitButton"}, shot);
                } else {
                    TapFirstOf({"GiveUpButton", "QuitButton"}, shot);
                }
            }
            return;
        }
        if (game->isGamePaused) {
            // The pause screen, or the countdown after it.
            SetThrust(false);
            SetFire(false);
            if (++homeFrames > kScreenPause && TapFirstOf({"ResumeButton"}, "pause")) {
                homeFrames = 0;
                countdownFrames = 0;
            } else if (++countdownFrames == kCountdownFrame) {
                Look("countdown");
            }
            return;
        }
    }
    if (const auto* tutorial = QuorvexAstronaut::NS_Core::NS_Singleton::TutorialController::controller;
        tutorial != nullptr && tutorial->isTutorialCurrentlyOn) {
        SetThrust(false);
        SetFire(false);
        if (++homeFrames > kScreenPause) {
            homeFrames = 0;
            TapFirstOf({"CloseTutorialButton"}, "tutorial-pickup");
        }
        return;
    }
    runTime += Platform::Time::deltaTime();
    if (tour && !pausedOnce && runTime > kTourPauseAfter && TapFirstOf({"PauseButton"})) {
        pausedOnce = true;
        homeFrames = 0;
        return;
    }
    Steer();
    Shoot();
}

bool Autopilot::SignIn() {
    std::vector<QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig::LoadingScreen*> screens;
    gameObject().scene().FindObjectsOfType(screens);
    for (const auto* screen : screens) {
        // Nothing under the splash can be pressed yet.
        if (screen->splashBg != nullptr && screen->splashBg->gameObject().activeInHierarchy()) {
            return false;
        }
    }
    // The backend's name as it is, then yes; offline, play on without the backend.
    return TapFirstOf({"YesButton"}, "username-dialog") ||
           TapFirstOf({"ContinueUsernameButton"}, "username") ||
           TapFirstOf({"ContinueOfflineButton"}, "offline-choice");
}

bool Autopilot::TourMenu() {
    if (tourStep >= std::size(kMenuTour)) {
        return false;
    }
    const double now = WallNow();
    if (tourStepSince < 0) {
        tourStepSince = now;
    }
    const TourStep& step = kMenuTour[tourStep];
    if (TapFirstOf({step.button}, step.shot) || now - tourStepSince > kTourStepSeconds) {
        ++tourStep;
        tourStepSince = -1;
    }
    return true;
}

void Autopilot::Look(std::string_view shot) {
    if (shot.empty() || !onScreen || std::find(looked.begin(), looked.end(), shot) != looked.end()) {
        return;
    }
    looked.emplace_back(shot);
    onScreen(shot);
}

std::string_view Autopilot::RunEndScreen() const {
    const QuorvexAstronaut::NS_Core::CanvasObjects* screens =
        QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController::Objects();
    if (screens == nullptr) {
        return {};
    }
    const auto up = [](const Platform::GameObject* screen) {
        return screen != nullptr && screen->activeInHierarchy();
    };
    const QuorvexAstronaut::NS_Core::CanvasObjects& c = *screens;
    if (up(c.continueCanvas)) {
        return "continue-ads";
    }
    if (up(c.continueCanvasNoAds)) {
        return "continue";
    }
    return up(c.gameOverCanvas) ? "game-over" : "";
}

bool Autopilot::TapFirstOf(std::initializer_list<std::string_view> names, std::string_view shot) {
    std::vector<Platform::Button*> buttons;
    gameObject().scene().FindObjectsOfType(buttons);
    for (std::string_view name : names) {
        for (Platform::Button* button : buttons) {
            if (button->gameObject().name() == name && Tap(*button, shot)) {
                return true;
            }
        }
    }
    return false;
}

bool Autopilot::Tap(const Platform::Button& button, std::string_view shot) {
    auto* rect = button.gameObject().GetComponent<Platform::RectTransform>();
    Platform::Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
    if (fingerDown || rect == nullptr || canvas == nullptr || !button.IsInteractable() ||
        !button.gameObject().activeInHierarchy()) {
        return false;
    }
    // The screen as it stands, before the finger lands.
    Look(shot);
    Platform::Vector2 corners[4];
    rect->GetWorldCorners(corners);
    const Platform::Vector2 centre = (corners[0] + corners[2]) * 0.5f * canvas->scaleFactor();
    gameObject().scene().engine().Service<Platform::InputService>().PressTouch(kTapFinger, centre);
    fingerDown = true;
    return true;
}

void Autopilot::Shoot() {
    const GameController* game = GameController::controller;
    if (game == nullptr || game->playerTransform == nullptr) {
        return;
    }
    const Platform::Vector3 at = game->playerTransform->position();
    // Fire while something lies in the astronaut's line within range, as a player would.
    const Platform::RaycastHit2D ahead =
        Platform::Physics2D::BoxCast({at.x + 0.6f, at.y}, kAimSize, 0, {1, 0}, kFireRange, hazardMask);
    SetFire(static_cast<bool>(ahead));

    if (++powerUpFrames < kPowerUpInterval) {
        return;
    }
    powerUpFrames = 0;
    auto* items =
        game->playerTransform->gameObject().GetComponent<QuorvexAstronaut::NS_Player::ItemFunctioning>();
    if (items == nullptr) {
        return;
    }
    auto ready = [](const QuorvexAstronaut::NS_Core::StackItemButtonElements& entry) {
        return entry.button != nullptr && entry.counter > 0 && !entry.isActive;
    };
    std::array<Platform::Collider2D*, 16> inView{};
    const Platform::Vector3 cam = Platform::Camera::main()->transform().position();
    const int crowd = Platform::Physics2D::OverlapBoxNonAlloc(
        {cam.x, cam.y}, {game->screenWidth, 2 * game->screenHeight}, 0, inView, hazardMask);
    const float room = ahead ? ahead.distance : kFireRange;
    // A tight spot: the shield, else slow motion; a busy screen: the rocket; something to
    // clear: the laser or the barrage.
    if ((room < 3 || laneClearSeconds < kTightSpot) && ready(items->shieldButton)) {
        Tap(*items->shieldButton.button);
    } else if ((room < 5 || laneClearSeconds < kTightSpot) && ready(items->matrixButton)) {
        Tap(*items->matrixButton.button);
    } else if (crowd >= 5 && ready(items->rocketButton)) {
        Tap(*items->rocketButton.button);
    } else if (ahead && ready(items->laserButton)) {
        Tap(*items->laserButton.button);
    } else if (ahead && ready(items->burstButton)) {
        Tap(*items->burstButton.button);
    }
}

void Autopilot::SetFire(bool on) {
    if (on == firing) {
        return;
    }
    firing = on;
    auto& input = gameObject().scene().engine().Service<Platform::InputService>();
    const Platform::Vector2 screen = Platform::Input::screenSize();
    if (on) {
        input.PressTouch(kFireFinger, {screen.x * 0.7f, screen.y * 0.4f});
    } else {
        input.ReleaseTouch(kFireFinger);
    }
}

void Autopilot::Steer() {
    const GameController* game = GameController::controller;
    const Platform::Camera* camera = Platform::Camera::main();
    if (game == nullptr || game->playerTransform == nullptr || camera == nullptr) {
        return;
    }
    if (runTime > giveUpAfter) {
        SetThrust(false); // let it fall out, so the run ends
        return;
    }
    // Every few frames pick the lane ahead that stays clear longest, preferring lanes near the
    // current height, as a careful player reads the screen; then hold the jetpack below it and
    // let go above it.
    const Platform::Vector3 at = game->playerTransform->position();
    if (++laneFrames >= kLaneInterval) {
        laneFrames = 0;
        targetY = ChooseLane({at.x, at.y}, game->screenHeight);
    }
    // Steer on where the astronaut will be in a moment, not where it is: the jetpack and the
    // fall both take time to turn around.
    const auto* body = game->playerTransform->gameObject().GetComponent<Platform::Rigidbody2D>();
    const float ahead = at.y + (body != nullptr ? body->velocity().y * kReactionTime : 0);
    // Inside a gravity field the jetpack pushes down and the fall goes up.
    const auto* movement =
        game->playerTransform->gameObject().GetComponent<QuorvexAstronaut::PlayerMovementOnlyTouch>();
    const bool inverted = movement != nullptr && movement->gravityModifier < 0;
    if (ahead < targetY - kLaneTolerance) {
        SetThrust(!inverted);
    } else if (ahead > targetY + kLaneTolerance) {
        SetThrust(inverted);
    }
}

float Autopilot::ChooseLane(Platform::Vector2 from, float halfHeight) {
    // What is on and just beyond the screen, and where each of it moved since the last look: a
    // player sees meteors coming, not only where they are.
    const Platform::Vector3 cam = Platform::Camera::main()->transform().position();
    const GameController* game = GameController::controller;
    const float width = game != nullptr ? game->screenWidth : 19.2f;
    std::array<Platform::Collider2D*, kMostHazards> found{};
    const int count = Platform::Physics2D::OverlapBoxNonAlloc(
        {cam.x + width * 0.25f, cam.y}, {width * 1.5f, 4 * halfHeight}, 0, found, hazardMask);
    const float since = std::max(Platform::Time::time() - lastLook, 1e-3f);
    lastLook = Platform::Time::time();
    std::array<Hazard, kMostHazards> now{};
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        const Platform::Collider2D* collider = found[static_cast<std::size_t>(i)];
        // A gravity field is flown through, not around.
        if (QuorvexAstronaut::NS_Core::NameHas(collider->gameObject().name(), "gravity")) {
            continue;
        }
        const Platform::Bounds2D box = collider->bounds();
        Hazard hazard{collider, box.center(), {0, 0}, box.size() * 0.5f};
        for (int k = 0; k < hazardsSeen; ++k) {
            if (hazards[static_cast<std::size_t>(k)].collider == collider) {
                hazard.velocity = (hazard.at - hazards[static_cast<std::size_t>(k)].at) * (1 / since);
            }
        }
        now[static_cast<std::size_t>(seen++)] = hazard;
    }
    hazards = now;
    hazardsSeen = seen;

    float bestY = from.y;
    float bestScore = -1e9f;
    for (float y = -halfHeight + kEdgeMargin; y <= halfHeight - kEdgeMargin; y += kLaneStep) {
        // Seconds until something would meet the astronaut flying along this lane (it takes a
        // while to get there: the way across counts as time spent in the lanes between).
        float clear = kHorizon;
        for (float t = 0; t < kHorizon && clear == kHorizon; t += kHorizonStep) {
            const float travel = std::min(1.0f, t / (std::fabs(y - from.y) / kClimbSpeed + 1e-3f));
            const Platform::Vector2 me{from.x + kForwardSpeed * t, from.y + (y - from.y) * travel};
            for (int k = 0; k < hazardsSeen; ++k) {
                const Hazard& h = hazards[static_cast<std::size_t>(k)];
                const Platform::Vector2 there = h.at + h.velocity * t;
                if (std::fabs(me.x - there.x) < h.halfSize.x + kClearance.x &&
                    std::fabs(me.y - there.y) < h.halfSize.y + kClearance.y) {
                    clear = t;
                    break;
                }
            }
        }
        // Time clear counts most; then staying close to where the astronaut is and to the middle
        // of the field, where there is room to react.
        const float score = clear * 10 - std::fabs(y - from.y) * 0.8f - 0.3f * std::fabs(y);
        if (score > bestScore) {
            bestScore = score;
            bestY = y;
            laneClearSeconds = clear;
        }
    }
    return bestY;
}

void Autopilot::SetThrust(bool on) {
    if (on == thrusting) {
        return;
    }
    thrusting = on;
    auto& input = gameObject().scene().engine().Service<Platform::InputService>();
    const Platform::Vector2 screen = Platform::Input::screenSize();
    if (on) {
        input.PressTouch(kThrustFinger, {screen.x * 0.25f, screen.y * 0.5f});
    } else {
        input.ReleaseTouch(kThrustFinger);
    }
}

} // namespace App
