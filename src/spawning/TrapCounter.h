#pragma once

#include <cstdint>

namespace QuorvexAstronaut::NS_Core {

/// How many traps of each group a batch holds: a whole number from min to max, both included.
struct TrapCounter {
    std::int32_t minOffScreenTraps = 0;
    std::int32_t maxOffScreenTraps = 0;
    std::int32_t minOnScreenTraps = 0;
    std::int32_t maxOnScreenTraps = 0;
    std::int32_t minStaticTraps = 0;
    std::int32_t maxStaticTraps = 0;

    TrapCounter DeepCopy() const { return *this; }
    bool operator==(const TrapCounter&) const = default;
};

} // namespace QuorvexAstronaut::NS_Core
