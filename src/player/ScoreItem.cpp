/*
 * Fills in the pickup steps for a star bundle, whose worth goes to the game controller.
 */
#include "player/ScoreItem.h"

#include "backend/TutorialChecksInfo.h"
#include "core/GameController.h"

namespace QuorvexAstronaut::NS_Items {

void ScoreItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isStarTutorialOn);
}

void ScoreItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::starItemPickUp,
                 &NS_Core::FX_Assets::starItemBurst);
}

void ScoreItem::AddToTimeAndCounter() {
    // With no game controller the bundle adds nothing; starValue is passed on without a
    // multiplier.
    if (auto* game = NS_Core::NS_Singleton::GameController::controller) {
        game->AddToStarsCollected(starValue);
    }
}

} // namespace QuorvexAstronaut::NS_Items
