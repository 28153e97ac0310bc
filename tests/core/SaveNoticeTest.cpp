/*
 * Checks that a raised message appears at once, stays for its set number of real seconds and gives
 * way to a newer message that gets a fresh count. Each test builds a world holding the notice and
 * a hidden banner, raises a message, then steps frames and looks at the banner shortly before and
 * shortly after the expected end.
 */
#include "core/SaveNotice.h"

#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>

using QuorvexAstronaut::NS_Core::NS_Singleton::SaveNotice;

namespace {

/// A notice with its banner, in a world stepped at the fixed 1/60 s frame.
struct NoticeWorld {
    TestSupport::TestWorld world;
    SaveNotice* notice = nullptr;
    Platform::GameObject* banner = nullptr;
    Platform::Text* text = nullptr;

    NoticeWorld() {
        Platform::GameObject& holder = world.Create("SaveNotice");
        notice = &holder.AddComponent<SaveNotice>();
        banner = &world.Create("Banner", &holder);
        text = &banner->AddComponent<Platform::Text>();
        banner->SetActive(false);
        notice->banner = banner;
        notice->text = text;
        notice->showSeconds = 2;
        world.Frames(1);
    }
    // The time scale is global, so without this reset the frozen pass would leave later tests at
    // scale 0.
    ~NoticeWorld() { Platform::Time::SetTimeScale(1); }

    /// Frames of the fixed step that make up `seconds`.
    static int FramesOf(float seconds) { return static_cast<int>(seconds * 60); }
};

TEST(SaveNotice, ShowsItsMessageForItsTimeOfRealTimeEvenWhileTheGameIsFrozen) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        NoticeWorld w;
        Platform::Time::SetTimeScale(timeScale);
        SaveNotice::Raise("Progress can't be saved: the data folder is full");
        EXPECT_TRUE(w.banner->activeSelf()) << "at once";
        EXPECT_EQ(w.text->text(), "Progress can't be saved: the data folder is full");
        // 114 frames fall short of the 120 that make 2 seconds; the 12 below bring it to 126.
        w.world.Frames(NoticeWorld::FramesOf(1.9f));
        EXPECT_TRUE(w.banner->activeSelf());
        w.world.Frames(NoticeWorld::FramesOf(0.2f));
        EXPECT_FALSE(w.banner->activeSelf());
    }
}

TEST(SaveNotice, ANewMessageReplacesTheOneShowingAndGetsTheWholeTime) {
    NoticeWorld w;
    w.notice->Show("first");
    w.world.Frames(NoticeWorld::FramesOf(1.5f));
    w.notice->Show("second");
    EXPECT_EQ(w.text->text(), "second");
    // Now 180 frames after the first message but 90 after the second, so a leftover first timer
    // would have hidden the banner.
    w.world.Frames(NoticeWorld::FramesOf(1.5f));
    EXPECT_TRUE(w.banner->activeSelf()) << "the first message's time does not end the second";
    w.world.Frames(NoticeWorld::FramesOf(0.6f));
    EXPECT_FALSE(w.banner->activeSelf());
}

} // namespace
