#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The timed star hunt. Until the event is fetched from the backend it is not running.
class StarHuntController : public Singleton<StarHuntController> {
public:
    bool isStarHuntActive = false;
    bool isStarHuntFinished = false;

    /// The event is on: stars are spawned and magnets and star bundles can appear.
    bool IsRunning() const { return isStarHuntActive && !isStarHuntFinished; }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
