/*
 * Checks that a relay component runs its list of callbacks in order, passes over empty ones, and
 * finishes the call's actions even when one of them changes the list.
 */
#include "support/TestWorld.h"

#include "ui/AnimatorTriggerActionHandler.h"

#include <gtest/gtest.h>

#include <string>

using QuorvexAstronaut::NS_Core::AnimatorTriggerActionHandler;
using TestSupport::TestWorld;

TEST(AnimatorTriggerActionHandler, RunsEveryActionInOrderAndSkipsEmptyOnes) {
    TestWorld world;
    auto& relay = world.Create("relay").AddComponent<AnimatorTriggerActionHandler>();
    relay.ActionsToTrigger(); // nothing set up: nothing to run
    std::string ran;
    relay.actionsToTrigger = {[&] { ran += "a"; }, nullptr, [&] { ran += "b"; }};
    relay.ActionsToTrigger();
    // The second run shows that a call leaves the list as it was: "ab", then "ab" again.
    relay.ActionsToTrigger();
    EXPECT_EQ(ran, "abab");
}

TEST(AnimatorTriggerActionHandler, AnActionMayChangeTheList) {
    TestWorld world;
    auto& relay = world.Create("relay").AddComponent<AnimatorTriggerActionHandler>();
    int runs = 0;
    relay.actionsToTrigger = {[&] {
                                  ++runs;
                                  // This empties the member while its first action is still
                                  // running, so the second action can only run if the call does
                                  // not depend on the member staying filled.
                                  relay.actionsToTrigger.clear();
                              },
                              [&] { ++runs; }};
    relay.ActionsToTrigger();
    EXPECT_EQ(runs, 2) << "the actions of this call all run";
    relay.ActionsToTrigger();
    EXPECT_EQ(runs, 2);
}
