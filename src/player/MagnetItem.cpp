/*
 * Feeds the magnet's tutorial flag, effects and charge into `PickUp`, and activates the magnet at
 * once instead of leaving the charge for a button.
 */
#include "player/MagnetItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void MagnetItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isMagnetTutorialOn);
}

void MagnetItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::magnetPickUp,
                 &NS_Core::FX_Assets::magnetItemBurst);
}

void MagnetItem::AddToTimeAndCounter() {
    // `AddCharge` is not used, so its slot limits do not apply here.
    NS_Core::StackItemButtonElements& entry = itemFunctioning->magnetButton;
    entry.counter += 1;
    entry.stackedTime += itemFunctioning->GetMagnetMaxTime();
    entry.UpdateStackedTimeForOneUse();
    entry.UpdateButton();
    // Called last, once the new charge and its seconds are on the entry.
    itemFunctioning->ActivateMagnet();
}

} // namespace QuorvexAstronaut::NS_Items
