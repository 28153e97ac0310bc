#pragma once

#include <initializer_list>

namespace Platform {

/// Physics layer masks: bit n stands for layer n (0-31).
struct LayerMask {
    static constexpr int kEverything = -1;
    static constexpr int kNothing = 0;

    /// The mask of the given layers; numbers outside 0-31 are left out.
    static constexpr int GetMask(std::initializer_list<int> layers) {
        unsigned mask = 0;
        for (int layer : layers) {
            if (layer >= 0 && layer < 32) {
                mask |= 1u << layer;
            }
        }
        return static_cast<int>(mask);
    }
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
};

} // namespace Platform
