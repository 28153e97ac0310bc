/*
 * Supplies the barrage's tutorial flag, sound, burst effect and stack entry to the inherited
 * pickup helpers. AddToTimeAndCounter reads itemFunctioning without a null check, so it must be
 * set before a pickup gets there.
 */
#include "player/FireBarrageItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void FireBarrageItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isFireBarrageTutorialOn);
}

void FireBarrageItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::fireBarragePickUp,
                 &NS_Core::FX_Assets::fireBarrageItemBurst);
}

void FireBarrageItem::AddToTimeAndCounter() {
    AddCharge(itemFunctioning->burstButton, itemFunctioning->GetFireBarrageMaxTime());
}

} // namespace QuorvexAstronaut::NS_Items
