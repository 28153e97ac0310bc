#pragma once

namespace QuorvexAstronaut::NS_Items {

/// The kinds of pickups and power-ups; `None` stands for the gem overlay of the tutorial.
enum ItemType { FireBarrage = 0, Laser = 1, Rocket = 2, Shield = 3, Matrix = 4, Magnet = 5, Score = 6, Star = 7, None = 8 };

} // namespace QuorvexAstronaut::NS_Items
