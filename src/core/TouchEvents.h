#pragma once

#include "core/EventList.h"

namespace QuorvexAstronaut::NS_Events {

/// Touch input during a run: movement on the left half of the screen, firing on the right. Events carry no payload; listeners read the singletons.
/// Listeners add themselves when their component is enabled and remove the same listener
/// when it is disabled.
class TouchEvents {
public:
    static inline EventList OnTouchMovementBegan;
    static inline EventList OnTouchMovementMovedOrStationary;
    static inline EventList OnTouchMovementEndedOrCanceled;
    static inline EventList OnTouchBeganOrStationaryFire;
    static inline EventList OnTouchOtherFire;

    static void RaiseOnTouchMovementBegan();
    static void RaiseOnTouchMovementMovedOrStationary();
    static void RaiseOnTouchMovementEndedOrCanceled();
    static void RaiseOnTouchBeganOrStationaryFire();
    static void RaiseOnTouchOtherFire();
};

} // namespace QuorvexAstronaut::NS_Events
