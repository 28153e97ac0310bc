#pragma once

namespace Platform {

/// Shapes of a tween's progress, named as in common tween libraries: In starts slowly, Out ends
/// slowly, InOut does both. Back and Elastic overshoot (values outside [0, 1]); Bounce ends with
/// a few bounces at 1.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

/// Eased progress for linear progress `t` (clamped to [0, 1]); 0 maps to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

} // namespace Platform
