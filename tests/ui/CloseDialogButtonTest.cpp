/*
 * Checks that a card's close button becomes usable one second of real time after its component is
 * enabled, that disabling the component ends the wait, and that a click reaches the tutorial
 * controller when there is one. The tests build a CardWorld, switch the card on to start the wait,
 * and step frames of a chosen real length while game time stands still.
 */
#include "support/TestWorld.h"

#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "spawning/TutorialController.h"
#include "ui/CloseDialogButton.h"

#include <gtest/gtest.h>

using QuorvexAstronaut::NS_Core::CloseDialogButton;
using QuorvexAstronaut::NS_Core::NS_Singleton::TutorialController;

namespace {

/// Counts the closes of a power-up's card.
class CountingTutorial : public TutorialController {
public:
    // The empty overrides keep the base class's own enable and disable work out of these tests.
    void OnEnable() override {}
    void OnDisable() override {}
    void CloseItemTutorialOverlay() override { ++closes; }
    int closes = 0;
};

/// A tutorial card's close button, built unusable as the scene builds it, with the game frozen
/// as the card freezes it, so only real time moves.
struct CardWorld : TestSupport::TestWorld {
    Platform::GameObject& card = Create("card");
    Platform::Button* button = nullptr;
    CloseDialogButton* closer = nullptr;

    CardWorld() {
        // The card is off while its components are added, so the wait starts when a test switches
        // the card on and not during construction.
        card.SetActive(false);
        button = &card.AddComponent<Platform::Button>();
        button->SetInteractable(false);
        closer = &card.AddComponent<CloseDialogButton>();
        Platform::Time::SetTimeScale(0);
    }
    // The time scale is set through a static call and outlives the world, so without this the next
    // test would start frozen.
    ~CardWorld() { Platform::Time::SetTimeScale(1); }

    /// One frame of `seconds` of real time.
    void Wait(double seconds) { Frames(1, seconds); }
};

TEST(CloseDialogButton, UsableOnlyOneRealSecondAfterEachEnable) {
    CardWorld world;
    world.card.SetActive(true);
    EXPECT_EQ(world.closer->button, world.button);
    world.Wait(0.5);
    world.Wait(0.45);
    EXPECT_FALSE(world.button->interactable()) << "0.95 s after the enable";
    world.Wait(0.1);
    EXPECT_TRUE(world.button->interactable()) << "1.05 s after the enable";

    world.closer->SetEnabled(false);
    world.closer->SetEnabled(true);
    EXPECT_FALSE(world.button->interactable()) << "at once after the second enable";
    world.Wait(0.9);
    EXPECT_FALSE(world.button->interactable());
    world.Wait(0.2);
    EXPECT_TRUE(world.button->interactable());
}

TEST(CloseDialogButton, ADisableStopsTheWait) {
    CardWorld world;
    world.card.SetActive(true);
    world.Wait(0.6);
    world.closer->SetEnabled(false);
    world.Wait(0.6);
    // By now 3.2 s have passed since the first enable, so a wait that had merely gone on would
    // have made the button usable.
    world.Wait(2);
    EXPECT_FALSE(world.button->interactable()) << "the wait of a disabled button ended";

    world.closer->SetEnabled(true);
    // If the 0.6 s before the disable still counted, this frame would bring the total to 1.2 s and
    // the button would be usable.
    world.Wait(0.6);
    EXPECT_FALSE(world.button->interactable()) << "the second wait started over";
    world.Wait(0.6);
    EXPECT_TRUE(world.button->interactable());
}

TEST(CloseDialogButton, AClickClosesTheCard) {
    CardWorld world;
    Platform::GameObject& tutorialObject = world.Create("tutorial");
    CountingTutorial& tutorial = tutorialObject.AddComponent<CountingTutorial>();
    world.card.SetActive(true);
    // The handler is called directly, so it does not matter that the button is not usable yet.
    world.closer->OnClickCloseDialogButton();
    EXPECT_EQ(tutorial.closes, 1);

    tutorialObject.SetActive(false);
    Platform::Destroy(tutorialObject);
    world.Frames(1);
    world.closer->OnClickCloseDialogButton(); // no tutorial: nothing to close, and no crash
}

} // namespace
