#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Every pause of the spawner, seconds of game time. Each pair is a range a pause is drawn from,
/// both ends included: after a batch of a group, and after each member of a batch.
struct SpawningDelays {
    float minSpawnDelayForStaticTraps = 0;
    float maxSpawnDelayForStaticTraps = 0;
    float minSpawnDelayForOffScreenTraps = 0;
    float maxSpawnDelayForOffScreenTraps = 0;
    float minSpawnDelayForOnScreenTraps = 0;
    float maxSpawnDelayForOnScreenTraps = 0;
    float minItemSpawningDelay = 0;
    float maxItemSpawningDelay = 0;
    float minInBetweenOffScreenTrapDelay = 0;
    float maxInBetweenOffScreenTrapDelay = 0;
    float minInBetweenOnScreenTrapDelay = 0;
    float maxInBetweenOnScreenTrapDelay = 0;
    float minInBetweenStaticScreenTrapDelay = 0;
    float maxInBetweenStaticScreenTrapDelay = 0;
    float minInBetweenItemDelay = 0;
    float maxInBetweenItemDelay = 0;
    float minSpawningInBetweenDelayStars = 0;
    float maxSpawningInBetweenDelayStars = 0;

    SpawningDelays DeepCopy() const { return *this; }
    bool operator==(const SpawningDelays&) const = default;
};

} // namespace QuorvexAstronaut::NS_Core
