// The achievements tab as the game builds it: its cards and what they show, the hidden
// achievements, the claim guard and the pop-up, and claims against the real astronaut-server.

#include "backend/BackController.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementItem.h"
#include "meta/AchievementNames.h"
#include "meta/AchievementPanel.h"
#include "meta/AchievementPopUp.h"
#include "platform/input/InputService.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/services/GamesService.h"
#include "platform/services/desktop/LocalGamesService.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AchievementsScreen.h"
#include "support/CallOutcome.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::AchievementInfo;
using NS_Core::AchievementItem;
using NS_Core::AchievementPanel;
using NS_Core::AchievementPopUp;
using NS_Core::NS_Singleton::AchievementController;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::StoreAuthentication;
using NS_Core::NS_Singleton::UI_AudioController;

namespace {

/// Every interface sound asked for, by the pool's field.
class SoundLog final : public UI_AudioController {
public:
    // Nothing is played. The pointer is kept as it came, in call order, so a pool field that was
    // left null when its sound was asked for is logged as null too.
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    // `clip` is a pointer to a member of the audio pool, and the logged pointers are compared with
    // what that field holds now. The count is right only while each field points at a template of
    // its own: two fields sharing an address, or both null, would be counted as one sound.
    int Count(Clip clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), guiAudioPool.*clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

/// The part of the game scene the achievements tab needs: the run controller (the gem balance),
/// the achievements, the interface sounds, and the tab built into a stretched area of a menu
/// canvas. The tab is built switched off, as the menu's tabs are, and opened with `Open`.
struct MenuWorld : TestSupport::TestWorld {
    // Members are built in the order they are declared, and `screen` at the end calls `Build`,
    // which uses the sounds, the templates and the tab. A member that `Build` needs must therefore
    // stay above `screen`.
    GameController& game = Create("GameController").AddComponent<GameController>();
    AchievementController& achievements =
        Create("AchievementController").AddComponent<AchievementController>();
    SoundLog& sounds = Create("UI_AudioController").AddComponent<SoundLog>();
    // The builders are empty because `SoundLog` compares addresses and creates nothing. The three
    // entries have to stay in place for the world's life, as the audio pool points straight at
    // them.
    Platform::ObjectTemplate soundTemplates[3] = {
        Platform::ObjectTemplate("claim", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("fx", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("no", [](Platform::GameObject&) {})};
    // Must be declared before `screen`: `Build` assigns it while `screen` is being initialised,
    // and a later declaration would set it back to null afterwards.
    Platform::GameObject* tab = nullptr;
    Scene::AchievementsScreen screen = Build();

    // Runs inside the initialiser of `screen`, before any test code, so the sounds and the sprite
    // folder are in place before the panel is built.
    Scene::AchievementsScreen Build() {
        sounds.guiAudioPool.claimAchievement = &soundTemplates[0];
        sounds.guiAudioPool.achievementVisualFx = &soundTemplates[1];
        sounds.guiAudioPool.cantBuy = &soundTemplates[2];
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "AchievementsTab");
        Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {0, -90},
                                   Platform::Vector2{-80, -220});
        tab = &area.gameObject();
        // Switched off before the panel is built beneath it, so a test can still change the
        // achievement records before the first `Open` puts them on the cards.
        tab->SetActive(false);
        return Scene::BuildAchievementsPanel(scene, Platform::UiBuilder{}, area, 40);
    }
    AchievementPanel& panel() { return screen.panel; }
    AchievementPopUp& popUp() { return *screen.popUp.GetComponent<AchievementPopUp>(); }
    // The index is not checked, and the reference points into the controller's list: clearing or
    // replacing that list ends it, so take the record again afterwards.
    AchievementInfo& Record(int index) {
        return achievements.achievementInfo[static_cast<std::size_t>(index)];
    }
    // `at` throws when the panel has no card at that position, for example when it was opened with
    // an empty achievement list and built nothing.
    AchievementItem& Card(int index) { return *panel().Items().at(static_cast<std::size_t>(index)); }
    // Two frames are run so that what showing the tab sets going has happened before the test
    // looks at the cards.
    void Open() {
        tab->SetActive(true);
        Frames(2);
    }
    void Close() {
        tab->SetActive(false);
        Frames(1);
    }
    /// Frames for `seconds` of real time (headless, one frame is 1/60 s of it).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    // Reads the card's own switch and not its state in the hierarchy, so a closed tab does not
    // make a card count as unlisted.
    bool Listed(int index) { return Card(index).gameObject().activeSelf(); }
};

/// Every achievement at its first level, out of reach.
void Untouched(MenuWorld& world) {
    // Gives each record 0 of 10 at level 1 of 5. A test then needs a single change to reach a
    // level: a count of 10 is 10/10. Clearing `isHidden` keeps each card listed unless the test
    // hides it again.
    for (AchievementInfo& a : world.achievements.achievementInfo) {
        a.currentLevel = 1;
        a.maxLevels = 5;
        a.currentMaxCount = 10;
        a.currentCount = 0;
        a.isHidden = false;
        a.isDone = false;
        a.isClaimed = false;
    }
}

} // namespace

TEST(AchievementPanel, EveryAchievementGetsACardWithItsTexts) {
    MenuWorld world;
    world.Record(NS_Core::SpaceOps).title = "Space ops";
    world.Record(NS_Core::SpaceOps).description = "Destroy flying saucers";
    world.Record(NS_Core::SpaceOps).reward = 15;
    world.Record(NS_Core::SpaceOps).id = 44;
    world.Open();
    ASSERT_EQ(world.panel().Items().size(), world.achievements.achievementInfo.size());
    // A card's `arrayId` is its place in the list, which is what lets `Card(index)` and
    // `Record(index)` speak of the same achievement throughout these tests.
    for (std::size_t i = 0; i < world.panel().Items().size(); ++i) {
        EXPECT_EQ(world.panel().Items()[i]->arrayId, static_cast<int>(i));
    }
    AchievementItem& ops = world.Card(NS_Core::SpaceOps);
    // The title is shown in capitals whatever case the record has, while the description keeps its
    // own.
    EXPECT_EQ(ops.titleText->text(), "SPACE OPS");
    EXPECT_EQ(ops.descriptionText->text(), "Destroy flying saucers");
    EXPECT_EQ(ops.rewardText->text(), "15");
    EXPECT_EQ(ops.achievementId, 44);
    EXPECT_FALSE(ops.isFirstUpdate);
    // The panel clears this flag once the list has been built; it stays set when there was nothing
    // to build from.
    EXPECT_FALSE(world.panel().fistScrollRectConfig);
    EXPECT_FALSE(world.screen.popUp.activeSelf());
}

TEST(AchievementItem, TheCardShowsTheCountTheClaimAndTheFinishedLook) {
    struct Case {
        const char* why;
        int count;
        int target;
        int level;
        bool claimed;
        bool done;
        // The bar stops at 1 and the excess goes to `overflow`. 7 of 10 gives a bar of 0.7 and no
        // overflow; 15 of 10 is 1.5, so the bar is 1 and the overflow 0.5. Past the last level,
        // here 6 of 5, the bar is full and the overflow 0 even at 3 of 60.
        float bar;
        float overflow;
        std::optional<bool> claimable; // unset: the row is about the bar alone
        const char* label;
        bool finished;
    };
    // The two `DONE` rows reach the finished look by different ways: one through `isDone`, the
    // other through level 5 of 5 with `isClaimed` set and `isDone` still false.
    const Case cases[] = {
        {"0 of 0: not a number, an empty bar", 0, 0, 1, false, false, 0, 0, std::nullopt, "CLAIM", false},
        {"below the target", 7, 10, 1, false, false, 0.7f, 0, false, "CLAIM", false},
        {"past the target", 15, 10, 1, false, false, 1, 0.5f, true, "CLAIM", false},
        {"reached, already claimed", 10, 10, 2, true, false, 1, 0, false, "CLAIM", false},
        {"every level claimed", 50, 50, 5, false, true, 1, 0, false, "DONE", true},
        {"last level claimed", 50, 50, 5, true, false, 1, 0, false, "DONE", true},
        {"past the last level", 3, 60, 6, false, false, 1, 0, false, "CLAIM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh world for each row, since the card takes its look from the record when the tab
        // is shown and nothing may carry over from the row before.
        MenuWorld world;
        Untouched(world);
        AchievementInfo& a = world.Record(NS_Core::AntiAir);
        a.currentCount = c.count;
        a.currentMaxCount = c.target;
        a.currentLevel = c.level;
        a.isClaimed = c.claimed;
        a.isDone = c.done;
        world.Open();
        AchievementItem& card = world.Card(NS_Core::AntiAir);
        EXPECT_FLOAT_EQ(card.slider->value(), c.bar);
        EXPECT_FLOAT_EQ(card.ProgressValueNormalized(), c.overflow);
        EXPECT_EQ(card.percentText->text(), std::to_string(c.count) + "/" + std::to_string(c.target));
        if (c.claimable) {
            EXPECT_EQ(card.claimButtonBtn->IsInteractable(), *c.claimable);
            EXPECT_EQ(card.notification->activeSelf(), *c.claimable);
        }
        // A finished card is left out because its text follows the finished look, checked below,
        // and its reward area is switched off.
        if (c.claimable && !c.finished) {
            // Half opacity marks a claim that cannot be pressed; the label, the gem and the reward
            // figure have to fade together.
            EXPECT_FLOAT_EQ(card.buttonText->color.a, *c.claimable ? 1.0f : 0.5f);
            EXPECT_FLOAT_EQ(card.gemIcon->color.a, *c.claimable ? 1.0f : 0.5f);
            EXPECT_FLOAT_EQ(card.rewardText->color.a, *c.claimable ? 1.0f : 0.5f);
        }
        EXPECT_EQ(card.buttonText->text(), c.label);
        EXPECT_EQ(card.rewardArea->activeSelf(), !c.finished);
        const float part = c.finished ? 0.4f : 1.0f;
        EXPECT_FLOAT_EQ(card.titleText->color.a, part);
        EXPECT_FLOAT_EQ(card.descriptionText->color.a, part);
        EXPECT_FLOAT_EQ(card.sliderImage->color.a, part);
        EXPECT_FLOAT_EQ(card.loadingBG->color.a, part);
        EXPECT_FLOAT_EQ(card.cupFrame->color.a, part);
        // Worked out from the counts alone, not from the bar. 0 of 0 counts as reached and shows
        // the won cup, while 3 of 60 past the last level shows the outline although its bar is
        // full.
        const bool reached = c.count >= c.target;
        // The finished look wins over the reached one: 50 of 50 with each level claimed gives 0.2,
        // where a reached but unfinished card gives 1 and one on its way 0.3.
        EXPECT_FLOAT_EQ(card.cup->color.a, c.finished ? 0.2f : reached ? 1.0f : 0.3f);
        // No backend: the card's own cup, won or not yet.
        EXPECT_EQ(card.cup->sprite, reached ? world.panel().cupFullSprite : world.panel().cupOutlineSprite);
        EXPECT_EQ(card.IconUrl(), "");
    }
}

TEST(AchievementItem, ALevelIsRaisedOnlyAWholeTargetPastItAndBeforeTheLastTwo) {
    struct Case {
        int count;
        int target;
        int level;
        int raisedTo;
    };
    // The overflow is count / target - 1 and has to be at least 1. 20 of 10 gives 1 and raises the
    // level, 19 of 10 gives 0.9 and does not. With five levels the level must also be below 4, so
    // 30 of 10 at level 3 goes to 4 and 20 of 10 at level 4 stays.
    const Case cases[] = {
        {20, 10, 1, 2},                 // a whole target past: up one
        {19, 10, 1, 1},                 // not quite
        {30, 10, 3, 4}, {20, 10, 4, 4}, // level 4 of 5 is not below 5 - 1
        {40, 10, 6, 6},                 // past the last level there is no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.target << " at level " << c.level);
        MenuWorld world;
        Untouched(world);
        AchievementInfo& a = world.Record(NS_Core::RocketFuel);
        a.currentCount = c.count;
        a.currentMaxCount = c.target;
        a.currentLevel = c.level;
        world.Open();
        // Called directly after the showing, so the row tests the raising rule itself; the new
        // level is written into the record that `a` refers to.
        world.Card(NS_Core::RocketFuel).UpdateCurrentAchievementLevel();
        EXPECT_EQ(a.currentLevel, c.raisedTo);
    }
}

TEST(AchievementItem, AFinishedAchievementIsReportedUnlockedToTheGamesService) {
    PlatformTest::TempFolder folder;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The headless services go in first, and the games service is then replaced by one that writes
    // its achievements to a file in the test's folder.
    Platform::InstallHeadlessServices(true);
    auto service = std::make_unique<Platform::LocalGamesService>(folder.Path(), "");
    // The plain pointer is taken before the `unique_ptr` is moved away, because the test needs the
    // service later to ask where its file is. It may be used only while that service is installed.
    Platform::LocalGamesService* games = service.get();
    Platform::GamesService::SetService(std::move(service));
    Platform::GamesService::Authenticate([](bool) {});
    {
        // The inner scope ends the world before the service is taken away below, so no component
        // of the world outlives the service it reports to.
        MenuWorld world;
        Untouched(world);
        world.Record(NS_Core::Ko).isDone = true;
        world.Record(NS_Core::Ko).currentCount = 10;
        world.Record(NS_Core::Mayday).currentCount = 10; // reached, not finished: not reported
        world.Open();
        const std::optional<Platform::JsonValue> file = Platform::LoadJsonFile(games->AchievementsFile());
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->IsObject());
        const Platform::JsonValue* ko = file->Find(world.Record(NS_Core::Ko).googlePlayString);
        ASSERT_NE(ko, nullptr);
        // The report is a percentage, so a finished achievement is stored as 100. The fallback of
        // -1 makes an entry that is not a number fail the check.
        EXPECT_EQ(ko->AsDouble(-1), 100);
        // Exactly one entry proves that `Mayday`, at 10 of 10 but not done, was left out: reaching
        // a level is not finishing the achievement.
        EXPECT_EQ(file->Size(), 1u);
    }
    Platform::GamesService::SetService(nullptr);
}

TEST(AchievementPanel, AHiddenAchievementIsListedOnceReached) {
    // The first showing and a later one follow different rules for a hidden card. At first it is
    // listed when the first level is reached or the achievement is done; shown again, being at a
    // later level is enough, even at 12 of 20.
    struct Case {
        const char* why;
        int count;
        int level;
        bool done;
        bool listedAtOnce;
        bool listedWhenShownAgain;
    };
    const Case cases[] = {
        {"first level reached", 10, 1, false, true, true},
        {"not reached", 3, 1, false, false, false},
        {"a later level reached", 20, 2, false, false, true},
        {"a later level on the way", 12, 2, false, false, true},
        {"every level claimed", 50, 5, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MenuWorld world;
        Untouched(world);
        AchievementInfo& a = world.Record(NS_Core::RightRound);
        a.isHidden = true;
        a.currentCount = c.count;
        a.currentLevel = c.level;
        // The target grows with the level, so the same rule covers each row: level 2 has a target
        // of 20, which makes 20 a reached level and 12 one on the way, and level 5 has 50.
        a.currentMaxCount = 10 * c.level;
        a.isDone = c.done;
        world.Open();
        EXPECT_EQ(world.Listed(NS_Core::RightRound), c.listedAtOnce);
        EXPECT_TRUE(world.Listed(NS_Core::Mayday)); // not hidden in this world
        // Closing and opening again gives the second showing, in which the cards already exist and
        // are refreshed rather than built.
        world.Close();
        world.Open();
        EXPECT_EQ(world.Listed(NS_Core::RightRound), c.listedWhenShownAgain);
    }
}

TEST(AchievementPanel, TheMenuBadgeShowsWhileAnyLevelWaitsToBeClaimed) {
    struct Case {
        const char* why;
        std::vector<int> claimable;
        std::vector<int> finished;
        bool badge;
    };
    const Case cases[] = {
        {"nothing to claim", {}, {}, false},
        {"one level to claim", {NS_Core::SpaceMiner}, {}, true},
        // A finished achievement later in the list must not put out the badge lit by an earlier one.
        {"one to claim before a finished one", {NS_Core::SpaceMiner}, {NS_Core::Jumpernaut}, true},
        {"only finished ones", {}, {NS_Core::Ko}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MenuWorld world;
        Untouched(world);
        // The badge is made by the test and handed to the panel, which switches its game object on
        // or off as the cards are refreshed.
        Platform::RectTransform& badge =
            Platform::UiBuilder::Element(*world.tab->GetComponent<Platform::RectTransform>(), "Badge");
        world.panel().achievementNotificationImage = &badge.gameObject().AddComponent<Platform::Image>();
        // The badge starts in the opposite of the expected state, so a panel that never touched it
        // would fail the row, whichever answer is expected.
        badge.gameObject().SetActive(!c.badge);
        for (int index : c.claimable) {
            world.Record(index).currentCount = 10;
        }
        // These records have `isDone` set, so they have nothing left to claim although 50 is well
        // past the target of 10 that `Untouched` gave them.
        for (int index : c.finished) {
            world.Record(index).currentCount = 50;
            world.Record(index).currentLevel = 5;
            world.Record(index).isDone = true;
        }
        world.Open();
        EXPECT_EQ(badge.gameObject().activeSelf(), c.badge);
        // Shown again, every card is refreshed once more, in the list's order.
        world.Close();
        world.Open();
        EXPECT_EQ(badge.gameObject().activeSelf(), c.badge);
    }
}

TEST(AchievementPanel, KeysReachTheClaimButtonsAndBringTheirCardIntoView) {
    MenuWorld world;
    Untouched(world);
    // Two reached levels far apart in the list: their claim buttons are the two stops that the
    // keys should find, with unreached cards between them.
    world.Record(NS_Core::SoItBegins).currentCount = 10;
    world.Record(NS_Core::Jumpernaut).currentCount = 10;
    world.Open();
    Platform::EventSystem& events = Platform::EventSystem::Of(world.engine);
    // With nothing selected yet, the first downward step picks a starting point: the topmost
    // button that can be pressed.
    events.Navigate(0, -1);
    world.Frames(1);
    EXPECT_EQ(events.selected(), world.Card(NS_Core::SoItBegins).claimButtonBtn);
    // A card is in view when its lower edge is not below the viewport's and its upper edge is not
    // above it. Corner 0 is the lower left and corner 1 the upper left; half a unit is allowed for
    // rounding.
    const auto inView = [&world](int index) {
        Platform::Vector2 card[4];
        Platform::Vector2 view[4];
        world.Card(index).gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(card);
        world.panel().scrollRect->viewport->GetWorldCorners(view);
        return card[0].y >= view[0].y - 0.5f && card[1].y <= view[1].y + 0.5f;
    };
    // Checked before the move, since otherwise the later check would pass without the list having
    // scrolled at all.
    ASSERT_FALSE(inView(NS_Core::Jumpernaut));
    // The claim buttons between are not clickable: the next stop is the last card's.
    events.Navigate(0, -1);
    world.Frames(2);
    EXPECT_EQ(events.selected(), world.Card(NS_Core::Jumpernaut).claimButtonBtn);
    EXPECT_TRUE(inView(NS_Core::Jumpernaut));
    // The way back up has to scroll too: the first card must return to view when its button is
    // selected again.
    events.Navigate(0, 1);
    world.Frames(2);
    EXPECT_EQ(events.selected(), world.Card(NS_Core::SoItBegins).claimButtonBtn);
    EXPECT_TRUE(inView(NS_Core::SoItBegins));
}

TEST(AchievementPanel, AListStillOnItsWayIsBuiltAtTheNextShowing) {
    MenuWorld world;
    // A first login empties the list before the backend's arrives.
    world.achievements.achievementInfo.clear();
    world.Open();
    EXPECT_TRUE(world.panel().Items().empty());
    // The flag is still set after a showing with no achievements, and that is what makes the next
    // showing try to build the list again.
    EXPECT_TRUE(world.panel().fistScrollRectConfig);
    world.achievements.achievementInfo = AchievementController::DefaultCatalogue();
    world.Close();
    world.Open();
    ASSERT_EQ(world.panel().Items().size(), world.achievements.achievementInfo.size());
    EXPECT_FALSE(world.panel().fistScrollRectConfig);
    EXPECT_EQ(world.Card(NS_Core::Ko).titleText->text(), "K.O.");
    // Built once: a later showing adds no second set.
    world.Close();
    world.Open();
    EXPECT_EQ(world.panel().Items().size(), world.achievements.achievementInfo.size());
    // The children of the content panel are counted as well as the panel's own list, so a second
    // set of card objects would be noticed even if `Items` did not hold it.
    EXPECT_EQ(static_cast<std::size_t>(world.panel().contentPanelRectTransform->transform().childCount()),
              world.achievements.achievementInfo.size());
}

TEST(AchievementPanel, AFingerClaimsWithTheButtonAndScrollsTheListByTheCards) {
    MenuWorld world;
    // Drawn at the reference size, so a reference pixel is a screen pixel.
    Platform::RenderWorld::Of(world.engine)
        .SetBackend(std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1920, 1080}));
    Untouched(world);
    world.Record(NS_Core::SpaceMiner).currentCount = 10;
    world.Open();
    Platform::InputService& input = world.engine.Service<Platform::InputService>();
    // The midpoint of two opposite corners, 0 and 2, is the centre of the rectangle. The touch is
    // aimed there in screen pixels, which works because of the reference-sized backend set above.
    const auto centre = [](const Platform::Component& widget) {
        Platform::Vector2 corners[4];
        widget.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    };
    // Press and release are given a frame each, so the interface sees the finger go down before it
    // sees it lift.
    const auto tap = [&](Platform::Vector2 at) {
        input.PressTouch(0, at);
        world.Frames(1);
        input.ReleaseTouch(0);
        world.Frames(1);
    };
    // The claim of a level not reached takes no press.
    tap(centre(*world.Card(NS_Core::SoItBegins).claimButtonBtn));
    EXPECT_TRUE(world.panel().canUseClaimButton);
    // A reached one does: the claim is accepted (and, with no backend here, refused).
    tap(centre(*world.Card(NS_Core::SpaceMiner).claimButtonBtn));
    // The cleared flag shows that the press got past the guard and that the guard is now closed.
    // The refusal sound counted next comes from the claim itself, which has no backend to go to.
    EXPECT_FALSE(world.panel().canUseClaimButton);
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 1);

    // A drag that starts on a card's progress bar moves the list: the bar takes no presses.
    Platform::RectTransform& content = *world.panel().contentPanelRectTransform;
    // Taken before the touch begins, so the check after the drag measures how far the list moved
    // and not where it happened to be.
    const float before = content.anchoredPosition().y;
    const Platform::Vector2 from = centre(*world.Card(NS_Core::RockNRoll).slider);
    input.PressTouch(0, from);
    world.Frames(1);
    // Ten steps of 30 pixels, one a frame, carry the finger 300 pixels upwards. The check asks for
    // more than 200 of them, which leaves room for the part of a drag that does not move the list.
    for (int step = 1; step <= 10; ++step) {
        input.MoveTouch(0, {from.x, from.y + 30.0f * static_cast<float>(step)});
        world.Frames(1);
    }
    input.ReleaseTouch(0);
    world.Frames(1);
    EXPECT_GT(content.anchoredPosition().y, before + 200);
    // Still one refusal: lifting the finger at the end of the drag did not set off another claim.
    EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 1);
}

TEST(AchievementPanel, ClaimsAreAcceptedAgainWhenTheTabIsShownAfterTheGuardsHalfSecond) {
    // With the frames of `Close` and `Open` included, 0.2 s comes to 1 + 12 + 2 = 15 frames, a
    // quarter of a second and inside the guard's half second. A whole second is well past it.
    struct Case {
        const char* why;
        double closedFor;
        bool acceptedAtOnce;
    };
    const Case cases[] = {{"closed past the half second", 1.0, true}, {"back within it", 0.2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MenuWorld world;
        Untouched(world);
        world.Record(NS_Core::Ko).currentCount = 10;
        world.Open();
        // No backend in this world: the claim is refused at once, the guard stays.
        world.Card(NS_Core::Ko).claimButtonBtn->Press();
        EXPECT_FALSE(world.panel().canUseClaimButton);
        EXPECT_EQ(world.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 1);
        // The tab closed inside the guard's half second ends its routine with it.
        world.Close();
        world.Seconds(c.closedFor);
        world.Open();
        // Closing the tab stopped the routine that would have lifted the guard, so the showing
        // itself has to settle it: at once if the time has run out, otherwise after a wait.
        EXPECT_EQ(world.panel().canUseClaimButton, c.acceptedAtOnce);
        // A full guard period is waited after the reopening, so the check holds whether the guard
        // goes on from where it was or starts afresh.
        world.Seconds(AchievementPanel::kClaimGuardSeconds);
        EXPECT_TRUE(world.panel().canUseClaimButton);
        EXPECT_TRUE(world.Card(NS_Core::Ko).claimButtonBtn->IsInteractable());
    }
}

namespace {

/// A server of this test on a SQLite file of its own folder, which also holds the game's data
/// folder and log; started before the engine and stopped after it.
struct WithServer {
    // Declared before `server`, because the server's database and log lie in this folder. Members
    // are destroyed in reverse order, so the server goes first and the folder after it.
    PlatformTest::TempFolder folder;
    TestSupport::ServerProcess server;

    // Port 0 lets the system choose a free port, so tests running side by side do not collide; the
    // real address is read later from `server.Url()`.
    WithServer()
        : server(ASTRONAUT_SERVER_EXECUTABLE,
                 {"--listen", "127.0.0.1:0", "--database", folder.File("server.sqlite").string(), "--threads",
                  "2"},
                 folder.File("server.log").string()) {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        Platform::DataFolder::Set(folder.Path());
        Platform::Log::OpenFile(folder.File("game.log"));
    }
    // Runs after the world has been destroyed, as this is an earlier base of `OnlineMenu`. The log
    // is closed here, before the folder that holds it is removed.
    ~WithServer() {
        Platform::Log::CloseFile();
        Platform::DataFolder::Reset();
    }
    std::string ServerLog() const {
        return Platform::ReadTextFile(folder.File("server.log")).value_or("(no server log)");
    }
    // An unreadable log comes back as empty text, so a search in it finds nothing and a length
    // taken from it is 0.
    std::string GameLog() const { return Platform::ReadTextFile(folder.File("game.log")).value_or(""); }
    // Waiting after the signal makes sure that the process has ended before the test goes on, so a
    // request sent afterwards cannot still be answered.
    void Stop() {
        server.Signal(SIGKILL);
        server.Wait();
    }
};

// A base class and not a member, because bases are built from left to right and before members:
// the services have to be installed before `MenuWorld` creates its components.
struct HeadlessServicesFirst {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
};

/// The achievements tab of a game signed in to the games service, its backend client pointed
/// at the server.
struct OnlineMenu : WithServer, HeadlessServicesFirst, MenuWorld {
    // These two are members of `OnlineMenu` and so are created after the tab, once the base world
    // is complete.
    StoreAuthentication& store = Create("StoreAuthentication").AddComponent<StoreAuthentication>();
    BackController& back = Create("BackController").AddComponent<BackController>();

    OnlineMenu() {
        // The address is static and shared by each world in the process, so it is cleared before
        // this server's is set, and again in the destructor so that a later plain `MenuWorld` has
        // no backend.
        BackController::BaseUrl.clear();
        EXPECT_NE(server.Port(), 0) << server.FirstLine() << ServerLog();
        EXPECT_TRUE(BackController::SetBaseUrl(server.Url()));
        // The run controller keeps the log off unless asked; these tests read it.
        Platform::Log::SetEnabled(true);
        // One frame lets the new components start before the sign-in is asked of them.
        Frames(1);
        store.SocialLogin({}, {});
    }
    ~OnlineMenu() {
        // Read here because the destructor's body runs before the bases are destroyed, while the
        // run controller still exists.
        Platform::Log::SetEnabled(game.logDataOnPhone);
        BackController::BaseUrl.clear();
    }

    /// Frames until `done()` holds with no request left in flight, for at most 20 s of real time.
    template <class Done> bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        // `done` is called again and again, and once more after the loop, so it must be free of
        // side effects. The deadline is in real time because the server is a real process, and
        // running frames faster does not make it answer sooner.
        while (!(done() && web.inFlight() == 0) && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
        }
        return done() && web.inFlight() == 0;
    }
    bool Settle() {
        // With nothing in flight this returns without running a frame. Work that would send its
        // request only in a later frame is not waited for; the tests run `Seconds` first for that.
        return FramesUntil([] { return true; });
    }
    int InFlight() { return Platform::WebClient::Of(engine).inFlight(); }
    /// Logs in; the first login brings the backend's list of achievements.
    void Login() {
        // A failed `ASSERT` in a helper like this one leaves the helper only. The failure is
        // recorded, but the calling test goes on with its next line.
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.LoginOrRegisterToBack(outcome.Success(), outcome.Error()));
        ASSERT_TRUE(FramesUntil([&] { return outcome.done(); }));
        ASSERT_EQ(outcome.successes, 1) << back.loginInfo.responseJson << ServerLog();
        ASSERT_TRUE(Settle());
        // Exactly one load: the list has arrived and was not fetched twice, so later changes to
        // the records are not overwritten by a second answer to this login.
        ASSERT_EQ(achievements.loginLoadCounter, 1);
    }
    /// The counts the backend holds, as if this game had sent them earlier.
    void StoreOnBack(std::initializer_list<std::pair<int, int>> counts) {
        // The counts are written into the local records and the whole list is then sent, so the
        // local game and the backend agree afterwards.
        for (const auto& [index, count] : counts) {
            Record(index).currentCount = count;
        }
        achievements.StoreAllAchievements({});
        ASSERT_TRUE(Settle());
    }
    /// The player's gem balance on the server, from a fresh profile.
    int Balance() {
        TestSupport::CallOutcome outcome;
        // `GetUserInfo` takes the error callback before the success one, the reverse of the login
        // call above. The call runs frames while it waits, so game time passes in each `Balance`.
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
        return back.loginInfo.loginResponse.user.honorPoints;
    }
    // The balance as the game counts it, kept apart from `Balance` so that the tests can check
    // that both were paid the same amount.
    int LocalGems() const { return static_cast<int>(game.gemsSum); }
    /// Opens the tab and waits for its level icons.
    void OpenAndSettle() {
        Open();
        ASSERT_TRUE(Settle());
    }
    bool Claimable(int index) { return Card(index).claimButtonBtn->IsInteractable(); }
    // Presses the button directly and runs no frame, so several claims can be made within the same
    // frame.
    void Claim(int index) { Card(index).claimButtonBtn->Press(); }
};

} // namespace

TEST(AchievementClaim, ALevelReachedOfflineIsClaimedAfterTheNextLoginAndPaidOnce) {
    // Not a TempFolder: the server's, made later in this test, would take the same name.
    const std::filesystem::path data =
        std::filesystem::path(testing::TempDir()) / ("achievements-offline-" + std::to_string(::getpid()));
    // A folder left by an earlier run could hold a save with progress in it, which would spoil the
    // count of ten.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    {
        // Offline: the tenth saucer reaches the first level; the count goes into the save file.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        Platform::DataFolder::Set(data);
        MenuWorld offline;
        auto& save =
            offline.Create("SaveDataController").AddComponent<NS_Core::NS_Singleton::SaveDataController>();
        offline.Frames(1);
        // Each call adds one to the count, so ten bring it from 0 to 10, the first level's target.
        for (int i = 0; i < 10; ++i) {
            offline.achievements.CheckAchievements(NS_Core::SpaceOps, true);
        }
        offline.Open();
        EXPECT_TRUE(offline.Card(NS_Core::SpaceOps).claimButtonBtn->IsInteractable());
        // The save has to be written while the data folder still points at `data`; the next line
        // ends that.
        save.SaveGame();
        Platform::DataFolder::Reset();
    }
    OnlineMenu menu;
    // Copied after `OnlineMenu` has set its own data folder and before the save controller is
    // created, so the controller finds the offline save when it loads.
    std::filesystem::copy(data, menu.folder.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(data);
    menu.Create("SaveDataController").AddComponent<NS_Core::NS_Singleton::SaveDataController>();
    menu.Frames(1);
    // The loaded progress waits in this separate list until the login, as the backend's own list
    // is about to replace the local one.
    ASSERT_EQ(menu.achievements.offlineModeAchievementsWithProgress.at(NS_Core::SpaceOps).currentCount, 10);
    menu.Login();
    const int before = menu.Balance();
    const int gemsBefore = menu.LocalGems();
    menu.OpenAndSettle();
    ASSERT_TRUE(menu.Claimable(NS_Core::SpaceOps)) << menu.ServerLog();
    // Read before the claim, because the refetch that follows moves the card to the next level,
    // whose reward may differ. The check below keeps the balance comparisons from passing with a
    // reward of 0.
    const int reward = menu.Card(NS_Core::SpaceOps).Reward();
    ASSERT_GT(reward, 0);

    menu.Claim(NS_Core::SpaceOps);
    ASSERT_TRUE(menu.Settle());
    EXPECT_TRUE(menu.screen.popUp.activeSelf());
    EXPECT_EQ(menu.popUp().achievementItem, &menu.Card(NS_Core::SpaceOps));
    EXPECT_EQ(menu.popUp().rewardText->text(), "+" + std::to_string(reward));
    EXPECT_EQ(menu.popUp().achievementName->text(), menu.Card(NS_Core::SpaceOps).titleText->text());
    EXPECT_EQ(menu.LocalGems(), gemsBefore + reward);
    EXPECT_EQ(menu.sounds.Count(&UI_AudioController::GuiAudioPool::claimAchievement), 1);
    EXPECT_EQ(menu.sounds.Count(&UI_AudioController::GuiAudioPool::achievementVisualFx), 1);
    EXPECT_NE(menu.GameLog().find("Achievement Claim Success: {\"status\":\"success\",\"reward\":" +
                                  std::to_string(reward) + "}"),
              std::string::npos);
    EXPECT_EQ(menu.Balance(), before + reward) << menu.ServerLog();

    // The claim sent again for the same level, as a stale retry would: the server pays nothing.
    menu.Card(NS_Core::SpaceOps).ClaimAchievementBack();
    ASSERT_TRUE(
        menu.FramesUntil([&] { return menu.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy) == 1; }));
    EXPECT_EQ(menu.Balance(), before + reward) << menu.ServerLog();
    EXPECT_EQ(menu.LocalGems(), gemsBefore + reward);

    // The pop-up's refetch brings the next level: on the way, nothing to claim.
    menu.Seconds(2.5);
    ASSERT_TRUE(menu.Settle());
    const AchievementInfo& ops = menu.Record(NS_Core::SpaceOps);
    EXPECT_EQ(ops.currentLevel, 2);
    EXPECT_EQ(ops.currentCount, 10);
    EXPECT_FALSE(menu.Claimable(NS_Core::SpaceOps));
    EXPECT_EQ(menu.Card(NS_Core::SpaceOps).percentText->text(), "10/" + std::to_string(ops.currentMaxCount));
}

TEST(AchievementClaim, AClaimRefusedForItsTokenIsRetriedAndPaidOnce) {
    OnlineMenu menu;
    menu.Login();
    menu.StoreOnBack({{NS_Core::AntiAir, 10}});
    const int before = menu.Balance();
    menu.OpenAndSettle();
    ASSERT_TRUE(menu.Claimable(NS_Core::AntiAir));
    // A token the backend never issued: the claim is refused and the recovery logs in again.
    menu.back.jwtAccess = "not-a-token";
    menu.back.loginInfo.loginResponse.access_token = "not-a-token";
    menu.back.backTokenInfo.refreshTokenResponse.access_token = "";
    menu.Claim(NS_Core::AntiAir);
    ASSERT_TRUE(menu.Settle());
    const int reward = menu.Card(NS_Core::AntiAir).Reward();
    EXPECT_TRUE(menu.screen.popUp.activeSelf());
    // The error count is back to 0 after the paid retry, so a later claim starts with its full
    // number of tries.
    EXPECT_EQ(menu.Card(NS_Core::AntiAir).backErrorCounter, 0);
    EXPECT_EQ(menu.sounds.Count(&UI_AudioController::GuiAudioPool::claimAchievement), 1);
    // The first refusal stays silent: the player hears the claim sound once and no refusal,
    // because the retry succeeded.
    EXPECT_EQ(menu.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 0);
    EXPECT_EQ(menu.Balance(), before + reward) << menu.ServerLog();
}

TEST(AchievementClaim, AClaimThatFailsFourTimesIsRefusedAndStaysClaimable) {
    OnlineMenu menu;
    menu.Login();
    menu.StoreOnBack({{NS_Core::NoMatch, 12}});
    menu.OpenAndSettle();
    const int gemsBefore = menu.LocalGems();
    ASSERT_TRUE(menu.Claimable(NS_Core::NoMatch));
    // Stopped after the icons have loaded and the card is claimable, so the requests that fail are
    // those of the claim.
    menu.Stop();
    // The log already holds lines from the login. Remembering its length lets the counts below
    // look at what the claim added.
    const std::size_t logBefore = menu.GameLog().size();
    menu.Claim(NS_Core::NoMatch);
    // The button is off while the claim is under way and comes back once it has been given up, as
    // checked below.
    EXPECT_FALSE(menu.Claimable(NS_Core::NoMatch));
    ASSERT_TRUE(
        menu.FramesUntil([&] { return menu.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy) == 1; }));
    // A further second of frames would bring out a second refusal or a try too many, if there were
    // one.
    menu.Seconds(1);
    EXPECT_EQ(menu.sounds.Count(&UI_AudioController::GuiAudioPool::cantBuy), 1);
    EXPECT_TRUE(menu.Claimable(NS_Core::NoMatch));
    EXPECT_EQ(menu.Card(NS_Core::NoMatch).backErrorCounter, 0);
    EXPECT_FALSE(menu.screen.popUp.activeSelf());
    EXPECT_EQ(menu.LocalGems(), gemsBefore);
    // Four tries: three token recoveries between them, each starting with the profile, and one
    // line when the claim gives up.
    const std::string log = menu.GameLog().substr(logBefore);
    // Counts how often the text occurs, moving on by one character after each find until `find`
    // returns `npos`.
    const auto count = [&log](const std::string& line) {
        int found = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++found;
        }
        return found;
    };
    // Four tries have three gaps between them, and each gap holds one recovery, hence 3 and not 4.
    // The error line is written for the final failure alone.
    EXPECT_EQ(count("Getting user info"), 3) << log;
    EXPECT_EQ(count("Achievement claim error: "), 1) << log;
    EXPECT_EQ(count("Achievement Claim Success: "), 0);
}

TEST(AchievementClaim, TwoClaimClicksWithinHalfASecondSendOneRequest) {
    OnlineMenu menu;
    menu.Login();
    menu.StoreOnBack({{NS_Core::SpaceOps, 10}, {NS_Core::AntiAir, 10}});
    const int before = menu.Balance();
    menu.OpenAndSettle();
    // Three presses in one frame: the first is accepted and closes the guard, so the second on the
    // same card and the third on another send nothing. One request in flight shows it.
    menu.Claim(NS_Core::SpaceOps);
    menu.Claim(NS_Core::SpaceOps);
    menu.Claim(NS_Core::AntiAir);
    EXPECT_EQ(menu.InFlight(), 1);
    EXPECT_FALSE(menu.panel().canUseClaimButton);
    // A frame later, still within the half second: the other card's claim is refused too, and a
    // refused claim leaves its button as it was.
    menu.Frames(1);
    menu.Claim(NS_Core::AntiAir);
    EXPECT_TRUE(menu.Claimable(NS_Core::AntiAir));
    ASSERT_TRUE(menu.Settle());
    const int ops = menu.Card(NS_Core::SpaceOps).Reward();
    // The balance grew by the first card's reward once, so neither the repeated press nor the
    // other card's press was paid.
    EXPECT_EQ(menu.Balance(), before + ops) << menu.ServerLog();

    // The guard belongs to the panel and not to a card; once its time has passed, the second card
    // can be claimed, and both rewards add up in the balance.
    menu.Seconds(AchievementPanel::kClaimGuardSeconds);
    EXPECT_TRUE(menu.panel().canUseClaimButton);
    menu.Claim(NS_Core::AntiAir);
    EXPECT_FALSE(menu.Claimable(NS_Core::AntiAir));
    ASSERT_TRUE(menu.Settle());
    EXPECT_EQ(menu.Balance(), before + ops + menu.Card(NS_Core::AntiAir).Reward()) << menu.ServerLog();
}

TEST(AchievementPopUp, TheCloseButtonTakesPressesOnlyAfterItsDelayAndFade) {
    // The close button must appear on its own timing whatever becomes of the refetch, and the back
    // key must obey the same delay as the button.
    struct Case {
        const char* why;
        bool serverGone;
        bool closeWithBack;
    };
    const Case cases[] = {{"the refetch answers", false, false},
                          {"the server is gone before the refetch", true, false},
                          {"closed with the back key", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OnlineMenu menu;
        menu.Login();
        menu.StoreOnBack({{NS_Core::Mayday, 10}});
        menu.OpenAndSettle();
        menu.Claim(NS_Core::Mayday);
        ASSERT_TRUE(menu.FramesUntil([&] { return menu.screen.popUp.activeSelf(); }));
        AchievementPopUp& popUp = menu.popUp();
        if (c.serverGone) {
            // The claim has been paid by now and the pop-up is open, so what fails from here on is
            // the refetch and not the claim.
            menu.Stop();
        }
        // About 1.7 s in, the fade has not begun. Both ways of closing are tried and neither may
        // work yet.
        menu.Seconds(1.7);
        EXPECT_FLOAT_EQ(popUp.closeButtonCanvasGroup->alpha, 0);
        EXPECT_FALSE(popUp.closeButton->IsInteractable());
        popUp.closeButton->Press();
        Platform::EventSystem::Of(menu.engine).Back();
        EXPECT_TRUE(menu.screen.popUp.activeSelf());

        // About 2 s in, the fade is under way, so the opacity lies strictly between 0 and 1; by
        // about 2.6 s it is complete and the button can be pressed.
        menu.Seconds(0.3);
        EXPECT_GT(popUp.closeButtonCanvasGroup->alpha, 0);
        EXPECT_LT(popUp.closeButtonCanvasGroup->alpha, 1);
        menu.Seconds(0.6);
        EXPECT_FLOAT_EQ(popUp.closeButtonCanvasGroup->alpha, 1);
        EXPECT_TRUE(popUp.closeButton->IsInteractable());
        if (c.closeWithBack) {
            // `Back` returns true when something took the key, here the pop-up that closes.
            EXPECT_TRUE(Platform::EventSystem::Of(menu.engine).Back());
        } else {
            popUp.closeButton->Press();
        }
        EXPECT_FALSE(menu.screen.popUp.activeSelf());
        ASSERT_TRUE(menu.Settle());
        // The next level comes with the refetch. Without a server the record stays at level 1,
        // although the claim was paid.
        EXPECT_EQ(menu.Record(NS_Core::Mayday).currentLevel, c.serverGone ? 1 : 2);
    }
}

TEST(AchievementClaim, TheLevelIconsComeFromTheServerAndThePopUpShowsTheClaimedOne) {
    OnlineMenu menu;
    menu.Login();
    // A count of 5 makes `RocketFuel` claimable while `SoItBegins` is left alone, so icons are
    // checked for a card with progress and one without.
    menu.StoreOnBack({{NS_Core::RocketFuel, 5}});
    menu.OpenAndSettle();
    for (int index : {static_cast<int>(NS_Core::SoItBegins), static_cast<int>(NS_Core::RocketFuel)}) {
        SCOPED_TRACE(index);
        AchievementItem& card = menu.Card(index);
        const AchievementInfo& a = menu.Record(index);
        ASSERT_FALSE(a.GetIconImagePathByLevel(a.currentLevel).empty());
        // The address is the server's own followed by the record's path for its current level, so
        // it changes when the level does.
        EXPECT_EQ(card.IconUrl(), menu.server.Url() + a.GetIconImagePathByLevel(a.currentLevel));
        ASSERT_NE(card.cup->sprite, nullptr);
        // The icon has to be neither of the panel's two cups, which are what a card shows with no
        // backend.
        EXPECT_NE(card.cup->sprite, menu.panel().cupFullSprite);
        EXPECT_NE(card.cup->sprite, menu.panel().cupOutlineSprite);
    }
    EXPECT_NE(menu.Card(NS_Core::SoItBegins).cup->sprite, menu.Card(NS_Core::RocketFuel).cup->sprite);
    // Kept before the claim, since the card's sprite is replaced once the next level arrives.
    // Comparing pointers is enough to tell the two icons apart.
    const Platform::Sprite* claimed = menu.Card(NS_Core::RocketFuel).cup->sprite;
    menu.Claim(NS_Core::RocketFuel);
    ASSERT_TRUE(menu.Settle());
    ASSERT_TRUE(menu.screen.popUp.activeSelf());
    EXPECT_EQ(menu.popUp().icon->sprite, claimed);
    // The refetch moves the card to the next level's icon; the pop-up keeps the claimed one.
    menu.Seconds(2.5);
    ASSERT_TRUE(menu.Settle());
    EXPECT_EQ(menu.Record(NS_Core::RocketFuel).currentLevel, 2);
    EXPECT_NE(menu.Card(NS_Core::RocketFuel).cup->sprite, claimed);
    // The pop-up holds the sprite it was given when it opened and does not follow the card, so it
    // still shows the level that was claimed.
    EXPECT_EQ(menu.popUp().icon->sprite, claimed);
}
