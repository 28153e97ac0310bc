/*
 * Supplies the shield's tutorial flag, pickup effects and charge to the shared pickup helpers.
 */
#include "player/ShieldItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void ShieldItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isShieldTutorialOn);
}

void ShieldItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::shieldPickUp,
                 &NS_Core::FX_Assets::shieldItemBurst);
}

void ShieldItem::AddToTimeAndCounter() {
    // The duration is asked for at each call, so a charge gets the value current then.
    AddCharge(itemFunctioning->shieldButton, itemFunctioning->GetShieldMaxTime());
}

} // namespace QuorvexAstronaut::NS_Items
