#pragma once

namespace QuorvexAstronaut::NS_Traps {

/// The kind of a trap. Plain integers: tuning files and saved records carry the numbers.
enum TrapType : int {
    staticTrap = 0,
    ufo = 1,
    meteor = 2,
    canon = 3,
    blackHole = 4,
    staticRotate = 5,
    none = 6
};

} // namespace QuorvexAstronaut::NS_Traps
