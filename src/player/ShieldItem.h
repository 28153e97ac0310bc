#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The shield badge: one more shield charge on the item stack.
class ShieldItem : public ItemObject {
public:
    ShieldItem() { itemType = Shield; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
