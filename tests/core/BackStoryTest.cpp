/*
 * Steps the back story slideshow frame by frame and checks its holds, fades, buttons and ending.
 * StoryWorld builds the story under a hidden canvas, and Show activates that canvas, which sets
 * the slideshow going. From there the tests step frames or call the button handlers directly, then
 * read the story's pointer, the images' alpha and whether the canvas is still active. The
 * vibration service and the time scale are shared by the whole process, so the world puts both
 * back when it is destroyed.
 */
#include "core/BackStory.h"
#include "core/GraphicController.h"
#include "platform/services/Vibration.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QuorvexAstronaut::NS_Core::BackStory;
using QuorvexAstronaut::NS_Core::NS_Singleton::GraphicController;

namespace {

// Stands in for the device's vibration and records each requested length in order, so a test can
// check both how many clicks vibrated and for how long.
class VibrationLog final : public Platform::VibrationService {
public:
    void Vibrate(int milliseconds) override { lengths.push_back(milliseconds); }
    std::vector<int> lengths;
};

/// A hidden back story canvas: three images, the story and its two buttons as its children.
struct StoryWorld : TestSupport::TestWorld {
    static constexpr int kImages = 3;
    // One image takes 1.5 s, which is 90 frames at normal speed, and all three take 270.
    static constexpr float kHold = 1.0f;
    static constexpr float kTransition = 0.5f;

    Platform::GameObject& canvas = Create("back story");
    std::array<Platform::Image*, kImages> images{};
    Platform::GameObject* storyObject = nullptr;
    BackStory* story = nullptr;
    Platform::GameObject* skip = nullptr;
    Platform::GameObject* next = nullptr;
    // Not owned: the vibration service holds the log, so this is valid until the destructor clears
    // the service.
    VibrationLog* vibrations = nullptr;

    StoryWorld() {
        // Hidden before the story is added, so it does not start until Show, when its images,
        // times and buttons are all set.
        canvas.SetActive(false);
        for (int i = 0; i < kImages; ++i) {
            images[i] = &Create("image " + std::to_string(i), &canvas).AddComponent<Platform::Image>();
        }
        skip = &Create("skip", &canvas);
        next = &Create("next", &canvas);
        storyObject = &Create("story", &canvas);
        story = &storyObject->AddComponent<BackStory>();
        story->images.assign(images.begin(), images.end());
        story->holdImageTime = kHold;
        story->transitionTime = kTransition;
        story->skipButton = skip;
        story->nextButton = next;
        auto log = std::make_unique<VibrationLog>();
        // Taken before the move, which leaves `log` empty.
        vibrations = log.get();
        Platform::Vibration::SetService(std::move(log));
        // A real frame first, so the slideshow's first step sees a frame time.
        Frames(1);
    }
    ~StoryWorld() {
        Platform::Vibration::SetService(nullptr);
        // A test may leave time slowed or frozen, and the next world would then start that way.
        Platform::Time::SetTimeScale(1);
    }

    void Show() { canvas.SetActive(true); }
    float Alpha(int i) const { return images[i]->color.a; }
    /// Steps frames until `done` holds; false when it did not within `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 60 * 20) {
        // `done` is checked before each step, so a state already reached costs no frame. The
        // default limit is 1200 frames, or 20 s.
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
        }
        return done();
    }
    /// Midway through the fade of image `i`.
    bool RunToMidFade(int i) {
        // The pointer stays on an image while it fades, so the alpha is what tells the fade from
        // the hold. Stopping just under 0.8 leaves most of the fade still to run.
        return RunUntil([this, i] { return story->pointer == i && Alpha(i) < 0.8f; });
    }
};

// Rounds to the nearest frame by adding a half before the cast cuts the fraction: 0.5 s becomes
// 30.5, then 30. Meant for lengths that are not negative.
constexpr int FramesOf(float seconds) {
    return static_cast<int>(seconds * 60.0f + 0.5f);
}

} // namespace

TEST(BackStory, PlaysEachImageInTurnThenHidesTheCanvasFollowingGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        StoryWorld w;
        Platform::Time::SetTimeScale(scale);
        w.Show();
        // No frame has been stepped yet, so the story takes this copy of the hold time as it
        // wakes.
        EXPECT_FLOAT_EQ(w.story->holdImageBkp, StoryWorld::kHold);

        // The frame each image starts fading; images below the current one stay opaque.
        std::array<int, StoryWorld::kImages> fadeStart{-1, -1, -1};
        int frame = 0;
        // The cap keeps a stalled slideshow from looping for ever; the slower run needs about 540
        // frames.
        while (w.canvas.activeSelf() && frame < 60 * 20) {
            w.Frames(1);
            ++frame;
            for (int i = 0; i < StoryWorld::kImages; ++i) {
                // -1 means the fade has not been seen yet, so only the first frame below full
                // alpha is recorded.
                if (fadeStart[i] < 0 && w.Alpha(i) < 1) {
                    fadeStart[i] = frame;
                    for (int below = i + 1; below < StoryWorld::kImages; ++below) {
                        EXPECT_FLOAT_EQ(w.Alpha(below), 1) << "image " << below;
                    }
                }
            }
        }

        // Real seconds per image: 1.5 at normal speed and 3 at half speed. Image 1 should
        // therefore start fading at 1.5 + 1 = 2.5 s, frame 150, or at 3 + 2 = 5 s, frame 300.
        const float slide = (StoryWorld::kHold + StoryWorld::kTransition) / scale;
        // Each image may run a couple of frames long: a fade shows its first, opaque step on the
        // frame the hold ends, and sums of frame times land just short of whole seconds.
        constexpr int kFramesPerImage = 2;
        for (int i = 0; i < StoryWorld::kImages; ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            // Lateness adds up from image to image, so the allowance grows from 2 to 4 to 6
            // frames.
            EXPECT_NEAR(fadeStart[i], FramesOf(i * slide + StoryWorld::kHold / scale),
                        kFramesPerImage * (i + 1));
        }
        EXPECT_FALSE(w.canvas.activeSelf());
        EXPECT_NEAR(frame, FramesOf(StoryWorld::kImages * slide), kFramesPerImage * StoryWorld::kImages);
        EXPECT_EQ(w.images[0]->color, w.story->transparent);
        EXPECT_EQ(w.images[1]->color, w.story->transparent);
        EXPECT_LT(w.Alpha(2), 0.1f) << "the last image fades almost out";
        EXPECT_TRUE(w.vibrations->lengths.empty());
    }
}

TEST(BackStory, NextDuringTheHoldStartsTheFadeAtOnce) {
    StoryWorld w;
    // Unequal channels, so a fade that touched the colour would show.
    w.images[0]->color = {0.2f, 0.4f, 0.6f, 1};
    w.Show();
    w.Frames(10);
    w.story->OnClickNextButton();
    EXPECT_EQ(w.vibrations->lengths, std::vector<int>{100});

    // Two frames, because a fade's first step is still opaque.
    w.Frames(2);
    const float early = w.Alpha(0);
    EXPECT_LT(early, 1);
    EXPECT_GT(early, 0.7f) << "the click ends the hold only, not the fade too";
    EXPECT_FLOAT_EQ(w.images[0]->color.r, 0.2f) << "only the alpha fades";
    EXPECT_FLOAT_EQ(w.images[0]->color.b, 0.6f);
    w.Frames(1);
    EXPECT_LT(w.Alpha(0), early);

    // That makes 33 frames since the click: past the 30-frame fade, but well inside the second
    // image's 60-frame hold.
    w.Frames(FramesOf(StoryWorld::kTransition));
    EXPECT_EQ(w.story->pointer, 1) << "the second image shows after one fade, not a hold";
    EXPECT_FLOAT_EQ(w.Alpha(0), 0);
    EXPECT_FLOAT_EQ(w.Alpha(1), 1);
}

TEST(BackStory, NextDuringAFadeClearsTheImageAtOnce) {
    for (int index = 0; index < StoryWorld::kImages; ++index) {
        SCOPED_TRACE("image " + std::to_string(index));
        StoryWorld w;
        w.Show();
        ASSERT_TRUE(w.RunToMidFade(index));
        // Some alpha must be left, or the zero below would not prove that the click cleared the
        // image.
        ASSERT_GT(w.Alpha(index), 0);
        w.story->OnClickNextButton();
        w.Frames(1);
        EXPECT_FLOAT_EQ(w.Alpha(index), 0);
        if (index + 1 < StoryWorld::kImages) {
            EXPECT_EQ(w.story->pointer, index + 1);
            EXPECT_TRUE(w.canvas.activeSelf());
            // The image it uncovered gets its whole hold.
            w.Frames(FramesOf(StoryWorld::kHold) - 3);
            // 58 frames after the click, the 60-frame hold is not over, so the next image must
            // still be opaque.
            EXPECT_FLOAT_EQ(w.Alpha(index + 1), 1);
        } else {
            EXPECT_FALSE(w.canvas.activeSelf()) << "nothing left to show";
        }
    }
}

TEST(BackStory, SkipHidesTheBackStoryAndStopsEveryFade) {
    // `reach` brings a shown story to the moment of the click, and `withGraphics` decides whether
    // a GraphicController exists for the skip to stop.
    struct Case {
        const char* when;
        std::function<bool(StoryWorld&)> reach;
        bool withGraphics;
    };
    const Case cases[] = {
        {"holding the first image", [](StoryWorld& w) { return (w.Frames(5), true); }, true},
        {"fading the second image", [](StoryWorld& w) { return w.RunToMidFade(1); }, true},
        {"holding the last image",
         [](StoryWorld& w) { return w.RunUntil([&w] { return w.story->pointer == 2; }); }, true},
        {"without a graphic controller", [](StoryWorld& w) { return w.RunToMidFade(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        StoryWorld w;
        GraphicController* graphics = nullptr;
        // Created outside the canvas, so hiding the canvas cannot be what stops its fade; only the
        // controller can.
        Platform::Image& other = w.Create("other").AddComponent<Platform::Image>();
        if (c.withGraphics) {
            graphics = &w.Create("graphics").AddComponent<GraphicController>();
            graphics->StartRoutine(graphics->FadeImageUpdate(&other, 1, 0, 100, {}, {}));
        }
        w.Show();
        ASSERT_TRUE(c.reach(w));
        // Skip freezes the images where they are instead of clearing them as Next does, so their
        // alphas are noted just before the click.
        std::array<float, StoryWorld::kImages> before{};
        for (int i = 0; i < StoryWorld::kImages; ++i) {
            before[i] = w.Alpha(i);
        }
        const float otherBefore = other.color.a;

        w.story->OnClickSkipButton();
        EXPECT_FALSE(w.canvas.activeSelf());
        EXPECT_TRUE(w.story->isSkipped);
        EXPECT_EQ(w.vibrations->lengths, std::vector<int>{100});
        // Twice the length of a whole fade, so one still running would show.
        w.Frames(60);
        for (int i = 0; i < StoryWorld::kImages; ++i) {
            EXPECT_FLOAT_EQ(w.Alpha(i), before[i]) << "image " << i;
        }
        if (graphics != nullptr) {
            EXPECT_TRUE(graphics->breakWhile);
            EXPECT_FLOAT_EQ(other.color.a, otherBefore) << "the controller's fade stopped";
        }
    }
}

TEST(BackStory, TheButtonsHideOnceTheLastImageIsFaintEnough) {
    StoryWorld w;
    w.Show();
    bool sawFaint = false;
    for (int frame = 0; frame < 60 * 20 && w.canvas.activeSelf(); ++frame) {
        w.Frames(1);
        // The frame that ends the show hides the canvas, and the buttons are not checked on it.
        if (!w.canvas.activeSelf()) {
            break;
        }
        // Only the last image counts: at alpha 0.7 or less both buttons must be off in that same
        // frame, while earlier images fade with the buttons still on.
        const bool faint = w.story->pointer == 2 && w.Alpha(2) <= 0.7f;
        sawFaint = sawFaint || faint;
        EXPECT_EQ(w.skip->activeSelf(), !faint) << "frame " << frame << ", alpha " << w.Alpha(2);
        EXPECT_EQ(w.next->activeSelf(), !faint) << "frame " << frame;
    }
    EXPECT_TRUE(sawFaint) << "the last fade was seen below the threshold";
}

TEST(BackStory, AFrozenGameFreezesTheSlideshow) {
    struct Case {
        const char* when;
        std::function<bool(StoryWorld&)> reach;
    };
    const Case cases[] = {
        {"holding", [](StoryWorld& w) { return (w.Frames(10), true); }},
        {"fading", [](StoryWorld& w) { return w.RunToMidFade(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        StoryWorld w;
        w.Show();
        ASSERT_TRUE(c.reach(w));
        Platform::Time::SetTimeScale(0);
        // A fade step already under way lands on the next frame.
        w.Frames(1);
        const float alpha = w.Alpha(0);
        // Ten seconds of frames, more than twice the 4.5 s the whole show takes, so any progress
        // would be noticed.
        w.Frames(60 * 10);
        EXPECT_FLOAT_EQ(w.Alpha(0), alpha);
        EXPECT_EQ(w.story->pointer, 0);
        Platform::Time::SetTimeScale(1);
        // The limit is a full show plus 10 frames, 280 in all. Part of the show has already run,
        // so this also catches a slideshow that waits too long after the freeze.
        EXPECT_TRUE(
            w.RunUntil([&w] { return !w.canvas.activeSelf(); },
                       FramesOf(StoryWorld::kImages * (StoryWorld::kHold + StoryWorld::kTransition)) + 10))
            << "it goes on once time runs again";
    }
}

TEST(BackStory, ShowingItWithNothingLeftHidesItAtOnce) {
    struct Case {
        const char* name;
        int keepImages;
        int pointer;
    };
    // In both cases the pointer equals the number of images, 0 of 0 or 3 of 3, so it is already
    // past the last one.
    for (const Case& c : {Case{"no images", 0, 0}, Case{"all seen", 3, 3}}) {
        SCOPED_TRACE(c.name);
        StoryWorld w;
        // The canvas is still hidden here, so the story first sees the shortened list and the
        // moved pointer when Show wakes it.
        w.story->images.resize(static_cast<std::size_t>(c.keepImages));
        w.story->pointer = c.pointer;
        w.Show();
        w.Frames(1);
        EXPECT_FALSE(w.canvas.activeSelf());
    }
}
