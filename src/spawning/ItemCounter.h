#pragma once

#include <cstdint>

namespace QuorvexAstronaut::NS_Core {

/// How many items a batch holds: a whole number from min to max, both included.
struct ItemCounter {
    std::int32_t minItems = 0;
    std::int32_t maxItems = 0;

    ItemCounter DeepCopy() const { return *this; }
    bool operator==(const ItemCounter&) const = default;
};

} // namespace QuorvexAstronaut::NS_Core
