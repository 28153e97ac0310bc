// The skins against the real server: the catalogue at login, buying with gems, the promotional
// skin through a rewarded advertisement, and the rig that wears the equipped skin in every look.

#include "BoardsWorld.h"

#include "backend/BackStorePointsInfo.h"
#include "backend/RequestMethods.h"
#include "core/NetworkEvents.h"
#include "meta/SkinController.h"
#include "meta/SkinPanel.h"
#include "meta/SkinScrollItem.h"
#include "meta/SkinSelect.h"
#include "meta/SkinSpriteResolver.h"
#include "platform/log/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/SkinsScreen.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"
#include "ui/MenuPanels.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

using QuorvexAstronaut::NS_Core::RewardType;
using QuorvexAstronaut::NS_Core::ScriptedRewardedAdService;
using QuorvexAstronaut::NS_Core::ShowCompletionState;
using QuorvexAstronaut::NS_Core::SkinInfo;
using QuorvexAstronaut::NS_Core::SkinPanel;
using QuorvexAstronaut::NS_Core::NS_Singleton::AdsController;
using QuorvexAstronaut::NS_Core::NS_Singleton::RewardAdController;
using QuorvexAstronaut::NS_Core::NS_Singleton::SkinController;

// Catalogue positions of the server's skins.
constexpr int kClassic = 0;
constexpr int kNebula = 1;
constexpr int kStardust = 2;

/// The astronaut's looks as the game scene has them: four bools pick the state.
std::shared_ptr<const Platform::AnimatorController> Looks(Platform::SpriteLibrary& sprites) {
    auto controller = std::make_shared<Platform::AnimatorController>();
    // All six states show the same idle picture, so a thrust, fall or dead picture found on the
    // body must have come from the skin and not from the animation clip.
    for (const char* state : {"Idle Standing", "Floating", "Jump", "Ascending", "Descending", "Dead"}) {
        Platform::AnimatorState s{state, {}, 1};
        s.clip.frames = {&sprites.Get("astronaut_idle")};
        controller->states.push_back(s);
    }
    controller->defaultState = "Idle Standing";
    return controller;
}

/// A signed-in game with the skin controller, the astronaut's rig, the advertisements and the
/// skins screen on a menu canvas.
struct SkinsGame : BoardsTest::BoardsGame {
    // The members below are initialized in the order they are declared, and several use earlier
    // ones: the rig needs the astronaut, and the body and the animator need both the rig and this
    // sprite library. Keep that order when adding or moving members.
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
    SkinController& skins = Create("SkinController").AddComponent<SkinController>();
    AdsController& ads = Create("AdsController").AddComponent<AdsController>();
    RewardAdController& rewarded = Create("RewardAdController").AddComponent<RewardAdController>();
    // Owned by the fixture; the reward controller gets a plain pointer to it in the constructor. A
    // test ends the advertisement by calling Finish on it with the outcome it wants.
    ScriptedRewardedAdService adService;
    Platform::GameObject& astronaut = Create("Player");
    Platform::GameObject& rig = Create("Rig", &astronaut);
    Platform::SpriteRenderer& body =
        rig.AddComponent<Platform::SpriteRenderer>(&sprites.Get("astronaut_idle"));
    Platform::Animator& animator = rig.AddComponent<Platform::Animator>(Looks(sprites));
    Platform::SpriteRenderer& leg = Create("RightLeg", &rig).AddComponent<Platform::SpriteRenderer>();
    QuorvexAstronaut::NS_Core::MenuPanels& menu =
        Create("MenuPanels").AddComponent<QuorvexAstronaut::NS_Core::MenuPanels>();
    Platform::GameObject& buyGems = Create("BuyGemsPanel");
    Platform::Canvas* canvas = nullptr;
    SkinPanel* panel = nullptr;

    SkinsGame() : BoardsGame(BoardsTest::ServerSetup{}) {
        rewarded.service = &adService;
        // Set by hand so that the advertisements count as ready without a real service starting.
        // The test of the missing service turns it off again.
        ads.initialized = true;
        buyGems.SetActive(false);
        menu.buyGemsPanelMainMenu = &buyGems;
        QuorvexAstronaut::Scene::BuildSkinRig(scene, skins, astronaut);
        skins.rightLegSkinSpriteRenderer = &leg;
        Frames(1);
    }

    /// Signs in and waits for the catalogue the login brings.
    void SignInWithCatalogue() {
        SignIn();
        // The login event is raised by hand after the sign-in. The catalogue it brings arrives
        // some frames later, so the wait is for the list to fill, and the server's log is printed
        // if it stays empty.
        QuorvexAstronaut::NS_Events::NetworkEvents::RaiseOnUserLoggedInBack();
        ASSERT_TRUE(FramesUntil([&] { return !skins.allSkinsFromBack.empty(); })) << ServerLog();
    }

    /// The skins screen, built after the catalogue as the menu's CREW page is.
    void OpenPanel() {
        canvas = &Platform::UiBuilder::MakeCanvas(scene, "MenuCanvas", 0);
        panel = &QuorvexAstronaut::Scene::BuildSkinsPanel(scene, Platform::UiBuilder{}, canvas->rect());
        panel->menuPanels = &menu;
        panel->menuGprahicRaycaster = canvas;
        Frames(1);
        // The panel has one item for each skin in catalogue order, which is why the same index,
        // such as kNebula, picks both the skin and its item in the tests.
        ASSERT_EQ(panel->scrollItems.size(), skins.skinsInfo.size());
    }

    /// Gems on the server's balance, and the same on the client, as a points sync leaves them.
    void GiveGems(int gems) {
        QuorvexAstronaut::NS_Core::NS_BackEnd::BackStorePointsInfo info;
        QuorvexAstronaut::NS_Core::NS_BackEnd::StorePointsPost post;
        post.honorPoints = gems;
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.MakeRequest(BackController::Url("/api/v1/points/store"), &post,
                                           QuorvexAstronaut::NS_Core::NS_BackEnd::RequestMethods::post, info,
                                           true, outcome.Error(), outcome.Success()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << info.responseJson << ServerLog();
        // The client keeps its own sum, which the request above is not relied on to change.
        // Setting it here keeps both sides equal, so a purchase is judged on the same balance by
        // the game and by the server.
        game.gemsSum = gems;
    }

    /// The server's word on skin `index`: unlocked for this player.
    bool UnlockedOnServer(int index) {
        // The list is emptied first so that the wait below cannot be satisfied by the catalogue
        // from the login. This refetch replaces the client's copy, so the tests call it after
        // their checks of the client's state.
        skins.allSkinsFromBack.clear();
        skins.GetAllSkinsFromBackInternal();
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        // If no list arrives the failure is recorded, and the check for an empty list below keeps
        // the index from being used.
        EXPECT_TRUE(FramesUntil([&] { return !skins.allSkinsFromBack.empty(); })) << ServerLog();
        return !skins.allSkinsFromBack.empty() &&
               skins.allSkinsFromBack[static_cast<std::size_t>(index)].hasBeenUnlocked;
    }

    // Builds the sprite's name from skin and look. The classic suit has no skin part: "classic"
    // with "fall" gives astronaut_fall, while "nebula" with "thrust" gives
    // astronaut_nebula_thrust.
    const Platform::Sprite& SkinSprite(const std::string& skin, const std::string& look) {
        return sprites.Get(skin == "classic" ? "astronaut_" + look : "astronaut_" + skin + "_" + look);
    }
};

TEST(SkinController, CatalogueFetchedAtLoginNamesEverySkinTheRigCanWear) {
    SkinsGame g;
    g.SignInWithCatalogue();
    const std::vector<std::string> names = {"Classic",   "Nebula",      "Stardust",  "Solar flare",
                                            "Cosmonaut", "Void walker", "Santa suit"};
    ASSERT_EQ(g.skins.skinsInfo.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(g.skins.skinsInfo[i].name, names[i]);
        // The server's ids start at 1 and the positions at 0, so Nebula at position 1 has id 2.
        EXPECT_EQ(g.skins.skinsInfo[i].skinIdBack, static_cast<int>(i) + 1);
        // Every skin of the server has a picture for every look of the rig.
        for (const auto& category : g.skins.categories) {
            // The rig's labels are indexed by catalogue position, so a skin added to the catalogue
            // needs its label at the same place in every category and a matching idle sprite.
            EXPECT_NE(g.sprites.Find(category.categories[i] == "classic"
                                         ? "astronaut_idle"
                                         : "astronaut_" + category.categories[i] + "_idle"),
                      nullptr);
        }
    }
    EXPECT_TRUE(g.skins.skinsInfo[kClassic].isUnlocked);
    EXPECT_FALSE(g.skins.skinsInfo[kNebula].isUnlocked);
    EXPECT_EQ(g.skins.skinsInfo[kNebula].gemPrice, 150);
    EXPECT_TRUE(g.skins.skinsInfo[kStardust].isPromo);
    EXPECT_TRUE(g.skins.skinsInfo[6].isHidden);
}

TEST(SkinPanel, BuysWithExactlyThePriceAndPromptsForGemsOneShort) {
    struct Case {
        const char* name;
        int gemsShort;
        bool unlocked;
    };
    for (const Case c : {Case{"exactly the price", 0, true}, Case{"one gem too few", 1, false}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        g.SignInWithCatalogue();
        // Nebula costs 150. The first case gives 150 gems and ends with 0; the second gives 149,
        // is refused, and keeps all 149.
        g.GiveGems(150 - c.gemsShort);
        g.OpenPanel();
        // A click on a locked skin shows its details without equipping it, so the purchase is a
        // separate step through the unlock button.
        g.panel->scrollItems[kNebula]->OnClickItem();
        EXPECT_EQ(g.panel->title->text(), "Nebula");
        EXPECT_EQ(g.panel->unlockButtonText->text(), "Unlock");
        EXPECT_EQ(g.panel->priceText->text(), "150");
        // Shown, not worn: the equipped marker stays on the classic suit.
        EXPECT_EQ(g.skins.selectedSkinID, kClassic);
        EXPECT_TRUE(g.panel->scrollItems[kClassic]->backgroundGOB->activeSelf());
        EXPECT_FALSE(g.panel->scrollItems[kNebula]->backgroundGOB->activeSelf());

        g.panel->unlockButton->Press();
        // The condition is true from the start, so the call is made for the frames it runs: the
        // checks below need the purchase's answer to have been handled.
        ASSERT_TRUE(g.FramesUntil([] { return true; }));
        EXPECT_EQ(g.buyGems.activeSelf(), !c.unlocked);
        EXPECT_EQ(g.skins.skinsInfo[kNebula].isUnlocked, c.unlocked);
        EXPECT_EQ(static_cast<int>(g.game.gemsSum), c.unlocked ? 0 : 149);
        EXPECT_EQ(g.skins.selectedSkinID, c.unlocked ? kNebula : kClassic);
        EXPECT_EQ(g.panel->unlockButtonGob->activeSelf(), !c.unlocked);
        EXPECT_TRUE(g.canvas->raycasterEnabled);
        // The client's flag alone would not prove the purchase, so the server is asked as well. It
        // stays last because it fetches the catalogue anew.
        EXPECT_EQ(g.UnlockedOnServer(kNebula), c.unlocked);
    }
}

TEST(SkinPanel, PromotionalSkinUnlocksOnlyForAnAdvertisementWatchedToTheEnd) {
    struct Case {
        const char* name;
        ShowCompletionState end;
        bool unlocked;
    };
    for (const Case c : {Case{"watched to the end", ShowCompletionState::COMPLETED, true},
                         Case{"closed early", ShowCompletionState::SKIPPED, false}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        g.SignInWithCatalogue();
        g.OpenPanel();
        g.panel->scrollItems[kStardust]->OnClickItem();
        EXPECT_EQ(g.panel->unlockButtonText->text(), "Watch Ad");
        // The promotional skin is paid for with an advertisement, so the gem picture on the button
        // is hidden.
        EXPECT_FALSE(g.panel->unlockButtonGemImage->gameObject().activeSelf());

        g.panel->unlockButton->Press();
        ASSERT_TRUE(g.adService.IsShowing());
        // The pending reward ties the finished advertisement to the skin. It must be back at None
        // afterwards in both cases, also when the advertisement was closed early and nothing was
        // earned.
        EXPECT_EQ(g.rewarded.currentReward, RewardType::PromoSkin);
        // The menu takes no presses while the advertisement plays.
        EXPECT_FALSE(g.canvas->raycasterEnabled);
        // Ends the advertisement with the case's outcome. COMPLETED leads to the unlock, on the
        // client and on the server, and to the skin being worn; SKIPPED leaves the classic suit
        // on, but still gives the menu its presses back.
        g.adService.Finish(c.end);
        ASSERT_TRUE(g.FramesUntil([] { return true; }));
        EXPECT_EQ(g.rewarded.currentReward, RewardType::None);
        EXPECT_TRUE(g.canvas->raycasterEnabled);
        EXPECT_EQ(g.skins.skinsInfo[kStardust].isUnlocked, c.unlocked);
        EXPECT_EQ(g.skins.selectedSkinID, c.unlocked ? kStardust : kClassic);
        EXPECT_EQ(g.UnlockedOnServer(kStardust), c.unlocked);
    }
}

TEST(SkinPanel, PromotionalSkinWithoutTheAdvertisementServiceShowsNothing) {
    SkinsGame g;
    g.SignInWithCatalogue();
    // Turned off after the sign-in, so that the missing advertisements are the one thing that
    // differs from the promotional test above.
    g.ads.initialized = false;
    g.OpenPanel();
    g.panel->scrollItems[kStardust]->OnClickItem();
    g.panel->unlockButton->Press();
    EXPECT_EQ(g.adService.shown, 0);
    // With no advertisement there is no end to wait for, so a menu blocked by this press would
    // stay blocked.
    EXPECT_TRUE(g.canvas->raycasterEnabled);
}

TEST(SkinController, EquippedSkinDressesTheAstronautInEveryLook) {
    SkinsGame g;
    g.SignInWithCatalogue();
    g.GiveGems(150);
    g.OpenPanel();
    g.panel->scrollItems[kNebula]->OnClickItem();
    g.panel->unlockButton->Press();
    ASSERT_TRUE(g.FramesUntil([] { return true; }));
    ASSERT_EQ(g.skins.selectedSkinID, kNebula);
    struct Case {
        const char* state;
        const char* look;
    };
    // Six animator states share four looks: the two calm states use idle, Jump and Ascending use
    // thrust, and Descending and Dead have a look each.
    for (const Case c : {Case{"Idle Standing", "idle"}, Case{"Floating", "idle"}, Case{"Jump", "thrust"},
                         Case{"Ascending", "thrust"}, Case{"Descending", "fall"}, Case{"Dead", "dead"}}) {
        SCOPED_TRACE(c.state);
        g.animator.Play(c.state);
        // The sprite is settled during a frame, so one has to run after each change of state
        // before the body is checked.
        g.Frames(1);
        // Compares addresses: the library hands out a reference to its own sprite, so the same
        // name gives the same object.
        EXPECT_EQ(g.body.sprite, &g.SkinSprite("nebula", c.look));
    }
    // Back to the classic suit: every look is the plain astronaut again.
    g.panel->scrollItems[kClassic]->OnClickItem();
    g.animator.Play("Descending");
    g.Frames(1);
    EXPECT_EQ(g.body.sprite, &g.SkinSprite("classic", "fall"));
}

TEST(SkinController, SavedSelectionOfASkinThatCannotBeWornFallsBackToTheFirst) {
    struct Case {
        const char* name;
        int selected;
        bool unlocked;
        bool hidden;
        int worn;
    };
    // Nebula at index 1 is worn when it is unlocked and not hidden. Locked, hidden, 9 in a list of
    // two, and -1 all fall back to index 0, the classic suit, which is unlocked.
    for (const Case c : {Case{"unlocked and shown", 1, true, false, 1}, Case{"locked", 1, false, false, 0},
                         Case{"hidden", 1, true, true, 0}, Case{"beyond the list", 9, true, false, 0},
                         Case{"negative", -1, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        // The list is filled by hand, without a sign-in, so that each case controls the unlocked
        // and hidden flags. It must be in place before ConfigSkinAtStart, which checks the saved
        // selection against it.
        g.skins.skinsInfo = {SkinInfo(0, 1, true, 0, "Classic", "", false),
                             SkinInfo(0, 2, c.unlocked, 150, "Nebula", "", c.hidden)};
        g.skins.selectedSkinID = c.selected;
        g.skins.ConfigSkinAtStart();
        g.Frames(1);
        EXPECT_EQ(g.skins.selectedSkinID, c.worn);
        EXPECT_EQ(g.body.sprite, &g.SkinSprite(c.worn == 1 ? "nebula" : "classic", "idle"));
    }
}

TEST(SkinController, RightLegGoesBehindOnlyForASantaSkin) {
    struct Case {
        const char* name;
        int order;
    };
    // The name is searched for "santa" in any letter case and at any place, so "the sAnTa of
    // space" matches and gives order 22. "Sant a" is broken by a space, does not match, and leaves
    // the leg at 35.
    for (const Case c : {Case{"Santa suit", 22}, Case{"SANTA", 22}, Case{"the sAnTa of space", 22},
                         Case{"Nebula", 35}, Case{"Sant a", 35}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        g.skins.skinsInfo = {SkinInfo(0, 1, true, 0, c.name, "", false)};
        g.skins.selectedSkinID = 0;
        g.skins.SelectSkin();
        EXPECT_EQ(g.leg.sortingOrder, c.order);
    }
}

TEST(SkinController, CatalogueIsCutToTheRigAndToTheBackendsCount) {
    struct Case {
        const char* name;
        int saved;
        int received;
        std::size_t kept;
    };
    // The rig wears seven skins.
    for (const Case c : {Case{"more than the rig has pictures", 0, 9, 7}, Case{"fewer than saved", 5, 3, 3},
                         Case{"none", 4, 0, 4}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        for (int i = 0; i < c.saved; ++i) {
            // Saved skins are locked and have ids from 100 up, so they cannot be mistaken for
            // received ones, which are unlocked and numbered from 1. The checks on the last entry
            // rely on this.
            g.skins.skinsInfo.emplace_back(0, 100 + i, false, 1, "saved", "", false);
        }
        std::string text = "[";
        for (int i = 0; i < c.received; ++i) {
            text +=
                (i > 0 ? "," : "") + std::string(R"({"skinId":)") + std::to_string(i + 1) +
                R"(,"name":"n","description":"d","price":5,"isPromo":false,"hasBeenUnlocked":true,"isHidden":false})";
        }
        text += "]";
        EXPECT_EQ(g.skins.TakeCatalogue(text), c.received > 0);
        ASSERT_EQ(g.skins.skinsInfo.size(), c.kept);
        if (c.received > 0) {
            // Ids are received in order from 1, so the last one kept equals the number kept: 7
            // when nine arrive, 3 when three do.
            EXPECT_EQ(g.skins.skinsInfo.back().skinIdBack, static_cast<int>(c.kept));
            EXPECT_TRUE(g.skins.skinsInfo.back().isUnlocked);
        }
    }
}

} // namespace

namespace {

TEST(SkinSelect, ArrowsWrapAtBothEndsAndSelectWearsTheSkinShown) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> arrows;
        int shown;
    };
    // Three skins: 0, 1, 2.
    for (const Case& c :
         {Case{"forward", 0, {1}, 1}, Case{"past the last", 2, {1}, 0}, Case{"below the first", 0, {0}, 2},
          Case{"any non-zero is forward", 1, {7}, 2}, Case{"back and forth", 1, {0, 0, 1}, 0}}) {
        SCOPED_TRACE(c.name);
        SkinsGame g;
        g.skins.skinsInfo = {SkinInfo(0, 1, true, 0, "Classic", "", false),
                             SkinInfo(0, 2, false, 150, "Nebula", "", false),
                             SkinInfo(0, 3, false, 0, "Stardust", "", false)};
        // Has to be set before the component is added, since the chooser takes its starting
        // position from the selection at that moment.
        g.skins.selectedSkinID = c.start;
        auto& select = g.Create("SkinSelect").AddComponent<QuorvexAstronaut::NS_Core::SkinSelect>();
        EXPECT_EQ(select.pointer, c.start);
        for (int arrow : c.arrows) {
            select.OnClickArrow(arrow);
        }
        EXPECT_EQ(select.pointer, c.shown);
        // This chooser wears locked skins too.
        select.OnClickSelect();
        g.Frames(1);
        EXPECT_EQ(g.skins.selectedSkinID, c.shown);
        EXPECT_EQ(g.body.sprite, &g.SkinSprite(QuorvexAstronaut::Scene::kSkinLabels[c.shown], "idle"));
    }
}

} // namespace

namespace {

TEST(SkinPanel, DescriptionStaysClearOfTheUnlockButtonAndTakesItsRoomWhenUnlocked) {
    SkinsGame g;
    g.skins.skinsInfo = {SkinInfo(0, 1, true, 0, "Classic", "The white suit of the first flight", false),
                         SkinInfo(0, 2, false, 150, "Nebula", "Purple haze from a distant cloud", false)};
    g.OpenPanel();
    const Platform::RectTransform& description = *g.panel->descriptionRect;
    const auto& button = *g.panel->unlockButtonGob->GetComponent<Platform::RectTransform>();

    // The locked skin is shown first because its description's height is the base that the
    // unlocked one is measured against.
    g.panel->scrollItems[1]->OnClickItem();
    ASSERT_TRUE(g.panel->unlockButtonGob->activeSelf());
    const float locked = description.anchoredPosition().y;
    // Both sit on the info area's bottom edge: the text starts above the button's top.
    EXPECT_GE(locked, button.anchoredPosition().y + button.sizeDelta().y);

    g.panel->scrollItems[0]->OnClickItem();
    EXPECT_FALSE(g.panel->unlockButtonGob->activeSelf());
    EXPECT_FLOAT_EQ(description.anchoredPosition().y, locked + SkinPanel::kDescriptionShift);
}

} // namespace

namespace {

TEST(SkinPanel, UnlockWithTheServerGoneGivesUpAndLeavesTheControlsUsable) {
    SkinsGame g;
    Platform::Log::OpenFile(g.data.folder.File("game.log"));
    Platform::Log::SetEnabled(true);
    g.SignInWithCatalogue();
    g.GiveGems(150);
    g.OpenPanel();
    // Killed and then waited for, so that the process is gone before the button is pressed and the
    // unlock request can get no answer. The catalogue and the gems had to be fetched before this.
    g.server.Signal(SIGKILL);
    g.server.Wait();

    g.panel->scrollItems[kNebula]->OnClickItem();
    g.panel->unlockButton->Press();
    // The recoveries leave frames with nothing on its way, so this waits for the giving up itself.
    const auto gameLog = [&] { return Platform::ReadTextFile(g.data.folder.File("game.log")).value_or(""); };
    ASSERT_TRUE(g.FramesUntil([&] { return gameLog().find("error unlocking skin") != std::string::npos; }))
        << gameLog();
    // Runs on after the first message, so that a second giving up would also reach the log and be
    // counted below.
    g.Frames(30);
    Platform::Log::CloseFile();
    const std::string log = gameLog();

    EXPECT_FALSE(g.skins.skinsInfo[kNebula].isUnlocked);
    EXPECT_EQ(static_cast<int>(g.game.gemsSum), 150);
    EXPECT_EQ(g.skins.selectedSkinID, kClassic);
    EXPECT_TRUE(g.canvas->raycasterEnabled);
    EXPECT_TRUE(g.panel->unlockButton->interactable());
    // The counter is back at zero, so a later press starts with its full number of tries.
    EXPECT_EQ(g.panel->skinBackErrorCounter, 0);
    // Given up once, after the first try and three recoveries.
    std::size_t givenUp = 0;
    // Each search starts one character after the last match, so every occurrence is counted and
    // the loop ends when none is left.
    for (std::size_t at = log.find("error unlocking skin"); at != std::string::npos;
         at = log.find("error unlocking skin", at + 1)) {
        ++givenUp;
    }
    EXPECT_EQ(givenUp, 1u) << log;
}

} // namespace
