#pragma once

#include "backend/SaveDataController.h"
#include "core/Singleton.h"
#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/services/Review.h"

#include <memory>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The in-app review request, asked at most once per installation: the flag is set and saved
/// before the platform answers, and a flag already saved, or set earlier in this session, asks
/// nothing. Without a review service the flag is still set and nothing is shown.
class InAppRatingController : public Singleton<InAppRatingController> {
public:
    /// Asks for a review unless one was asked before.
    void InAppRating() {
        const SaveDataController* save = SaveDataController::controller;
        const bool savedAsked =
            save != nullptr && save->loadedSaveData && save->loadedSaveData->askedForReview;
        if (savedAsked || askedForReview) {
            return;
        }
        UpdateReviewFlag();
        RequestReviewAndroid();
    }
    void UpdateReviewFlag() {
        askedForReview = true;
        SaveDataController::Save();
    }
    void RequestReviewAndroid() { StartRoutine(RequestReviewAndroidInternal()); }

    bool askedForReview = false;

private:
    /// A ticket, then the review flow with it; an error at either step ends quietly.
    Platform::Routine RequestReviewAndroidInternal() {
        Platform::ReviewService* review = Platform::Review::service();
        if (review == nullptr) {
            co_return;
        }
        // The answers may come after this component is gone: they write into shared state.
        struct Answer {
            bool done = false;
            bool ok = false;
        };
        auto ticket = std::make_shared<Answer>();
        review->RequestReview([ticket](bool ok) { *ticket = {true, ok}; });
        while (!ticket->done) {
            co_await Platform::NextFrame{};
        }
        if (!ticket->ok) {
            Platform::Log::Info("rating: no review ticket");
            co_return;
        }
        auto flow = std::make_shared<Answer>();
        review->LaunchReview([flow](bool ok) { *flow = {true, ok}; });
        while (!flow->done) {
            co_await Platform::NextFrame{};
        }
    }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
