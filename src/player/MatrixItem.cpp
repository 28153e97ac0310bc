/*
 * Binds the inherited pickup steps to the matrix badge by passing on its tutorial flag, its sound
 * and burst, and its button and longest time for the added charge.
 */
#include "player/MatrixItem.h"

#include "backend/TutorialChecksInfo.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Items {

void MatrixItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    PickUp(other, &NS_Core::TutorialChecksInfo::isMatrixTutorialOn);
}

void MatrixItem::PlayFX() {
    PlayPickupFX(&NS_Core::NS_Singleton::FXAudioController::FxPool::matrixPickUp,
                 &NS_Core::FX_Assets::matrixItemBurst);
}

void MatrixItem::AddToTimeAndCounter() {
    AddCharge(itemFunctioning->matrixButton, itemFunctioning->GetMatrixMaxTime());
}

} // namespace QuorvexAstronaut::NS_Items
