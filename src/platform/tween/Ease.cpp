/*
 * Turns linear progress into eased progress with one closed formula per shape and no state. The
 * clamped input and its distance from the end feed the switch: In shapes use the first, Out shapes
 * mostly mirror them through the second, and the InOut powers join two halves at 0.5.
 */
#include "platform/tween/Ease.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// The customary overshoot of the Back eases: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;

// Four arcs of one parabola, each touching 1 where the next begins: 7.5625 is 2.75 squared, so the
// first reaches 1 at t = 1/2.75, and the second, centred on 1.5/2.75, climbs from 0.75 back to 1
// at 2/2.75.
float OutBounce(float t) {
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1 / kSpan) {
        return kStrength * t * t;
    }
    if (t < 2 / kSpan) {
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

} // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float inverse = 1 - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - inverse * inverse;
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * inverse * inverse;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - inverse * inverse * inverse;
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - 4 * inverse * inverse * inverse;
    case Ease::InSine:
        return 1 - std::cos(t * Mathf::PI / 2);
    case Ease::OutSine:
        return std::sin(t * Mathf::PI / 2);
    case Ease::InOutSine:
        return (1 - std::cos(t * Mathf::PI)) / 2;
    case Ease::InBack:
        return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Ease::OutBack:
        return 1 - inverse * inverse * ((kBackOvershoot + 1) * inverse - kBackOvershoot);
    case Ease::OutElastic:
        // At t = 1 the formula gives about 1.0005, so both ends are returned exactly.
        if (t <= 0 || t >= 1) {
            return t;
        }
        // Decays by 2^-10t while it swings with a period of 0.3 of the progress.
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * Mathf::PI / 3)) + 1;
    case Ease::OutBounce:
        return OutBounce(t);
    }
    return t;
}

} // namespace Platform
