/*
 * Supplies the rocket's own parts of a pickup: the tutorial flag handed to PickUp, the sound and
 * burst for the effect, and a zero-second charge for the rocket button.
 */
#include "player/RocketItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void RocketItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isRocketTutorialOn);
}

void RocketItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::rocketPickUp,
                 &NS_Core::FX_Assets::rocketItemBurst);
}

void RocketItem::AddToTimeAndCounter() {
    AddCharge(itemFunctioning->rocketButton, 0);
}

} // namespace QuorvexAstronaut::NS_Items
