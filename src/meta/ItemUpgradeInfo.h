#pragma once

#include "backend/SavableObject.h"
#include "platform/math/ObscuredInt.h"
#include "player/ItemType.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

/// One upgradable power-up: how many charges of it the item stack can hold now and at most.
struct ItemUpgradeInfo : SavableObject {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.ItemUpgradeInfo";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("itemUserId", self.itemUserId);
        visit("name", self.name);
        visit("description", self.description);
        visit("itemType", self.itemType);
        visit("itemTimeToAdd", self.itemTimeToAdd);
        visit("maxTimeToAdd", self.maxTimeToAdd);
        visit("currentItemNoOfSlots", self.currentItemNoOfSlots);
        visit("maxSlots", self.maxSlots);
        visit("price", self.price);
        visit("priceMultiplier", self.priceMultiplier);
    }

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

    /// The next slot's price kept obscured while it is passed around.
    Platform::ObscuredInt ObscuredPrice() const { return price; }
    void SetObscuredPrice(const Platform::ObscuredInt& value) { price = value; }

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
