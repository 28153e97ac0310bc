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
#include "platform/log/Log.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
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

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    int Count(Clip clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), guiAudioPool.*clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

/// The part of the game scene the achievements tab needs: the run controller (the gem balance),
/// the achievements, the interface sounds, and the tab built into a stretched area of a menu
/// canvas. The tab is built switched off, as the menu's tabs are, and opened with `Open`.
struct MenuWorld : TestSupport::TestWorld {
    GameController& game = Create("GameController").AddComponent<GameController>();
    AchievementController& achievements =
        Create("AchievementController").AddComponent<AchievementController>();
    SoundLog& sounds = Create("UI_AudioController").AddComponent<SoundLog>();
    Platform::ObjectTemplate soundTemplates[3] = {
        Platform::ObjectTemplate("claim", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("fx", [](Platform::GameObject&) {}),
        Platform::ObjectTemplate("no", [](Platform::GameObject&) {})};
    Platform::GameObject* tab = nullptr;
    Scene::AchievementsScreen screen = Build();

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
        tab->SetActive(false);
        return Scene::BuildAchievementsPanel(scene, Platform::UiBuilder{}, area, 40);
    }
    AchievementPanel& panel() { return screen.panel; }
    AchievementPopUp& popUp() { return *screen.popUp.GetComponent<AchievementPopUp>(); }
    AchievementInfo& Record(int index) {
        return achievements.achievementInfo[static_cast<std::size_t>(index)];
    }
    AchievementItem& Card(int index) { return *panel().Items().at(static_cast<std::size_t>(index)); }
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
    bool Listed(int index) { return Card(index).gameObject().activeSelf(); }
};

/// Every achievement at its first level, out of reach.
void Untouched(MenuWorld& world) {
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
    for (std::size_t i = 0; i < world.panel().Items().size(); ++i) {
        EXPECT_EQ(world.panel().Items()[i]->arrayId, static_cast<int>(i));
    }
    AchievementItem& ops = world.Card(NS_Core::SpaceOps);
    EXPECT_EQ(ops.titleText->text(), "SPACE OPS");
    EXPECT_EQ(ops.descriptionText->text(), "Destroy flying saucers");
    EXPECT_EQ(ops.rewardText->text(), "15");
    EXPECT_EQ(ops.achievementId, 44);
    EXPECT_FALSE(ops.isFirstUpdate);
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
        float bar;
        float overflow;
        std::optional<bool> claimable; // unset: the row is about the bar alone
        const char* label;
        bool finished;
    };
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
        if (c.claimable && !c.finished) {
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
        const bool reached = c.count >= c.target;
        EXPECT_FLOAT_EQ(card.cup->color.a, c.finished ? 0.2f : reached ? 1.0f : 0.3f);
        EXPECT_EQ(card.cupFrame->sprite,
                  reached ? world.panel().cupFullSprite : world.panel().cupOutlineSprite);
    }
}
