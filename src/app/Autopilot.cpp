#include "app/Autopilot.h"

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <chrono>

namespace App {

namespace {

using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::UIEvents;

// Finger ids of the bot: one for taps on buttons, one for the jetpack.
constexpr int kTapFinger = 40;
constexpr int kThrustFinger = 41;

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

void Autopilot::OnKnockOut() { ++current.knockOuts; }

void Autopilot::OnQuit() {
    if (!inRun) {
        return;
    }
    inRun = false;
    SetThrust(false);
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
    if (!inRun) {
        // A moment on the home screen, then the start button.
        if (++homeFrames > 20) {
            homeFrames = 0;
            TapStart();
        }
        return;
    }
    if (const GameController* game = GameController::controller) {
        current.stars = game->starsCollected;
        if (game->isGameOver) {
            SetThrust(false);
            return;
        }
    }
    runTime += Platform::Time::deltaTime();
    Steer();
}

void Autopilot::TapStart() {
    std::vector<Platform::Button*> buttons;
    gameObject().scene().FindObjectsOfType(buttons);
    for (Platform::Button* button : buttons) {
        auto* rect = button->gameObject().GetComponent<Platform::RectTransform>();
        Platform::Canvas* canvas = rect != nullptr ? rect->canvas() : nullptr;
        if (rect == nullptr || canvas == nullptr || !button->IsInteractable()) {
            continue;
        }
        Platform::Vector2 corners[4];
        rect->GetWorldCorners(corners);
        const Platform::Vector2 centre = (corners[0] + corners[2]) * 0.5f * canvas->scaleFactor();
        gameObject().scene().engine().Service<Platform::InputService>().PressTouch(kTapFinger, centre);
        fingerDown = true;
        return;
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
    // Hold the jetpack below the middle band, let go above it: the astronaut weaves around the
    // centre line like a cautious player.
    const float y = game->playerTransform->position().y - camera->transform().position().y;
    if (y < -0.8f) {
        SetThrust(true);
    } else if (y > 0.8f) {
        SetThrust(false);
    }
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
