/*
 * Supplies the laser's tutorial flag, effects and charge to the shared `PickUp` flow.
 */
#include "player/LaserItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void LaserItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isLaserTutorialOn);
}

void LaserItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::laserPickUp,
                 &NS_Core::FX_Assets::laserItemBurst);
}

void LaserItem::AddToTimeAndCounter() {
    // A base of 5 plus 2 extra seconds would stack 7; `PickUp` has already ensured that
    // `itemFunctioning` is not null.
    AddCharge(itemFunctioning->laserButton, itemFunctioning->GetLaserMaxTime());
}

} // namespace QuorvexAstronaut::NS_Items
