#pragma once

#include "backend/SavableObject.h"

#include <string>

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

    BackCountriesInfo DeepCopy() const { return *this; }

    int id = 0;
    /// The entry's position in the list.
    int countryFlagArrayId = 0;
    std::string name;
    std::string isoCode;
    std::string imgPath;
};

} // namespace QuorvexAstronaut::NS_Core
