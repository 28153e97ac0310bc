/*
 * Owns the one installed update service in a function-local static; installing another destroys
 * the previous one, ending pointers handed out earlier.
 */
#include "platform/services/Update.h"

#include <utility>

namespace Platform {

namespace {

std::unique_ptr<UpdateService>& UpdateSlot() {
    static std::unique_ptr<UpdateService> slot;
    return slot;
}

} // namespace

UpdateService* Update::service() {
    return UpdateSlot().get();
}

void Update::SetService(std::unique_ptr<UpdateService> installed) {
    UpdateSlot() = std::move(installed);
}

} // namespace Platform
