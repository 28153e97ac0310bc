#pragma once

#include "player/ItemType.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

/// One upgradable power-up: how many charges of it the item stack can hold now and at most.
struct ItemUpgradeInfo {
    ItemUpgradeInfo() = default;
    ItemUpgradeInfo(int idValue, std::string nameValue, std::string descriptionValue, NS_Items::ItemType type,
                    float timeToAdd, float maxTime, int slots, int slotsMax, int priceValue, int multiplier)
        : id(idValue), name(std::move(nameValue)), description(std::move(descriptionValue)), itemType(type),
          itemTimeToAdd(timeToAdd), maxTimeToAdd(maxTime), currentItemNoOfSlots(slots), maxSlots(slotsMax),
          price(priceValue), priceMultiplier(multiplier) {}

    /// A copy of every field but the backend's id of the player's item.
    ItemUpgradeInfo DeepCopy() const {
        return {id,       name,  description,    itemType, itemTimeToAdd, maxTimeToAdd, currentItemNoOfSlots,
                maxSlots, price, priceMultiplier};
    }

    int id = 0;
    int itemUserId = 0;
    std::string name;
    std::string description;
    NS_Items::ItemType itemType = NS_Items::None;
    float itemTimeToAdd = 0;
    float maxTimeToAdd = 0;
    int currentItemNoOfSlots = 1;
    int maxSlots = 1;
    int price = 0;
    int priceMultiplier = 1;
};

} // namespace QuorvexAstronaut::NS_Core
