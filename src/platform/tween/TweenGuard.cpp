/*
 * Cancels its transform's tweens from OnDestroy and the destructor; the later call passes over
 * slots already released.
 */
#include "platform/tween/TweenGuard.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenRunner.h"

namespace Platform {

TweenGuard::~TweenGuard() {
    CancelTweens();
}

void TweenGuard::OnDestroy() {
    CancelTweens();
}

void TweenGuard::CancelTweens() {
    if (runner != nullptr) {
        runner->CancelAll(transform());
    }
}

} // namespace Platform
