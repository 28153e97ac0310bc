#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Stars and gems earned while signed out or offline, still to be reported to the backend.
struct OfflineModeStorage {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.OfflineModeStorage";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("starsToSend", self.starsToSend);
        visit("gemsToSend", self.gemsToSend);
    }

    int starsToSend = 0;
    int gemsToSend = 0;

    bool operator==(const OfflineModeStorage&) const = default;
};

} // namespace QuorvexAstronaut::NS_Core
