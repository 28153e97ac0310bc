#pragma once

#include "backend/SavableObject.h"

#include <string>
#include <utility>

namespace Platform {
struct Sprite;
}

namespace QuorvexAstronaut::NS_Core {

/// A country of the backend's list.
struct BackCountriesInfo : SavableObject {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.BackCountriesInfo";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("countryFlagArrayId", self.countryFlagArrayId);
        visit("name", self.name);
        visit("isoCode", self.isoCode);
        visit("imgPath", self.imgPath);
    }

    BackCountriesInfo() = default;
    BackCountriesInfo(int countryId, int flagArrayId, std::string countryName, std::string iso,
                      std::string flagPath, const Platform::Sprite* sprite)
        : id(countryId), countryFlagArrayId(flagArrayId), name(std::move(countryName)),
          isoCode(std::move(iso)), imgPath(std::move(flagPath)), flagSprite(sprite) {}

    BackCountriesInfo DeepCopy() const {
        return BackCountriesInfo(id, countryFlagArrayId, name, isoCode, imgPath, flagSprite);
    }

    int id = 0;
    /// The entry's position in the list.
    int countryFlagArrayId = 0;
    std::string name;
    std::string isoCode;
    std::string imgPath;
    /// The flag once a screen has it in memory; never saved nor sent (the sprite library owns it).
    const Platform::Sprite* flagSprite = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
