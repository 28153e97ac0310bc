/*
 * Checks how raising a game event interacts with the run controller's isGameOver flag, and that a
 * network event reaches the log before its listeners. Continue and game over share that one flag:
 * a raise with listeners sets it, and while it is set neither event calls anybody until something
 * clears it. Other events pass regardless of it. The flag lives in the controller, so these tests
 * create a scene first.
 */
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/storage/FileIO.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include "support/EventCounter.h"

#include <gtest/gtest.h>

using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
using QuorvexAstronaut::NS_Events::EventList;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::NetworkEvents;

namespace {

/// A game scene with its run controller.
struct Game : TestSupport::TestWorld {
    GameController& controller = Create("game").AddComponent<GameController>();
};

} // namespace

TEST(GameEvents, TheEndOfALifeIsLatchedSoOnlyTheFirstKnockOutCounts) {
    struct Case {
        const char* name;
        void (*raise)();
        EventList* event;
    };
    // Pairing each raise function with its own event lets both run through the same steps.
    const Case cases[] = {
        {"continue", &GameEvents::RaiseOnContinue, &GameEvents::OnContinue},
        {"game over", &GameEvents::RaiseOnGameOver, &GameEvents::OnGameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        c.raise();
        EXPECT_FALSE(game.controller.isGameOver) << "without listeners nothing changes";

        TestSupport::EventCounter counter(*c.event);
        c.raise();
        EXPECT_TRUE(game.controller.isGameOver);
        EXPECT_EQ(counter.calls, 1);
        c.raise();
        // Whichever event set the flag, it blocks the other one too, so both are tried here.
        GameEvents::RaiseOnContinue();
        GameEvents::RaiseOnGameOver();
        EXPECT_EQ(counter.calls, 1) << "a second knock-out in the same moment calls nobody";

        game.controller.isGameOver = false;
        c.raise();
        EXPECT_EQ(counter.calls, 2) << "the latch cleared, the next knock-out counts";
    }
}

TEST(GameEvents, OtherEventsAreNotGuarded) {
    Game game;
    // The flag is set by hand, so the two calls below show that this event ignores it.
    game.controller.isGameOver = true;
    TestSupport::EventCounter counter(GameEvents::OnContinueTimerComplete);
    GameEvents::RaiseOnContinueTimerComplete();
    GameEvents::RaiseOnContinueTimerComplete();
    EXPECT_EQ(counter.calls, 2);
}

TEST(NetworkEvents, LoggedInBackIsLoggedBeforeItsListenersRun) {
    PlatformTest::TempFolder folder;
    Platform::Log::SetEnabled(true); // a run controller of an earlier test may have switched it off
    ASSERT_TRUE(Platform::Log::OpenFile(folder.File("log.txt")));
    struct Checker {
        const PlatformTest::TempFolder* folder;
        bool loggedFirst = false;
        void Handle() {
            // Reading the file from inside the handler is what proves the order: the line has to
            // be on disk while the listeners are still being called.
            const auto text = Platform::ReadTextFile(folder->File("log.txt"));
            loggedFirst = text && text->find("Network events: on user logged in back raised") != std::string::npos;
        }
    } checker{&folder};
    NetworkEvents::OnUserLoggedInBack.Add<&Checker::Handle>(&checker);
    NetworkEvents::RaiseOnUserLoggedInBack();
    NetworkEvents::OnUserLoggedInBack.Remove<&Checker::Handle>(&checker);
    // Closed while the temporary folder that holds the file still exists.
    Platform::Log::CloseFile();
    EXPECT_TRUE(checker.loggedFirst);
}
