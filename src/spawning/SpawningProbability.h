#pragma once

namespace QuorvexAstronaut::NS_Core {

/// One threshold per kind, not a chance: a check picks its kind when a uniform draw in [0, 1]
/// is greater than the threshold. 0.7 picks it about 30 % of the time, 1 never, 0 almost always.
struct SpawningProbability {
    float UFO_TRAP = 1;
    float gravityTrap = 1;
    float spiralMeteor = 1;
    float explosiveMeteor = 1;
    float blackHole = 1;
    float rotatingCanon = 1;
    float meteorShower = 1;
    float fireBarrage = 1;
    float laserItem = 1;
    float shieldItem = 1;
    float matrixItem = 1;
    float starItem = 1;
    float magnetItem = 1;
    float rocketItem = 1;
};

} // namespace QuorvexAstronaut::NS_Core
