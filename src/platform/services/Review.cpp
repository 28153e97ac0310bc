/*
 * Owns the installed review service; callers borrow a raw pointer that is valid only until the
 * next SetService.
 */
#include "platform/services/Review.h"

#include <utility>

namespace Platform {

namespace {

std::unique_ptr<ReviewService>& ReviewSlot() {
    static std::unique_ptr<ReviewService> slot;
    return slot;
}

} // namespace

ReviewService* Review::service() {
    return ReviewSlot().get();
}

void Review::SetService(std::unique_ptr<ReviewService> installed) {
    ReviewSlot() = std::move(installed);
}

} // namespace Platform
