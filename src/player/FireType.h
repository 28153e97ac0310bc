#pragma once

namespace QuorvexAstronaut::NS_Player {

/// What the guns fire; shown to whoever asks, the firing itself does not consult it.
enum FireType : int { normal = 0, barrage = 1 };

} // namespace QuorvexAstronaut::NS_Player
