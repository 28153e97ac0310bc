/*
 * Keeps the installed push service in a function-local static, created on first use; installing
 * another destroys the previous one.
 */
#include "platform/services/Push.h"

#include <utility>

namespace Platform {

namespace {

std::unique_ptr<PushService>& PushSlot() {
    static std::unique_ptr<PushService> slot;
    return slot;
}

} // namespace

PushService* Push::service() {
    return PushSlot().get();
}

void Push::SetService(std::unique_ptr<PushService> installed) {
    PushSlot() = std::move(installed);
}

} // namespace Platform
