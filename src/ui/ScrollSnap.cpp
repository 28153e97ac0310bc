#include "ui/ScrollSnap.h"

namespace QuorvexAstronaut::NS_Core {

void ScrollSnap::OnDestroy() {
    CancelTween();
}

void ScrollSnap::CancelTween() {
    if (moveXTween.IsValid()) {
        Platform::Tween::Cancel(moveXTween);
    }
    moveXTween = {};
}

void ScrollSnap::OnCompleteLean() {
    CancelTween();
}

} // namespace QuorvexAstronaut::NS_Core
