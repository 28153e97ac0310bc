#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The magnet badge: the magnet runs at once. Its charges are not capped, so every magnet picked
/// up while one runs lengthens it.
class MagnetItem : public ItemObject {
public:
    MagnetItem() { itemType = Magnet; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
