#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The fire barrage badge: one more barrage charge on the item stack.
class FireBarrageItem : public ItemObject {
public:
    FireBarrageItem() { itemType = FireBarrage; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
