// The upgrades page as the game builds it: the merge of the backend's levels into the local
// items, and purchases against the real astronaut-server (the gems, the slots, the buy-gems
// prompt, the maximum, a refused purchase), the next run's item stack and the save file.

#include "BoardsWorld.h"

#include "backend/BackStorePointsInfo.h"
#include "backend/SaveDataController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/ItemPanel.h"
#include "meta/ItemScrollItem.h"
#include "meta/ItemUpgradeController.h"
#include "platform/net/WebClient.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "player/ItemFunctioning.h"
#include "player/ShieldItem.h"
#include "scene/UpgradesScreen.h"
#include "spawning/TutorialController.h"
#include "support/TestWorld.h"
#include "ui/MenuPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::ItemPanel;
using NS_Core::ItemUpgradeInfo;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::ItemUpgradeController;
using NS_Core::NS_Singleton::SaveDataController;
using NS_Core::NS_Singleton::UI_AudioController;

namespace {

/// Every interface sound asked for, by the pool's field.
class SoundLog final : public UI_AudioController {
public:
    // Records the request and plays nothing, so a test can count sounds without an audio device.
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    // Takes a pointer to a field of guiAudioPool and counts the recorded clips with the same
    // address. Two fields that shared one template, or were both null, could not be told apart,
    // which is why the world below gives each its own.
    int Count(Clip clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), guiAudioPool.*clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

/// The game's upgradable items, with the server catalogue's maximums.
std::vector<ItemUpgradeInfo> GameItems() {
    // Every row starts with 2 slots at a price of 80; the number between them is the maximum, 5
    // for all but the rocket, which stops at 3. The user ids start at 0, which the tests read as
    // "not yet matched with a server item".
    return {
        {0, "Fire barrage", "Every gun at once", NS_Items::FireBarrage, 0, 0, 2, 5, 80, 1},
        {1, "Shield", "Untouchable for a while", NS_Items::Shield, 0, 0, 2, 5, 80, 1},
        {2, "Laser", "A beam that clears your lane", NS_Items::Laser, 0, 0, 2, 5, 80, 1},
        {3, "Slow motion", "Everything else slows down", NS_Items::Matrix, 0, 0, 2, 5, 80, 1},
        {4, "Rocket", "Clears the whole screen", NS_Items::Rocket, 0, 0, 2, 3, 80, 1},
        {5, "Magnet", "Pulls the stars to you", NS_Items::Magnet, 0, 0, 2, 5, 80, 1},
    };
}

// These are positions in GameItems and in the panel's list, not NS_Items values. The two
// numberings differ, so one must not be used in place of the other.
constexpr int kShield = 1;
constexpr int kRocket = 4;

TEST(ItemUpgradeController, MergesTheBackendsItemsByAPartOfTheName) {
    struct Case {
        const char* name;
        const char* answer;
        int slots;
        int price;
        int userId;
    };
    // A matched item takes the server's slots and user id, and its price becomes 80 for each slot
    // beyond the first: 3 slots give (3 - 1) * 80 = 160, 5 give 320 and 1 gives 0. An unmatched
    // item keeps its local 2 slots, price 55 and user id 0. The match needs the server's name to
    // be contained in the local one, so "shie" fits Shield but "Shield plus" does not.
    const Case cases[] = {
        {"a name in another letter case",
         R"([{"itemName": "SHIELD", "itemUserId": 7, "numOfAvailableSlots": 3}])", 3, 160, 7},
        {"a part of the local name", R"([{"itemName": "shie", "itemUserId": 8, "numOfAvailableSlots": 4}])",
         4, 240, 8},
        {"the first of two matches", R"([{"itemName": "Shield", "itemUserId": 9, "numOfAvailableSlots": 5},
                                        {"itemName": "Shield", "itemUserId": 10, "numOfAvailableSlots": 2}])",
         5, 320, 9},
        {"one slot costs nothing", R"([{"itemName": "Shield", "itemUserId": 11, "numOfAvailableSlots": 1}])",
         1, 0, 11},
        {"a name longer than the local one", R"([{"itemName": "Shield plus", "itemUserId": 12,
                                                 "numOfAvailableSlots": 4}])",
         2, 55, 0},
        {"an empty answer", "[]", 2, 55, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld world;
        auto& upgrades = world.Create("upgrades").AddComponent<ItemUpgradeController>();
        // The local prices 55 and 99 are ones the formula cannot produce, so a price that was
        // recalculated by mistake would show. The maximum of 4 is below the 5 slots one case
        // sends, which shows that the merge does not raise it.
        upgrades.itemsUpgradeInfo = {{0, "Shield", "", NS_Items::Shield, 0, 0, 2, 4, 55, 1},
                                     {1, "Laser", "", NS_Items::Laser, 0, 0, 3, 6, 99, 1}};
        // The answer is handed over directly as text, so the merge is tested without a server or a
        // sign-in.
        upgrades.OnItemsReceived(c.answer);
        const ItemUpgradeInfo& shield = upgrades.itemsUpgradeInfo[0];
        EXPECT_EQ(shield.currentItemNoOfSlots, c.slots);
        EXPECT_EQ(shield.price, c.price);
        EXPECT_EQ(shield.itemUserId, c.userId);
        EXPECT_EQ(shield.maxSlots, 4) << "the maximum is the game's own";
        const ItemUpgradeInfo& laser = upgrades.itemsUpgradeInfo[1];
        EXPECT_EQ(laser.currentItemNoOfSlots, 3) << "an item without an entry keeps its level";
        EXPECT_EQ(laser.price, 99);
    }
}

/// The signed-in game with the upgrades page built into a menu canvas, the interface sounds, the
/// power-ups' pictures, the buy-gems prompt and the save file.
struct UpgradesWorld : BoardsTest::BoardsGame {
    // Members are initialised in the order they are declared, and the builder functions use
    // earlier ones: MakeMenu needs prompt, and Build needs menu and canvas. Moving a member above
    // one it depends on would make its builder use an object that does not exist yet.
    ItemUpgradeController& upgrades = MakeUpgrades();
    SoundLog& sounds = Create("UI_AudioController").AddComponent<SoundLog>();
    NS_Core::NS_Singleton::TutorialController& tutorial =
        Create("TutorialController").AddComponent<NS_Core::NS_Singleton::TutorialController>();
    // The templates build nothing; only their addresses matter, as SoundLog tells the sounds apart
    // by them.
    Platform::ObjectTemplate soundTemplates[3] = {
        Platform::ObjectTemplate("select", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("buy", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("no", [](Platform::GameObject&) {})};
    Platform::GameObject& prompt = Create("BuyGemsPrompt");
    NS_Core::MenuPanels& menu = MakeMenu();
    Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
    ItemPanel& panel = Build();
    SaveDataController& save = Create("SaveDataController").AddComponent<SaveDataController>();

    UpgradesWorld() : BoardsGame(BoardsTest::ServerSetup{}) {
        // The flag is static and shared by all worlds, so the destructor turns it on again for the
        // tests that follow.
        NS_Core::VibrationController::isVibrationOn = false;
        sounds.guiAudioPool.selectItem = &soundTemplates[0];
        sounds.guiAudioPool.buy = &soundTemplates[1];
        sounds.guiAudioPool.cantBuy = &soundTemplates[2];
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        // The list is looked up by NS_Items value, so these names follow the order of the item
        // types and not that of GameItems.
        for (const char* sprite : {"badge_fire_barrage", "badge_laser", "badge_rocket", "badge_shield",
                                   "badge_matrix", "badge_magnet"}) {
            tutorial.itemSprites.push_back(&sprites.Get(sprite));
        }
        game.itemStackMaxSlots = 5;
        // The canvas is activated last, when the sounds, the pictures and the panel's links are in
        // place, so whatever runs on activation or in the first frame finds them set.
        canvas.gameObject().SetActive(true);
        Frames(1);
    }
    ~UpgradesWorld() { NS_Core::VibrationController::isVibrationOn = true; }

    ItemUpgradeController& MakeUpgrades() {
        auto& controller = Create("ItemUpgradeController").AddComponent<ItemUpgradeController>();
        controller.itemsUpgradeInfo = GameItems();
        return controller;
    }
    // Runs while the members are being initialised. The object is switched off before the
    // component is added, and the prompt is the only panel it is given, so tests can use just the
    // buy-gems part of the menu.
    NS_Core::MenuPanels& MakeMenu() {
        prompt.SetActive(false);
        Platform::GameObject& object = Create("MenuPanels");
        object.SetActive(false);
        auto& panels = object.AddComponent<NS_Core::MenuPanels>();
        panels.buyGemsPanelMainMenu = &prompt;
        return panels;
    }
    // Builds the page with the game's own builder, so the tests press the real buttons. The menu
    // link is added by hand, because the panel opens the buy-gems prompt through it.
    ItemPanel& Build() {
        Platform::RectTransform& page = Platform::UiBuilder::Element(canvas.rect(), "UPGRADESPage");
        Platform::UiBuilder::Place(page, Platform::UiBuilder::Anchor::Stretch, {300, -70},
                                   Platform::Vector2{-720, -420});
        ItemPanel& built = Scene::BuildUpgradesPanel(scene, Platform::UiBuilder{}, page);
        built.menuPanels = &menu;
        return built;
    }

    /// Signs in (which fetches the levels) with `gems` on the server and in the game.
    void SignInWithGems(int gems) {
        // An ASSERT that fails in this helper ends only the helper; the test that called it
        // carries on.
        SignIn();
        // A new account already has a balance of 0, which the last check here confirms, so nothing
        // is posted for 0.
        if (gems > 0) {
            // This object supplies the request body and also receives the answer, so it has to
            // live until the call is done; the wait below sees to that.
            NS_Core::NS_BackEnd::BackStorePointsInfo points;
            points.storePointsPost.honorPoints = gems;
            TestSupport::CallOutcome outcome;
            back.StartRoutine(back.MakeRequest(
                BackController::Url(NS_Core::NS_Singleton::SaveDataControllerBackEnd::StorePointsUrl),
                &points.storePointsPost, "POST", points, true, outcome.Error(), outcome.Success()));
            ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
            ASSERT_EQ(outcome.successes, 1) << points.responseJson;
        }
        // The game keeps its own sum, which the post does not change here, so it is set by hand to
        // agree with the server. The panel's price check and the server's would otherwise work
        // from different amounts.
        game.gemsSum = gems;
        ASSERT_EQ(Balance(), gems);
    }
    /// The player's gem balance on the server, from a fresh profile.
    int Balance() {
        // The profile is loaded into back.loginInfo, so a call to Balance also replaces the login
        // answer held there. The checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
        return back.loginInfo.loginResponse.user.honorPoints;
    }
    /// The slots the server holds for `index`'s item, fetched afresh.
    int ServerSlots(int index) {
        // The old list is cleared first, since the wait below ends as soon as the list is not
        // empty and would otherwise accept the previous answer. The fetch also merges the server's
        // levels into the local items, so read any local value you want to test before calling
        // this.
        upgrades.itemsUpgradeInfoBack.clear();
        upgrades.LoadUpgradesInfoFromBack();
        EXPECT_TRUE(FramesUntil([&] { return !upgrades.itemsUpgradeInfoBack.empty(); }));
        const std::string name = upgrades.itemsUpgradeInfo[static_cast<std::size_t>(index)].name;
        for (const auto& entry : upgrades.itemsUpgradeInfoBack) {
            // The names must be equal here, while the merge is content with a part of the name.
            if (entry.itemName == name) {
                return entry.numOfAvailableSlots;
            }
        }
        // No level can be -1, so an item missing from the answer fails the caller's comparison.
        return -1;
    }
    ItemUpgradeInfo& Item(int index) { return upgrades.itemsUpgradeInfo[static_cast<std::size_t>(index)]; }
    void Select(int index) {
        panel.ItemAt(index)->gameObject().GetComponent<Platform::Button>()->Press();
        Frames(1);
    }
    /// Presses the upgrade button and waits for what it sent.
    void Upgrade() {
        panel.unlockButton->Press();
        // The condition is true from the start, so the wait rests on FramesUntil letting the
        // pending requests finish. The tests that press the button themselves use the same form.
        ASSERT_TRUE(FramesUntil([] { return true; }));
    }
    int FilledMarks() const {
        // A mark counts as filled when it shows the panel's filled sprite, so this reads what the
        // player sees and not the item's data.
        return static_cast<int>(std::count_if(panel.levelIndicators.begin(), panel.levelIndicators.end(),
                                              [this](const Platform::Image* mark) {
                                                  return mark->sprite == panel.levelIndicatorFilledSprite;
                                              }));
    }
};

TEST(ItemPanel, ShowsTheLevelsTheLoginFetchedAndKeepsThemInTheSave) {
    UpgradesWorld world;
    // The local level is set apart from the server's 2, so that the merge has something to
    // overwrite.
    world.Item(kShield).currentItemNoOfSlots = 4;
    world.SignInWithGems(0);

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(world.Item(i).name);
        EXPECT_EQ(world.Item(i).currentItemNoOfSlots, 2) << "the server's level replaces the local one";
        EXPECT_NE(world.Item(i).itemUserId, 0);
        EXPECT_EQ(world.Item(i).price, 80);
    }
    world.Select(kShield);
    EXPECT_EQ(world.panel.title->text(), "Shield");
    EXPECT_EQ(world.panel.description->text(), "Untouchable for a while");
    EXPECT_EQ(world.FilledMarks(), 2);
    EXPECT_EQ(world.panel.priceText->text(), "80");
    EXPECT_EQ(world.panel.unlockButtonText->text(), ItemPanel::kUpgradeLabel);
    EXPECT_EQ(world.panel.icon->sprite, world.tutorial.itemSprites[NS_Items::Shield])
        << "the shield's picture, not the one at its place in the list";
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::selectItem), 1);

    // The levels are saved, then the items are rebuilt and dropped to 1 slot, so the 2 expected
    // below can only have come from the save file. LoadSavedFile has to come before LoadItemInfo,
    // which hands the loaded levels to the items.
    world.game.SaveProgress();
    world.upgrades.itemsUpgradeInfo = GameItems();
    for (ItemUpgradeInfo& item : world.upgrades.itemsUpgradeInfo) {
        item.currentItemNoOfSlots = 1;
    }
    world.save.LoadSavedFile();
    world.save.LoadItemInfo();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(world.Item(i).name);
        EXPECT_EQ(world.Item(i).currentItemNoOfSlots, 2);
        EXPECT_EQ(world.Item(i).price, 80);
    }
}

/// How many lines of the server's log hold `text`.
std::size_t Lines(const std::string& log, const std::string& text) {
    // Counts occurrences, which equals the number of lines as long as no line holds the text
    // twice. The text must not be empty.
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ItemUpgradeController, AFetchRefusedForItsTokenRecoversItAndMergesTheLevels) {
    UpgradesWorld world;
    world.SignInWithGems(0);
    // The items go back to user id 0 after the login's merge, so the wait below can tell when the
    // second fetch has been merged. The shield's 4 slots then have to fall to the server's 2.
    world.upgrades.itemsUpgradeInfo = GameItems();
    world.Item(kShield).currentItemNoOfSlots = 4;
    // A token the server no longer takes, as after a long pause.
    world.back.loginInfo.loginResponse.access_token = "expired";
    // The refreshed token is emptied as well as the two others being spoiled, so no copy of a good
    // token is left for the fetch to use.
    world.back.backTokenInfo.refreshTokenResponse.access_token = "";
    world.back.jwtAccess = "expired";

    world.upgrades.LoadUpgradesInfoFromBack();
    ASSERT_TRUE(world.FramesUntil([&] { return world.Item(kShield).itemUserId != 0; })) << world.ServerLog();
    EXPECT_EQ(world.Item(kShield).currentItemNoOfSlots, 2);
    // A recovered refusal leaves no errors counted, so a later failure starts again with its full
    // number of tries.
    EXPECT_EQ(world.upgrades.itemBackErrorCounter, 0);
    const std::string log = world.ServerLog();
    // The one 401 shows that the bad token really was sent and that it was not sent a second time.
    EXPECT_EQ(Lines(log, "GET /api/v1/items 401"), 1u) << log;
    EXPECT_EQ(Lines(log, "GET /api/v1/items 200"), 2u) << "the login's fetch and the repeated one\n" << log;
}

TEST(ItemPanel, APurchaseWithTheExactPriceTakesTheGemsAndFillsTheNextSlot) {
    UpgradesWorld world;
    // 80 gems is exactly the price of the third slot, so the purchase must be allowed at equality
    // and leave 0. The next slot then costs (3 - 1) * 80 = 160.
    world.SignInWithGems(80);
    world.Select(kShield);

    // The button is pressed directly instead of through Upgrade, because the locked state has to
    // be seen before any frame lets the answer in.
    world.panel.unlockButton->Press();
    EXPECT_FALSE(world.canvas.raycasterEnabled) << "the menu takes no presses while the purchase is pending";
    EXPECT_FALSE(world.panel.unlockButton->interactable());
    ASSERT_TRUE(world.FramesUntil([] { return true; }));

    EXPECT_TRUE(world.canvas.raycasterEnabled);
    EXPECT_TRUE(world.panel.unlockButton->interactable());
    EXPECT_EQ(world.Item(kShield).currentItemNoOfSlots, 3);
    EXPECT_EQ(world.Item(kShield).price, 160);
    EXPECT_EQ(world.FilledMarks(), 3);
    EXPECT_EQ(world.panel.priceText->text(), "160");
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), 0);
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::buy), 1);
    EXPECT_FALSE(world.prompt.activeSelf());
    EXPECT_EQ(world.Balance(), 0);
    EXPECT_EQ(world.ServerSlots(kShield), 3);
    // Asked again after ServerSlots, whose fetch merged the server's levels, to show that both
    // sides agree and the purchase was not counted twice.
    EXPECT_EQ(world.Item(kShield).currentItemNoOfSlots, 3);
}

TEST(ItemPanel, APageHiddenWhileItsPurchaseIsPendingLeavesTheMenuUsable) {
    UpgradesWorld world;
    world.SignInWithGems(80);
    world.Select(kShield);

    world.panel.unlockButton->Press();
    ASSERT_FALSE(world.canvas.raycasterEnabled);
    // Another page of the menu is opened by a key before the answer is back.
    world.panel.gameObject().SetActive(false);
    // Hiding the page has to unlock the canvas and the button at once. The canvas belongs to the
    // whole menu, so a lock left behind by the hidden page would block the other pages too.
    EXPECT_TRUE(world.canvas.raycasterEnabled);
    EXPECT_TRUE(world.panel.unlockButton->interactable());
    // The answer now arrives for a hidden page, and handling it must not lock the menu again.
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    EXPECT_TRUE(world.canvas.raycasterEnabled);
}

TEST(ItemPanel, OneGemShortOpensTheBuyGemsPromptAndSendsNothing) {
    UpgradesWorld world;
    // With 79 gems against a price of 80, the panel decides locally: no request is in flight right
    // after the press, and the prompt is already open.
    world.SignInWithGems(79);
    world.Select(kShield);

    world.panel.unlockButton->Press();
    EXPECT_EQ(Platform::WebClient::Of(world.engine).inFlight(), 0u);
    EXPECT_TRUE(world.prompt.activeSelf());
    EXPECT_TRUE(world.canvas.raycasterEnabled);
    ASSERT_TRUE(world.FramesUntil([] { return true; }));

    EXPECT_EQ(world.Item(kShield).currentItemNoOfSlots, 2);
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), 79);
    EXPECT_EQ(world.Balance(), 79);
    // The server is asked as well, since a purchase sent by mistake would show up there even if
    // the game ignored the answer.
    EXPECT_EQ(world.ServerSlots(kShield), 2);
}

TEST(ItemPanel, SignedOutTheButtonOnlyVibrates) {
    UpgradesWorld world;
    // The gems and the user id are supplied by hand, so a missing sign-in is the only thing left
    // that can stop the purchase. With 500 gems the prompt has no reason to open either.
    world.game.gemsSum = 500;
    world.Item(kShield).itemUserId = 2;
    world.Select(kShield);

    world.panel.unlockButton->Press();
    EXPECT_EQ(Platform::WebClient::Of(world.engine).inFlight(), 0u);
    EXPECT_FALSE(world.prompt.activeSelf());
    EXPECT_EQ(world.Item(kShield).currentItemNoOfSlots, 2);
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), 500);
}

TEST(ItemPanel, TheLastSlotLeavesTheButtonAtMaxLevel) {
    UpgradesWorld world;
    world.SignInWithGems(500);
    // The rocket has 2 of its 3 slots, so a single purchase reaches the maximum and costs 80 of
    // the 500 gems, leaving 420.
    world.Select(kRocket);
    ASSERT_TRUE(world.panel.starIcon->activeSelf());

    world.Upgrade();
    EXPECT_EQ(world.Item(kRocket).currentItemNoOfSlots, 3);
    EXPECT_EQ(world.FilledMarks(), 3);
    EXPECT_EQ(world.panel.priceText->text(), "");
    EXPECT_FALSE(world.panel.starIcon->activeSelf());
    EXPECT_EQ(world.panel.unlockButtonText->text(), ItemPanel::kMaxLevelLabel);
    EXPECT_FALSE(world.panel.unlockButton->interactable());
    EXPECT_EQ(world.Balance(), 420);

    // Another item shows its own price again, and back at the rocket the maximum holds.
    world.Select(kShield);
    EXPECT_EQ(world.panel.unlockButtonText->text(), ItemPanel::kUpgradeLabel);
    EXPECT_TRUE(world.panel.unlockButton->interactable());
    world.Select(kRocket);
    // The button is not interactable at the maximum, so this press must change neither the level
    // nor the 420 gems on either side.
    world.Upgrade();
    EXPECT_EQ(world.Item(kRocket).currentItemNoOfSlots, 3);
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), 420);
    EXPECT_EQ(world.Balance(), 420);
}

TEST(ItemPanel, APurchaseTheServerRefusesIsTriedFourTimesThenTheGemsAndLevelStay) {
    UpgradesWorld world;
    // A game that believes in more rocket slots than the server sells.
    world.Item(kRocket).maxSlots = 5;
    // The first purchase succeeds and takes 80 of the 300 gems, leaving 220 and the rocket at the
    // 3 slots that are the server's limit.
    world.SignInWithGems(300);
    world.Select(kRocket);
    world.Upgrade();
    ASSERT_EQ(world.Item(kRocket).currentItemNoOfSlots, 3);
    ASSERT_EQ(world.Balance(), 220);

    // The fourth slot costs (3 - 1) * 80 = 160, which 220 gems cover, and the local maximum is now
    // 5. Both local checks therefore pass, and the refusal has to come from the server.
    world.Upgrade();
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 1);
    // The counter is back at 0 once the panel gives up, so the next purchase has its full set of
    // tries. The sound above is played once for the whole attempt, not once for each refusal.
    EXPECT_EQ(world.panel.unlockItemErrorCounter, 0);
    EXPECT_EQ(world.Item(kRocket).currentItemNoOfSlots, 3);
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), 220);
    EXPECT_TRUE(world.canvas.raycasterEnabled);
    EXPECT_TRUE(world.panel.unlockButton->interactable());
    EXPECT_EQ(world.Balance(), 220);
    const std::string log = world.ServerLog();
    EXPECT_EQ(Lines(log, "upgrade-item"), 5u) << "one purchase, then the refused one and its three repeats\n"
                                              << log;
}

TEST(ItemPanel, ABoughtSlotHoldsOneMoreChargeInTheNextRun) {
    UpgradesWorld world;
    auto& items = world.Create("Astronaut").AddComponent<NS_Player::ItemFunctioning>();
    items.shieldButton.itemType = NS_Items::Shield;
    // Five slots are made, more than the player can fill in either case, so a pickup that ignored
    // the level would light too many of them.
    for (int i = 0; i < 5; ++i) {
        items.shieldButton.buttonSlots.push_back({&world.Create("slot"), nullptr, nullptr});
    }
    auto& pickup = world.Create("ShieldItem").AddComponent<NS_Items::ShieldItem>();
    pickup.itemFunctioning = &items;
    world.SignInWithGems(80);

    struct Case {
        const char* name;
        bool buy;
        int charges;
    };
    // Both cases share one world, and the second depends on the first: the purchase raises the
    // same item from 2 slots to 3.
    for (const Case& c : {Case{"before the purchase", false, 2}, Case{"after it", true, 3}}) {
        SCOPED_TRACE(c.name);
        if (c.buy) {
            world.Select(kShield);
            world.Upgrade();
        }
        // The number of charges follows the level at the start of a run, so the start event is
        // raised after the purchase.
        NS_Events::UIEvents::RaiseOnClickStartButton();
        // Five pickups are more than the 2 or 3 charges allowed, so the counter has to stop at the
        // limit instead of counting each pickup.
        for (int i = 0; i < 5; ++i) {
            pickup.AddToTimeAndCounter();
        }
        EXPECT_EQ(items.shieldButton.counter, static_cast<float>(c.charges));
        // Slots below the limit are lit and the rest are dark: with 3 charges, 0 to 2 are on and 3
        // and 4 are off.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(items.shieldButton.buttonSlots[static_cast<std::size_t>(i)].slotGob->activeSelf(),
                      i < c.charges);
        }
        // Ending the run clears the charges, so the second case counts from the start and not on
        // top of the first.
        NS_Events::UIEvents::RaiseOnClickQuitGame();
        world.Frames(1);
    }
}

} // namespace
