/*
 * Asks the player for a rating and plugs that dialog in as the platform's review service.
 * BuildRatingDialog makes the hidden canvas and wires its buttons to a RatingDialog component,
 * whose Awake installs a small adapter as the service. A launched review goes through the adapter
 * to Show, which keeps the caller's callback; Answer then stores the result, hides the canvas and
 * runs the callback. Destroying the component with a review still open runs the callback with
 * false.
 */
#include "scene/RatingDialog.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <memory>
#include <string>
#include <utility>

namespace QuorvexAstronaut::Scene {

namespace {

using Anchor = Platform::UiBuilder::Anchor;
using Role = Platform::Theme::TextRole;

/// The platform's review service on the desktop: every ticket is granted, and the flow is the
/// dialog.
class DialogReviewService final : public Platform::ReviewService {
public:
    // The pointer does not own the dialog, which is why OnDestroy takes the service down again.
    explicit DialogReviewService(RatingDialog& shown) : dialog(&shown) {}
    void RequestReview(Done done) override { done(true); }
    void LaunchReview(Done done) override { dialog->Show(std::move(done)); }
    const RatingDialog* owner() const { return dialog; }

private:
    RatingDialog* dialog;
};

} // namespace

void RatingDialog::Awake() {
    // A service already in place wins. The installed flag remembers which case it was, so a dialog
    // that installed nothing leaves the other service alone in OnDestroy.
    if (Platform::Review::service() == nullptr) {
        Platform::Review::SetService(std::make_unique<DialogReviewService>(*this));
        installed = true;
    }
}

void RatingDialog::OnDestroy() {
    if (installed) {
        Platform::Review::SetService(nullptr);
        installed = false;
    }
    // A flow still on screen ends with the scene.
    if (Platform::ReviewService::Done done = std::exchange(pending, {})) {
        // The exchange has already emptied pending, so the callback cannot run a second time.
        done(false);
    }
}

void RatingDialog::Show(Platform::ReviewService::Done done) {
    pending = std::move(done);
    Platform::SetActive(canvas, true);
}

// Answer(4) writes {"stars": 4}; NOT NOW is written too, as 0.
void RatingDialog::Answer(int stars) {
    if (!answerFile.empty()) {
        const std::string json = "{\"stars\": " + std::to_string(stars) + "}\n";
        std::string error;
        if (!Platform::WriteFileAtomically(answerFile, json, &error)) {
            // A failed write is only logged: the dialog still closes and the caller still gets its
            // callback.
            Platform::Log::Warning("rating: the answer could not be kept: " + error);
        }
    }
    Platform::Log::Info(stars > 0 ? "rating: " + std::to_string(stars) + " stars"
                                  : std::string("rating: not now"));
    Platform::SetActive(canvas, false);
    // The canvas is hidden and pending emptied before the call, so a callback that shows the
    // dialog again is not undone here. True means the flow ended, even for NOT NOW.
    if (Platform::ReviewService::Done done = std::exchange(pending, {})) {
        done(true);
    }
}

RatingDialog& BuildRatingDialog(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder) {
    Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "RatingCanvas", sortingOrder);
    Platform::RectTransform& root = canvas.rect();
    Dimmer(root, {0.02f, 0.03f, 0.1f, 0.72f});
    Platform::RectTransform& panel = ui.Panel(root, {1120, 640});
    Platform::Text& title = ui.Label(panel, "ENJOYING ASTRONAUT?", Role::Title, ui.theme().star);
    Platform::UiBuilder::Place(RectOf(title), Anchor::Top, {0, -50}, Platform::Vector2{1020, 110});
    Platform::Text& body =
        ui.Label(panel, "Tap a star to rate the game. Your rating helps other pilots find it.", Role::Body,
                 ui.theme().textSecondary);
    body.wrap = true;
    Platform::UiBuilder::Place(RectOf(body), Anchor::Top, {0, -175}, Platform::Vector2{960, 110});

    // The component sits on its own object, not on the canvas, so hiding the canvas does not
    // switch it off.
    auto& dialog = scene.CreateObject("RatingDialog").AddComponent<RatingDialog>();
    dialog.canvas = &canvas.gameObject();
    dialog.answerFile = Platform::DataFolder::File("rating.json");
    for (int star = 1; star <= 5; ++star) {
        Platform::Button& button = ui.IconButton(panel, "ui_icon_star", {130, 130});
        button.gameObject().SetName("RatingStar" + std::to_string(star));
        // Centres the row on the third star: the offsets run -340, -170, 0, 170, 340, leaving 40
        // between buttons 130 wide.
        Platform::UiBuilder::Place(RectOf(button), Anchor::Center, {(star - 3) * 170.0f, -60});
        // The star number is captured by value, so each button keeps its own.
        button.AddListener([&dialog, star] { dialog.Answer(star); });
    }
    Platform::Button& later =
        ui.TextButton(panel, "NOT NOW", {340, 110}, Platform::UiBuilder::ButtonStyle::Secondary);
    later.gameObject().SetName("RatingNotNowButton");
    Platform::UiBuilder::Place(RectOf(later), Anchor::Bottom, {0, 40});
    later.AddListener([&dialog] { dialog.Answer(0); });
    // Going back counts as NOT NOW, so the waiting callback still runs.
    Platform::EventSystem::Of(scene.engine()).SetBackAction(canvas, [&dialog] { dialog.Answer(0); });
    canvas.gameObject().SetActive(false);
    return dialog;
}

} // namespace QuorvexAstronaut::Scene
