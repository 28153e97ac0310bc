#pragma once

namespace QuorvexAstronaut::NS_Core {

/// The achievements, by their index in the achievement list.
enum AchievementNames : int {
    SoItBegins = 0,
    SpaceMiner = 1,
    RockNRoll = 2,
    SpaceOps = 3,
    AntiAir = 4,
    GravelGrind = 5,
    MahLaser = 6,
    Supremacy = 7,
    RocketFuel = 8,
    NoMatch = 9,
    RightRound = 10,
    Mayday = 11,
    AnaVis = 12,
    Ko = 13,
    Assemble = 14,
    Journeyman = 15,
    Jumpernaut = 16,
};

} // namespace QuorvexAstronaut::NS_Core
