#pragma once

#include "platform/math/Vector.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Where a touch comes from. Interface pointer handling should skip `Action` touches: they are
/// keys and controller buttons standing in for a finger held on one half of the screen.
enum class TouchSource { Finger, Mouse, Action };

/// One finger as the game sees it this frame. Positions are in screen pixels (drawable pixels on
/// high-DPI screens) with the origin at the bottom-left corner and y pointing up.
struct Touch {
    int fingerId = 0;
    /// A record that never held a real touch reads as lifted.
    TouchPhase phase = TouchPhase::Ended;
    Vector2 position;
    /// Movement since the previous frame; zero in the frame the touch began.
    Vector2 deltaPosition;
    /// 1 for a single tap; counts up when a press follows a lift quickly at about the same place.
    int tapCount = 0;
    TouchSource source = TouchSource::Finger;
};

} // namespace Platform
