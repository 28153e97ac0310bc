/*
 * Plays desktop advertisements frame by frame and checks what the on-screen card does and what the
 * service reports back. A fixture installs the desktop service, builds the cards in a test scene
 * and records the start and completion callbacks. The tests then run frames as watching time and
 * press the close button. A rewarded card is judged by how long it was watched, an interstitial by
 * when it can first be skipped. The service is a process-wide setting, so the fixture sets it on
 * construction and clears it on destruction.
 */
#include "scene/AdCards.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Advertisements.h"
#include "platform/services/desktop/DesktopAdvertisements.h"
#include "platform/storage/AssetFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::ShowCompletionState;
using QuorvexAstronaut::Scene::AdCards;

/// The desktop's advertisements with their cards on screen; what each show reported is kept.
struct CardsWorld : TestSupport::TestWorld {
    AdCards* cards = nullptr;
    std::vector<std::string> started;
    std::optional<ShowCompletionState> ended;

    CardsWorld() {
        Platform::Advertisements::SetService(Platform::MakeDesktopAdvertisements());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        cards = &QuorvexAstronaut::Scene::BuildAdCards(scene, Platform::UiBuilder{}, 70);
    }
    ~CardsWorld() { Platform::Advertisements::SetService(nullptr); }

    void Show(const char* unit) {
        Platform::AdShowListener listener;
        // The id arrives as a view, so it is copied into a string that can still be compared after
        // the callback returns.
        listener.onStart = [this](std::string_view id) { started.emplace_back(id); };
        listener.onComplete = [this](std::string_view, ShowCompletionState state) { ended = state; };
        Platform::Advertisements::service()->Show(unit, std::move(listener));
    }
    // Counts 60 frames to a second and cuts off any fraction of a frame: 1.5 gives 90 frames, 15.5
    // gives 930, and 0 runs none.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60)); }
    std::string Label() const { return cards->closeLabel->text(); }
};

TEST(AdCards, ARewardedCardClosedBeforeItsEndPaysNothingAndWatchedToTheEndCompletes) {
    struct Case {
        const char* why;
        float watched;
        ShowCompletionState ended;
        const char* label;
    };
    // The label and the reported state must change together: 840 frames still read CLOSE and
    // report SKIPPED, 930 read COLLECT and report COMPLETED.
    const Case cases[] = {
        {"closed at once", 0, ShowCompletionState::SKIPPED, "CLOSE"},
        {"closed a second before the end", 14, ShowCompletionState::SKIPPED, "CLOSE"},
        {"watched to the end", 15.5f, ShowCompletionState::COMPLETED, "COLLECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CardsWorld w;
        w.Show("Rewarded_Android");
        EXPECT_EQ(w.started, std::vector<std::string>{"Rewarded_Android"});
        EXPECT_TRUE(w.cards->card->activeSelf());
        // Read after the show has begun, so any later difference is time that passed behind the
        // card.
        const float gameTime = Platform::Time::time();
        w.Seconds(c.watched);
        EXPECT_TRUE(w.engine.isApplicationPaused()) << "the game is in the background behind a card";
        EXPECT_EQ(Platform::Time::time(), gameTime) << "and its time stands still";
        EXPECT_FALSE(w.ended.has_value()) << "a card plays until the player closes it";
        EXPECT_EQ(w.Label(), c.label);
        EXPECT_TRUE(w.cards->closeButton->IsInteractable()) << "a rewarded card can always be closed";
        w.cards->closeButton->Press();
        // Stops here when no end was reported, because the next line reads the optional's value.
        ASSERT_TRUE(w.ended.has_value());
        EXPECT_EQ(*w.ended, c.ended);
        EXPECT_FALSE(w.cards->card->activeSelf());
        EXPECT_FALSE(w.engine.isApplicationPaused());
        w.Frames(2);
        EXPECT_GT(Platform::Time::time(), gameTime);
    }
}

TEST(AdCards, AnInterstitialCanBeSkippedOnlyAfterItsFirstSeconds) {
    CardsWorld w;
    w.Show("Interstitial_Android");
    w.Seconds(1.5f);
    EXPECT_FALSE(w.cards->closeButton->IsInteractable());
    EXPECT_EQ(w.Label(), "SKIP IN 2");
    // Calls the handler directly, past the button's own shut state, to prove that the handler
    // refuses an early close as well.
    w.cards->OnClickClose();
    EXPECT_FALSE(w.ended.has_value()) << "not skippable yet";
    // Brings the total to 3.5 seconds, beyond the countdown that still showed 2 after 1.5.
    w.Seconds(2);
    EXPECT_TRUE(w.cards->closeButton->IsInteractable());
    w.cards->closeButton->Press();
    ASSERT_TRUE(w.ended.has_value());
    EXPECT_EQ(*w.ended, ShowCompletionState::SKIPPED);
}

TEST(AdCards, WithoutTheCardsNothingLoadsOrShows) {
    Platform::Advertisements::SetService(Platform::MakeDesktopAdvertisements());
    std::string failed;
    Platform::AdLoadListener load;
    load.onFailedToLoad = [&failed](std::string_view, std::string_view error, std::string_view) {
        failed = error;
    };
    // The listener is passed without a move, so the same one can be given a second callback and
    // used again below.
    Platform::Advertisements::service()->Load("Rewarded_Android", load);
    EXPECT_EQ(failed, "NOT_READY");
    {
        // Replaces the service installed above with a new one that has cards; leaving the block
        // clears it again.
        CardsWorld w;
        bool loaded = false;
        load.onLoaded = [&loaded](std::string_view) { loaded = true; };
        Platform::Advertisements::service()->Load("Rewarded_Android", load);
        EXPECT_TRUE(loaded);
    }
}

} // namespace
