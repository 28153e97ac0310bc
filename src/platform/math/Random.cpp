#include "platform/math/Random.h"

#include <algorithm>

namespace Platform {

namespace {

// PCG32 (XSH RR): small, fast and fully specified, unlike the std:: distributions.
struct Pcg32 {
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ull;

    std::uint64_t state = 0;

    void Seed(std::uint32_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }

    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * kMultiplier + kIncrement;
        auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }
};

Pcg32& Engine() {
    static Pcg32 engine = [] {
        Pcg32 seeded;
        seeded.Seed(0);
        return seeded;
    }();
    return engine;
}

// Unbiased integer in [0, span) by rejection; span must be > 0.
std::uint32_t Below(std::uint32_t span) {
    std::uint32_t threshold = (0u - span) % span;
    for (;;) {
        std::uint32_t draw = Engine().Next();
        if (draw >= threshold) {
            return draw % span;
        }
    }
}

int Offset(int min, std::uint32_t steps) {
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(steps));
}

} // namespace

void Random::InitState(std::uint32_t seed) {
    Engine().Seed(seed);
}

std::uint32_t Random::NextUInt() {
    return Engine().Next();
}

float Random::Value() {
    // 24 bits fit a float's mantissa exactly; dividing by 2^24 - 1 (not 2^24) makes 1 reachable.
    constexpr float kTop = 16777215.0f;
    return static_cast<float>(Engine().Next() >> 8u) / kTop;
}

float Random::Range(float min, float max) {
    float t = Value();
    double value = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
    // Rounding to float may step one ulp past a bound; the result stays inside.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    return Offset(min, Below(span));
}

int Random::RangeInclusive(int min, int max) {
    if (max < min) {
        return min;
    }
    std::int64_t span = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min) + 1;
    if (span > static_cast<std::int64_t>(UINT32_MAX)) {
        return Offset(min, Engine().Next());
    }
    return Offset(min, Below(static_cast<std::uint32_t>(span)));
}

Vector2 Random::InsideUnitCircle() {
    // Rejection from the square keeps the density uniform; about 1.27 tries on average.
    for (;;) {
        Vector2 candidate{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (candidate.SqrMagnitude() <= 1.0f) {
            return candidate;
        }
    }
}

} // namespace Platform
