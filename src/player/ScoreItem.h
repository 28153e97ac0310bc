#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The star bundle: `starValue` stars at once.
class ScoreItem : public ItemObject {
public:
    ScoreItem() { itemType = Score; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;

    int starValue = 10;
};

} // namespace QuorvexAstronaut::NS_Items
