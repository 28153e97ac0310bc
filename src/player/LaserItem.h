#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The laser badge: one more laser charge on the item stack.
class LaserItem : public ItemObject {
public:
    LaserItem() { itemType = Laser; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
