#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The rocket badge: one more rocket on the item stack. A rocket has no duration.
class RocketItem : public ItemObject {
public:
    RocketItem() { itemType = Rocket; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
