/*
 * Covers fades, canvas group switches, forced text layout and picture loading. A fade is a
 * routine: FadeWorld starts it on an image or a canvas group, counts its step and completion
 * callbacks, and moves it on by running frames. DownloadWorld loads pictures from a local server,
 * so its tests run frames against a real-time limit. State carries over between the steps of a
 * test, such as the controller's break flag and the cached pictures, so the order of those steps
 * matters.
 */
#include "core/GraphicController.h"
#include "core/UiGraphicAssets.h"
#include "platform/net/ImageDownloader.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LoopbackServer.h"
#include "support/SettingsFolder.h"
#include "support/TestPictures.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using QuorvexAstronaut::NS_Core::NS_Singleton::GraphicController;

namespace {

/// What a fade moves: an image's colour alpha or a canvas group's alpha.
enum class Target { Image, CanvasGroup };
constexpr Target kTargets[] = {Target::Image, Target::CanvasGroup};
const char* Name(Target target) {
    return target == Target::Image ? "image" : "canvas group";
}

struct FadeWorld : TestSupport::TestWorld {
    GraphicController& graphics = Create("graphics").AddComponent<GraphicController>();
    Platform::Image& image = Create("image").AddComponent<Platform::Image>();
    Platform::CanvasGroup& group = Create("group").AddComponent<Platform::CanvasGroup>();
    // Both counters are shared by all fades started in this world, so a test with several fades
    // reads running totals.
    int completions = 0;
    int steps = 0;

    // One frame first, so the routines' first step already sees a real frame time.
    FadeWorld() { Frames(1); }

    // Starts the fade and returns without running a frame. The callbacks hold a pointer to this
    // world, so the world has to live as long as the routine.
    Platform::RoutineHandle Fade(Target target, float from, float to, float duration) {
        auto during = [this] { ++steps; };
        auto complete = [this] { ++completions; };
        return graphics.StartRoutine(
            target == Target::Image
                ? graphics.FadeImageUpdate(&image, from, to, duration, during, complete)
                : graphics.FadeCanvasGroupUpdate(&group, from, to, duration, during, complete));
    }
    float Alpha(Target target) const { return target == Target::Image ? image.color.a : group.alpha; }
};

/// A game scene with the interface assets' placeholder, a data folder of its own and a server.
struct DownloadWorld {
    PlatformTest::SettingsFolder data;
    TestSupport::LoopbackServer server;
    TestSupport::TestWorld world;
    const Platform::Sprite& placeholder =
        Platform::RenderWorld::Of(world.engine)
            .sprites()
            .Add("img_placeholder", R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                    R"(width="8" height="8"></svg>)");

    // Without assets the placeholder sprite still exists but no asset component points to it, so
    // loading has nothing to show meanwhile.
    explicit DownloadWorld(bool withAssets = true) {
        if (withAssets) {
            world.Create("assets").AddComponent<QuorvexAstronaut::NS_Core::UiGraphicAssets>().imgPlaceholder =
                &placeholder;
        }
    }
    Platform::Image& NewImage(const char* name) { return world.Create(name).AddComponent<Platform::Image>(); }
    /// Frames until `done`, for at most 20 s of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        // The server answers in real time, which simulated frames do not measure, so the limit
        // uses the steady clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world.Frames(1);
        }
        // Asked once more after the loop, so a result that arrives in the last frame before the
        // deadline still counts.
        return done();
    }
    std::size_t fetching() { return Platform::ImageDownloader::Of(world.engine).fetchCount(); }
};

} // namespace

TEST(GraphicController, DisabledButtonGroupIsInertButStaysVisible) {
    GraphicController::EnableButtonCanvasGroup(nullptr, false);

    struct Case {
        bool isEnabled;
        float alpha;
    };
    for (const Case& c : {Case{false, 0.7f}, Case{true, 1.0f}}) {
        SCOPED_TRACE(c.isEnabled ? "enabled" : "disabled");
        Platform::CanvasGroup group;
        // Both fields start at values other than the expected ones, so a call that changed nothing
        // would fail.
        group.interactable = !c.isEnabled;
        group.alpha = c.isEnabled ? 0.0f : 1.0f;
        GraphicController::EnableButtonCanvasGroup(&group, c.isEnabled);
        EXPECT_EQ(group.interactable, c.isEnabled);
        EXPECT_FLOAT_EQ(group.alpha, c.alpha);
    }
}

TEST(GraphicController, ConfigCanvasGroupsSetsEveryGroupAndSkipsNulls) {
    Platform::CanvasGroup first;
    Platform::CanvasGroup second;
    // The null stands between the two groups, so the second one is reached only if the loop goes
    // on past it.
    GraphicController::ConfigCanvasGroups({&first, nullptr, &second}, 0, false);
    for (const Platform::CanvasGroup* group : {&first, &second}) {
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_FALSE(group->interactable);
    }
}

TEST(GraphicController, FadeOfNoDurationEndsWhenStarted) {
    for (Target target : kTargets) {
        SCOPED_TRACE(Name(target));
        FadeWorld world;
        world.Fade(target, 0.2f, 0.8f, 0);
        // No frame has run yet: a duration of 0 sets the end alpha and completes inside the start
        // call, without a single step callback.
        EXPECT_FLOAT_EQ(world.Alpha(target), 0.8f);
        EXPECT_EQ(world.completions, 1);
        EXPECT_EQ(world.steps, 0);
    }
}

TEST(GraphicController, FadeMovesStepByStepAndCompletesOnceAtItsEnd) {
    constexpr float kFrom = 0.9f;
    constexpr float kTo = 0.1f;
    constexpr float kDuration = 0.5f;
    for (Target target : kTargets) {
        SCOPED_TRACE(Name(target));
        FadeWorld world;
        world.Fade(target, kFrom, kTo, kDuration);
        EXPECT_FLOAT_EQ(world.Alpha(target), kFrom) << "the first step is at the start alpha";

        std::vector<float> alphas;
        int frames = 0;
        // The cap ends the loop if the fade never completes; at 60 frames a second the fade needs
        // about 30.
        while (world.completions == 0 && frames < 120) {
            world.Frames(1);
            ++frames;
            alphas.push_back(world.Alpha(target));
        }
        alphas.pop_back(); // the completing frame, at the end alpha
        const int expectedFrames = static_cast<int>(std::ceil(kDuration / TestSupport::TestWorld::kFrame));
        // One frame of tolerance, as the added frame times may reach the duration just before or
        // just after the exact count.
        EXPECT_NEAR(frames, expectedFrames, 1) << "follows the frames' game time";
        EXPECT_FLOAT_EQ(world.Alpha(target), kTo);
        float previous = kFrom;
        for (float alpha : alphas) {
            // Strictly falling and strictly above the end alpha: the fade neither pauses nor
            // arrives before the frame that completes it.
            EXPECT_LT(alpha, previous);
            EXPECT_GT(alpha, kTo);
            previous = alpha;
        }
        // For 30 frames that is the step made at the start plus 29 frames; the completing frame
        // adds none.
        EXPECT_EQ(world.steps, frames) << "one step a frame before the last";

        world.Frames(10);
        EXPECT_EQ(world.completions, 1);
        EXPECT_FLOAT_EQ(world.Alpha(target), kTo);
    }
}

TEST(GraphicController, BreakWhileStopsFadesUntilOneCompletes) {
    for (Target target : kTargets) {
        SCOPED_TRACE(Name(target));
        FadeWorld world;
        world.Fade(target, 0, 1, 0.5f);
        world.Frames(10);
        // The flag belongs to the controller, not to one fade, and it stays set after stopping
        // one, so it also stops timed fades started later.
        world.graphics.breakWhile = true;
        const float stoppedAt = world.Alpha(target);
        // Ten of about 30 frames have run, so the alpha must lie between the ends; otherwise a
        // stopped fade could not be told from one that had not begun or had finished.
        ASSERT_GT(stoppedAt, 0);
        ASSERT_LT(stoppedAt, 1);
        // More frames than the fade had left, so it would have completed if it were still running.
        world.Frames(40);
        EXPECT_FLOAT_EQ(world.Alpha(target), stoppedAt) << "stopped where it was";
        EXPECT_EQ(world.completions, 0);
        EXPECT_TRUE(world.graphics.breakWhile);

        // A timed fade started meanwhile stops at its first step as well.
        world.Fade(target, 0.3f, 1, 0.2f);
        world.Frames(20);
        EXPECT_FLOAT_EQ(world.Alpha(target), 0.3f);
        EXPECT_EQ(world.completions, 0);
        EXPECT_TRUE(world.graphics.breakWhile);

        // A fade of no duration completes in spite of the flag, and completing is what clears it.
        world.Fade(target, 1, 0.4f, 0);
        EXPECT_EQ(world.completions, 1);
        EXPECT_FALSE(world.graphics.breakWhile) << "cleared by the fade that completed";
        // 0.1 s is about 6 frames, so ten are enough for the fade to complete.
        world.Fade(target, 0, 1, 0.1f);
        world.Frames(10);
        EXPECT_EQ(world.completions, 2) << "fades run to the end again";
    }
}

TEST(GraphicController, ImageFadeKeepsTheColourChannels) {
    FadeWorld world;
    // Three different values, so a channel that was reset or swapped would show.
    world.image.color = {0.2f, 0.4f, 0.6f, 1};
    world.Fade(Target::Image, 1, 0, 0.1f);
    for (int frame = 0; frame < 10; ++frame) {
        world.Frames(1);
        const Platform::Color color = world.image.color;
        EXPECT_FLOAT_EQ(color.r, 0.2f);
        EXPECT_FLOAT_EQ(color.g, 0.4f);
        EXPECT_FLOAT_EQ(color.b, 0.6f);
    }
    EXPECT_EQ(world.completions, 1);
    EXPECT_FLOAT_EQ(world.image.color.a, 0);
}

TEST(GraphicController, ForceUpdateTextMeshFitsTheTextBeforeTheNextFrame) {
    TestSupport::TestWorld world;
    Platform::GameObject& canvas = world.Create("canvas");
    canvas.AddComponent<Platform::RectTransform>();
    canvas.AddComponent<Platform::Canvas>();
    Platform::GameObject& label = world.Create("label", &canvas);
    Platform::RectTransform& rect = label.AddComponent<Platform::RectTransform>();
    auto& text = label.AddComponent<Platform::Text>("Score");
    label.AddComponent<Platform::ContentSizeFitter>().verticalFit =
        Platform::ContentSizeFitter::FitMode::PreferredSize;
    world.Frames(1);
    const float before = rect.size().y;

    // A field change marks nothing: without the forced pass the size would stay.
    text.fontSize *= 2;
    // Makes sure the larger font really asks for another height; if it did not, the check after
    // the forced pass would prove nothing.
    ASSERT_NE(text.PreferredSize().y, before);
    GraphicController::ForceUpdateTextMesh(&text);
    EXPECT_FLOAT_EQ(rect.size().y, text.PreferredSize().y);
    // A null text is accepted and has no effect.
    GraphicController::ForceUpdateTextMesh(nullptr);
}

TEST(GraphicController, LoadImageShowsThePlaceholderUntilThePictureIsInPlaceAndThenCompletes) {
    DownloadWorld w;
    // The answer is set up before the load starts, since the request may go out at once.
    w.server.Answer("GET", "/flags/se.png", 200, TestSupport::kQuadPng);
    const std::string url = w.server.url() + "/flags/se.png";
    Platform::Image& flag = w.NewImage("flag");
    int completions = 0;
    GraphicController::LoadImage(url, &flag, [&] {
        ++completions;
        // In place when it is called.
        EXPECT_EQ(flag.sprite->name, url);
    });
    EXPECT_EQ(flag.sprite, &w.placeholder);
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(w.FramesUntil([&] { return completions > 0; }));
    // The loaded picture is 2 pixels wide and the placeholder 8, so the size confirms that the
    // picture was decoded.
    EXPECT_EQ(flag.sprite->pixelSize.x, 2);
    // Further frames, to show that the completion is not called a second time.
    w.world.Frames(30);
    EXPECT_EQ(completions, 1);

    // Cached: a second image has it before the call returns, and the server is not asked again.
    Platform::Image& again = w.NewImage("again");
    int againCompletions = 0;
    GraphicController::LoadImage(url, &again, [&] { ++againCompletions; });
    // Compared by address: both images share the one cached sprite.
    EXPECT_EQ(again.sprite, flag.sprite);
    EXPECT_EQ(againCompletions, 1);
    EXPECT_EQ(w.server.RequestCount(), 1u);
}

TEST(GraphicController, LoadImageThatKeepsFailingStopsAfterThreeRetriesAndNeverCompletes) {
    DownloadWorld w;
    w.server.Answer("GET", "/flags/gone.png", 404, "");
    Platform::Image& flag = w.NewImage("flag");
    int completions = 0;
    GraphicController::LoadImage(w.server.url() + "/flags/gone.png", &flag, [&] { ++completions; });
    ASSERT_TRUE(w.FramesUntil([&] { return w.fetching() == 0; }));
    // Gives a fifth request time to show up before the count is checked.
    w.world.Frames(600);
    EXPECT_EQ(w.server.RequestCount(), 4u) << "the first try and three more, then no more";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(flag.sprite, &w.placeholder);
}

TEST(GraphicController, LoadImageWithoutAnImageOrThePlaceholderAsset) {
    DownloadWorld w(false);
    w.server.Answer("GET", "/flags/se.svg", 200, TestSupport::kFlagSvg);
    const std::string url = w.server.url() + "/flags/se.svg";
    int completions = 0;
    GraphicController::LoadImage(url, nullptr, [&] { ++completions; });
    // With no image to fill, no request goes out, so the count is still 0 after these frames.
    w.world.Frames(30);
    EXPECT_EQ(w.server.RequestCount(), 0u);

    // No interface assets: nothing is shown while it loads.
    Platform::Image& flag = w.NewImage("flag");
    // Given a sprite beforehand, so that the null expected after the call shows it was cleared and
    // not merely empty from the start.
    flag.sprite = &w.placeholder;
    GraphicController::LoadImage(url, &flag, [&] { ++completions; });
    EXPECT_EQ(flag.sprite, nullptr);
    ASSERT_TRUE(w.FramesUntil([&] { return completions > 0; }));
    EXPECT_EQ(flag.sprite->name, url);
    EXPECT_EQ(flag.sprite->pixelSize.x, 48);
}
