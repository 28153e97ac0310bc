/*
 * Passes each raise call straight to the static event list it is named after, with no filtering,
 * queueing or state of its own in between.
 */
#include "core/TouchEvents.h"

namespace QuorvexAstronaut::NS_Events {

void TouchEvents::RaiseOnTouchMovementBegan() { OnTouchMovementBegan.Raise(); }
void TouchEvents::RaiseOnTouchMovementMovedOrStationary() { OnTouchMovementMovedOrStationary.Raise(); }
void TouchEvents::RaiseOnTouchMovementEndedOrCanceled() { OnTouchMovementEndedOrCanceled.Raise(); }
void TouchEvents::RaiseOnTouchBeganOrStationaryFire() { OnTouchBeganOrStationaryFire.Raise(); }
void TouchEvents::RaiseOnTouchOtherFire() { OnTouchOtherFire.Raise(); }

} // namespace QuorvexAstronaut::NS_Events
