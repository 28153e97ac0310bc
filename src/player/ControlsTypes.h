#pragma once

namespace QuorvexAstronaut::NS_PlayerAssets {

/// Control schemes; nothing in the game selects one yet.
enum ControlsTypes : int { controls1 = 0, controls2 = 1, controls3 = 2, testing = 3 };

} // namespace QuorvexAstronaut::NS_PlayerAssets
