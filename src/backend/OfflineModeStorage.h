#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Stars and gems earned while signed out or offline, still to be reported to the backend.
struct OfflineModeStorage {
    int starsToSend = 0;
    int gemsToSend = 0;
};

} // namespace QuorvexAstronaut::NS_Core
