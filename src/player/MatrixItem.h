#pragma once

#include "player/ItemObject.h"

namespace QuorvexAstronaut::NS_Items {

/// The matrix badge: one more slow-motion charge on the item stack.
class MatrixItem : public ItemObject {
public:
    MatrixItem() { itemType = Matrix; }

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void PlayFX() override;
    void AddToTimeAndCounter() override;
};

} // namespace QuorvexAstronaut::NS_Items
