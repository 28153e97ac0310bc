#include "core/GameController.h"
#include "core/StackItemsButton.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace QuorvexAstronaut;
using NS_Core::StackItemsButton;
using NS_Core::NS_Singleton::GameController;

namespace {

/// The settings switch and the run screen's item buttons, as the game scene wires them: the
/// settings panel (inactive until the menu opens) holds the switch with its check mark, and the
/// run's item buttons (inactive until a run starts) hold the row of power-up buttons.
struct StackWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    TestSupport::SaveCounter& save = Create("save").AddComponent<TestSupport::SaveCounter>();
    Platform::GameObject& itemButtons = Create("ItemButtons");
    Platform::GameObject& row = Create("ItemStack", &itemButtons);
    Platform::GameObject& settings = Create("SettingsPanel");
    Platform::GameObject& switchObject = Create("Item stackSwitch", &settings);
    Platform::GameObject& check = Create("Fill", &switchObject);
    StackItemsButton& button = switchObject.AddComponent<StackItemsButton>();
    StackItemsButton& runView = itemButtons.AddComponent<StackItemsButton>();

    StackWorld() {
        button.stackButtons = &row;
        button.squareImageGob = &check;
        runView.stackButtons = &row;
        itemButtons.SetActive(false);
        settings.SetActive(false);
        Frames(1);
    }
};

} // namespace

TEST(StackItemsButton, OpeningTheSettingsShowsTheSettingWithoutChangingIt) {
    for (const bool stackItems : {true, false}) {
        SCOPED_TRACE(stackItems ? "stack shown" : "stack hidden");
        StackWorld w;
        w.game.stackItems = stackItems;
        for (int opening = 0; opening < 3; ++opening) {
            w.settings.SetActive(true);
            w.Frames(1);
            w.settings.SetActive(false);
        }
        EXPECT_EQ(w.game.stackItems, stackItems);
        EXPECT_EQ(w.check.activeSelf(), stackItems);
        EXPECT_EQ(w.row.activeSelf(), stackItems);
        EXPECT_EQ(w.save.saves, 0) << "looking at a setting saves nothing";
    }
}

TEST(StackItemsButton, EachClickTurnsTheSettingOverShowsItAndSaves) {
    StackWorld w;
    w.settings.SetActive(true);
    w.button.OnClick();
    EXPECT_FALSE(w.game.stackItems);
    EXPECT_FALSE(w.row.activeSelf());
    EXPECT_FALSE(w.check.activeSelf());
    EXPECT_EQ(w.save.saves, 1);

    w.button.OnClick();
    EXPECT_TRUE(w.game.stackItems);
    EXPECT_TRUE(w.row.activeSelf());
    EXPECT_TRUE(w.check.activeSelf());
    EXPECT_EQ(w.save.saves, 2);
}

TEST(StackItemsButton, ARunShowsTheStackAsTheSettingSays) {
    StackWorld w;
    // A setting loaded from the save file, never touched in the settings.
    w.game.stackItems = false;
    w.itemButtons.SetActive(true);
    EXPECT_FALSE(w.row.activeInHierarchy());
    w.itemButtons.SetActive(false);
    w.game.stackItems = true;
    w.itemButtons.SetActive(true);
    EXPECT_TRUE(w.row.activeInHierarchy());
}

TEST(StackItemsButton, WorksWithoutAControllerOrItsObjects) {
    TestSupport::TestWorld world;
    StackItemsButton& button = world.Create("switch").AddComponent<StackItemsButton>();
    world.Frames(1);
    button.OnClick();
    SUCCEED();
}
