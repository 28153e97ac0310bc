#pragma once

#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Core {

/// A throttle for checks that need not run every frame (bounds tests of the player, traps and
/// pickups). Game time, so it holds still while the time scale is 0.
class IUpdateOptimizable {
public:
    virtual ~IUpdateOptimizable() = default;

    /// True when at least `difference` seconds of game time have passed since the last true
    /// answer (or since time 0), and then the clock is stamped; false otherwise, changing nothing.
    bool CheckTimeForUpdate(float difference) {
        const float now = Platform::Time::time();
        if (now - lastCallTime < difference) {
            return false;
        }
        lastCallTime = now;
        return true;
    }

    /// Game time of the last true answer of `CheckTimeForUpdate`.
    float lastCallTime = 0;
};

} // namespace QuorvexAstronaut::NS_Core
