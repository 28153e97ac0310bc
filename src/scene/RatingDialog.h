#pragma once

#include "platform/scene/Component.h"
#include "platform/services/Review.h"

#include <filesystem>

namespace Platform {
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::Scene {

/// The desktop's review flow: a small dialog over every screen asking for a rating of one to five
/// stars, or NOT NOW. The answer is kept in `answerFile`. Made awake, it installs itself as the
/// platform's review service unless the platform has one, and uninstalls itself when destroyed.
class RatingDialog : public Platform::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    /// Shows the dialog; `done` runs once it is closed.
    void Show(Platform::ReviewService::Done done);
    /// The player's answer: 1 to 5 stars, or 0 for NOT NOW. Kept, then the dialog closes.
    void Answer(int stars);

    /// The dialog's canvas, shown only while it asks.
    Platform::GameObject* canvas = nullptr;
    std::filesystem::path answerFile;

private:
    Platform::ReviewService::Done pending;
    bool installed = false;
};

/// The dialog on its own canvas at `sortingOrder`, built hidden.
RatingDialog& BuildRatingDialog(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder);

} // namespace QuorvexAstronaut::Scene
