#pragma once

#include "backend/SavableObject.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

/// One skin of the catalogue, in catalogue order: its position is the skin's index.
struct SkinInfo : SavableObject {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.SkinInfo";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("skinId", self.skinId);
        visit("skinIdBack", self.skinIdBack);
        visit("name", self.name);
        visit("gemPrice", self.gemPrice);
        visit("isPromo", self.isPromo);
        visit("isUnlocked", self.isUnlocked);
        visit("isHidden", self.isHidden);
        visit("description", self.description);
    }

    SkinInfo() = default;
    SkinInfo(int id, int idBack, bool unlocked, int price, std::string nameValue,
             std::string descriptionValue, bool hidden)
        : skinId(id), skinIdBack(idBack), name(std::move(nameValue)), gemPrice(price), isUnlocked(unlocked),
          isHidden(hidden), description(std::move(descriptionValue)) {}

    /// A copy of every field but `isPromo`, which the copy has false.
    SkinInfo DeepCopy() const {
        return {skinId, skinIdBack, isUnlocked, gemPrice, name, description, isHidden};
    }

    int skinId = 0;
    /// The skin's id on the backend.
    int skinIdBack = 0;
    std::string name;
    int gemPrice = 0;
    /// Unlocked by a rewarded advertisement instead of gems.
    bool isPromo = false;
    bool isUnlocked = false;
    bool isHidden = false;
    std::string description;
};

} // namespace QuorvexAstronaut::NS_Core
