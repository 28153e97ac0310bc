/*
 * Runs a star from activation to collection or hiding. Enabling fixes its worth from the current
 * multiplier, and a later touch by the player pays out that stored amount, even if the multiplier
 * has changed since. Both ways out deactivate the object instead of destroying it, so enabling it
 * again prepares it afresh.
 */
#include "player/StarPickUp.h"

#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/PoolManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "spawning/TutorialController.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace QuorvexAstronaut::NS_Items {

using NS_Core::NS_Singleton::GameController;

namespace {

bool IsPlayerTag(const std::string& tag) {
    constexpr std::string_view kPlayer = "player";
    // Tags match in any letter case, so "Player" passes; the four-iterator form also rejects tags
    // of a different length.
    return std::equal(tag.begin(), tag.end(), kPlayer.begin(), kPlayer.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void StarPickUp::Awake() {
    mainCam = Platform::Camera::main();
}

void StarPickUp::OnEnable() {
    if (multiplierText != nullptr) {
        // Clears the label left from an earlier activation, since a multiplier below 2 writes
        // none.
        multiplierText->text.clear();
    }
    const GameController* game = GameController::controller;
    const int multiplier = game != nullptr ? game->starMultiplier : 1;
    // A starValue of 1 with a multiplier of 3 gives 3, and the label reads "3".
    starCurrentValue = starValue * multiplier;
    if (multiplier >= 2 && multiplierText != nullptr) {
        multiplierText->text = std::to_string(starCurrentValue);
    }
}

void StarPickUp::Update() {
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const float screenWidth = GameController::ScreenWidth();
    // With the camera at x 50 and a screen 18 wide, the star hides once its x drops below 14.
    if (transform().position().x < CameraX() - 2 * screenWidth) {
        gameObject().SetActive(false);
    }
}

void StarPickUp::OnTriggerEnter2D(Platform::Collider2D& other) {
    GameController* game = GameController::controller;
    if (!IsPlayerTag(other.gameObject().tag()) || game == nullptr || game->isGameOver) {
        return;
    }
    game->AddToStarsCollected(starCurrentValue);
    if (auto* tutorial = NS_Core::NS_Singleton::TutorialController::controller) {
        tutorial->ShowOverlayOnce(&NS_Core::TutorialChecksInfo::isStarBasicPickUpTutorialOn, Star,
                                  tutorialText);
    }
    NS_Core::NS_Singleton::FXAudioController::Play(
        &NS_Core::NS_Singleton::FXAudioController::FxPool::starPickUp, true);
    auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
    if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller(); fx != nullptr && pools != nullptr) {
        pools->ReuseObject(fx->defaultPickUpBurstFX, transform().position(), 0);
    }
    gameObject().SetActive(false);
}

float StarPickUp::CameraX() const {
    // Looks the camera up again if Awake found none; without any camera, x counts as 0.
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    return cam != nullptr ? cam->transform().position().x : 0;
}

} // namespace QuorvexAstronaut::NS_Items
