// The desktop's review flow: the rating dialog that stands in for the platform's review service,
// its answers kept in the data folder, and the service it installs only where there is none.

#include "scene/RatingDialog.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/services/Review.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using QuorvexAstronaut::Scene::RatingDialog;

/// The dialog built into a headless scene with the game's sprites, keeping its answers in a
/// folder of the test's own.
struct DialogWorld : TestSupport::TestWorld {
    PlatformTest::TempFolder folder;
    // Points at the dialog that lives in the scene; the fixture does not own it.
    RatingDialog* dialog = nullptr;

    DialogWorld() {
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        dialog = &QuorvexAstronaut::Scene::BuildRatingDialog(scene, Platform::UiBuilder{}, 55);
        // Set before any frame runs or any answer is given, so the answer lands in the test's
        // folder and not in the player's data.
        dialog->answerFile = folder.File("rating.json");
        Frames(1);
    }
    Platform::Button& ButtonNamed(const char* name) {
        Platform::GameObject* found = scene.Find(name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found->GetComponent<Platform::Button>();
    }
    // A missing file reads as "(none)", so a failure tells an answer that was never written from
    // one with the wrong content.
    std::string Kept() { return Platform::ReadTextFile(folder.File("rating.json")).value_or("(none)"); }
};

} // namespace

// Runs the whole flow once for each way to answer: request, launch, answer, then the callback, the
// closed dialog and the file.
TEST(RatingDialog, TheReviewFlowAsksForStarsAndKeepsTheAnswer) {
    struct Case {
        const char* why;
        const char* press; // nullptr: the back key
        const char* kept;
    };
    // Putting the question off is kept as zero stars, so the button and the back key must leave
    // the same file.
    const Case cases[] = {
        {"four stars", "RatingStar4", "{\"stars\": 4}\n"},
        {"not now", "RatingNotNowButton", "{\"stars\": 0}\n"},
        {"the back key, as not now", nullptr, "{\"stars\": 0}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world for each case brings a new folder, so an answer kept by the case before
        // cannot satisfy this one.
        DialogWorld world;
        Platform::ReviewService* review = Platform::Review::service();
        ASSERT_NE(review, nullptr) << "the dialog is the desktop's review service";
        // An empty optional means the callback has not run, which a plain bool could not tell from
        // a false result.
        std::optional<bool> ticket;
        review->RequestReview([&ticket](bool ok) { ticket = ok; });
        // No frame has run since the request, so the callback must have come during the call
        // itself.
        ASSERT_EQ(ticket, true);
        std::optional<bool> flow;
        review->LaunchReview([&flow](bool ok) { flow = ok; });
        world.Frames(1);
        ASSERT_TRUE(world.dialog->canvas->activeSelf());
        // Tests that the optional is still empty, not that it holds false.
        EXPECT_FALSE(flow) << "the flow lasts until the player answers";

        if (c.press != nullptr) {
            world.ButtonNamed(c.press).Press();
        } else {
            ASSERT_TRUE(Platform::EventSystem::Of(world.engine).Back());
        }
        world.Frames(1);
        // True even for "not now": the result says that the flow ended, not that stars were given.
        EXPECT_EQ(flow, true);
        EXPECT_FALSE(world.dialog->canvas->activeSelf());
        EXPECT_EQ(world.Kept(), c.kept);
    }
    // The last world was destroyed with the loop, and its dialog must have taken the service away
    // with it.
    EXPECT_EQ(Platform::Review::service(), nullptr) << "gone with its dialog";
}

TEST(RatingDialog, APlatformsOwnReviewServiceIsKept) {
    struct Platforms final : Platform::ReviewService {
        void RequestReview(Done done) override { done(false); }
        void LaunchReview(Done done) override { done(false); }
    };
    auto owned = std::make_unique<Platforms>();
    Platform::ReviewService* platforms = owned.get();
    Platform::Review::SetService(std::move(owned));
    {
        // The inner scope destroys the dialog before the second check, which covers its clean-up
        // as well as its construction.
        DialogWorld world;
        EXPECT_EQ(Platform::Review::service(), platforms);
    }
    EXPECT_EQ(Platform::Review::service(), platforms) << "the dialog leaves what it did not install";
    // The service outlives the test's objects, so it is removed here; otherwise later dialogs
    // would find it and not install their own.
    Platform::Review::SetService(nullptr);
}
