/*
 * Checks how power-up key actions turn into spent charges on the item stack. A test builds a
 * StackInputWorld, in which the input component points at an item component on the same player,
 * then presses actions through the input service, lets frames run and compares the counters left
 * over. Results are read and written in the order of kEntries, so an index means the same power-up
 * in the cases, the fixture and the expected vectors. The fixture must run its first frame before
 * it hands out charges.
 */
#include "player/ItemStackInput.h"

#include "core/GameController.h"
#include "platform/input/InputService.h"
#include "player/ItemFunctioning.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::StackItemButtonElements;
using NS_Core::NS_Singleton::GameController;
using NS_Player::ItemFunctioning;
using NS_Player::ItemStackInput;
using Platform::Action;

namespace {

using Entry = StackItemButtonElements ItemFunctioning::*;

// The order is part of the tests: Case::spent indexes into this list, and Counters() returns its
// values in the same order. The magnet comes last, at index 5, and none of the cases expects its
// charge to go.
constexpr Entry kEntries[] = {&ItemFunctioning::burstButton,  &ItemFunctioning::shieldButton,
                              &ItemFunctioning::laserButton,  &ItemFunctioning::matrixButton,
                              &ItemFunctioning::rocketButton, &ItemFunctioning::magnetButton};

/// A started run whose six entries hold one charge each (no buttons: the keys need none).
struct StackInputWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    Platform::GameObject& player = Create("player");
    ItemFunctioning& items = player.AddComponent<ItemFunctioning>();
    ItemStackInput& keys = player.AddComponent<ItemStackInput>();

    // The item component is linked and the run marked as started before the first frame. Charges
    // given before that frame would be wiped by it, so they come after.
    StackInputWorld() {
        keys.items = &items;
        game.hasStarted = true;
        Frames(1); // the stack empties its entries in its Start
        for (Entry entry : kEntries) {
            GiveCharges(items.*entry, 1);
        }
    }

    // Overwrites what the entry held rather than adding to it. Time goes along with the counter at
    // 5 per charge, so 3 charges give a counter of 3 and a stackedTime of 15; the update for one
    // use runs last, once both values are in place.
    static void GiveCharges(StackItemButtonElements& entry, int charges) {
        entry.counter = static_cast<float>(charges);
        entry.stackedTime = 5.0f * static_cast<float>(charges);
        entry.UpdateStackedTimeForOneUse();
    }
    Platform::InputService& input() { return engine.Service<Platform::InputService>(); }
    /// Held for one frame, then let go.
    void Press(std::initializer_list<Action> actions) {
        // The presses are all queued before the frame runs, so several actions land in the same
        // frame.
        for (Action action : actions) {
            input().PressAction(action);
        }
        Frames(1);
        for (Action action : actions) {
            input().ReleaseAction(action);
        }
        // Gives the release a frame of its own before the caller looks at the counters.
        Frames(1);
    }
    std::vector<float> Counters() const {
        std::vector<float> counters;
        for (Entry entry : kEntries) {
            counters.push_back((items.*entry).counter);
        }
        return counters;
    }
};

} // namespace

// A new world per case keeps a charge spent in one case from showing up in the next. With PowerUp3
// the expected counters are {1, 1, 0, 1, 1, 1}, so a key that spent the wrong charge, or more than
// one, would fail too.
TEST(ItemStackInput, EachPowerUpActionSpendsAChargeOfItsOwnPowerUp) {
    struct Case {
        Action action;
        /// Into kEntries; -1: none.
        int spent;
    };
    const Case cases[] = {
        {Action::PowerUp1, 0}, {Action::PowerUp2, 1}, {Action::PowerUp3, 2},
        {Action::PowerUp4, 3}, {Action::PowerUp5, 4}, {Action::PowerUp6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        StackInputWorld world;
        world.Press({c.action});
        std::vector<float> expected(std::size(kEntries), 1.0f);
        if (c.spent >= 0) {
            expected[static_cast<std::size_t>(c.spent)] = 0;
        }
        EXPECT_EQ(world.Counters(), expected);
    }
}

TEST(ItemStackInput, SpendsNothingUnlessTheRunIsGoingOn) {
    struct Case {
        const char* state;
        // Applied after the fixture is built, so it overrides the started state the constructor
        // set up.
        std::function<void(GameController&)> set;
        bool spends;
    };
    const Case cases[] = {
        {"running", [](GameController&) {}, true},
        {"paused", [](GameController& game) { game.isGamePaused = true; }, false},
        {"over", [](GameController& game) { game.isGameOver = true; }, false},
        {"not started", [](GameController& game) { game.hasStarted = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        StackInputWorld world;
        c.set(world.game);
        world.Press(
            {Action::PowerUp1, Action::PowerUp2, Action::PowerUp3, Action::PowerUp4, Action::PowerUp5});
        // The sixth counter stays at 1 even in the running case, because PowerUp6 is not among the
        // pressed actions.
        const std::vector<float> expected =
            c.spends ? std::vector<float>{0, 0, 0, 0, 0, 1} : std::vector<float>(std::size(kEntries), 1.0f);
        EXPECT_EQ(world.Counters(), expected);
    }
}

// The three charges replace the single one from the fixture. The key stays down for five frames,
// so spending per frame would empty the stack, while one charge per press leaves 2.
TEST(ItemStackInput, AHeldKeySpendsOneChargeNotOneAFrame) {
    StackInputWorld world;
    world.items.canClickStack = true; // a held key could otherwise stack charge after charge
    StackInputWorld::GiveCharges(world.items.shieldButton, 3);
    world.input().PressAction(Action::PowerUp2);
    world.Frames(5);
    world.input().ReleaseAction(Action::PowerUp2);
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.items.shieldButton.counter, 2);
}
