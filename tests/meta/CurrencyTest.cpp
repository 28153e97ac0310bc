// The balance views, the game-over gift and the reward flight: coins flying to the counter, the
// prize credited and reported to the real astronaut-server, offline and interrupted flights; the
// gift's chance, its advertisement, its prize's bounds and its once-only opening.

#include "BoardsWorld.h"

#include "backend/InternetController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UI_AudioController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementItem.h"
#include "meta/AchievementPanel.h"
#include "meta/AchievementPopUp.h"
#include "meta/CurrencyFillAnimator.h"
#include "meta/CurrentBalanceView.h"
#include "meta/GameOverCurrentStatsView.h"
#include "meta/GiftButton.h"
#include "platform/math/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AchievementsScreen.h"
#include "scene/CurrencyFlight.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"
#include "services/RewardedAdService.h"
#include "support/ForwardTo.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::CurrencyFillAnimator;
using NS_Core::CurrencyType;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::InternetController;
using NS_Core::NS_Singleton::SaveDataControllerBackEnd;
using NS_Core::NS_Singleton::UI_AudioController;
using Platform::RectTransform;
using Platform::UiBuilder;

namespace {

/// Every effects sound asked for.
class FxLog final : public FXAudioController {
public:
    // Records the template and does not call the base class, so no clip is played through it. The
    // pitch flag is not kept.
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    // Templates are compared by address, so the count is for the very object that was passed in,
    // not for one with the same name.
    int Count(const Platform::ObjectTemplate* clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

/// Every interface sound asked for.
class UiLog final : public UI_AudioController {
public:
    void ReuseAudioClip(const Platform::ObjectTemplate* clip, bool /*editPitch*/) override {
        clips.push_back(clip);
    }
    int Count(const Platform::ObjectTemplate* clip) const {
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    std::vector<const Platform::ObjectTemplate*> clips;
};

// Reads a label with the game's own parser, so the tests and the game agree on what a shown number
// means.
int Number(const Platform::Text& text) {
    return GameController::ParseInt(text.text());
}

/// A 1920x1080 screen with the reward at the lower left, the balance counter at the upper right
/// (on a canvas of its own, as the menu's is) and a flight of `pictures` gem pictures between.
struct FlightScreen {
    RectTransform* reward = nullptr;
    RectTransform* counter = nullptr;
    Platform::Text* label = nullptr;
    CurrencyFillAnimator* animator = nullptr;
    Platform::GameObject* flightArea = nullptr;

    void Build(Platform::Scene& scene, int pictures) {
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        // Reward and counter lie on one canvas and the flying pictures on another. Positions are
        // therefore compared through world corners, not through the anchored positions of the
        // elements.
        Platform::Canvas& menu = UiBuilder::MakeCanvas(scene, "Menu", 10);
        reward = &UiBuilder::Element(menu.rect(), "Reward", {100, 100});
        UiBuilder::Place(*reward, UiBuilder::Anchor::BottomLeft, {200, 200});
        counter = &UiBuilder::Element(menu.rect(), "GemCounter", {200, 90});
        UiBuilder::Place(*counter, UiBuilder::Anchor::TopRight, {-100, -60});
        RectTransform& text = UiBuilder::Element(*counter, "Label", {200, 90});
        label = &text.gameObject().AddComponent<Platform::Text>();
        Platform::Canvas& over = UiBuilder::MakeCanvas(scene, "Flight", 20);
        animator = &Scene::BuildCurrencyFlight(scene, over.rect(), *counter, pictures);
        flightArea = &animator->gameObject();
        animator->gemStartingPos = reward;
        // Flights longer than three delays: a fourth coin finds no picture idle.
        animator->delayBetween = 0.1f;
        // With coins leaving at 0, 0.1, 0.2, 0.3 and 0.4 seconds, the three pictures are taken by
        // the first three. The first comes back at 0.35, too late for the fourth coin and in time
        // for the fifth. Five coins thus make four flights, a count that a test below relies on.
        animator->duration = 0.35f;
        animator->spread = 0;
    }
    /// Pictures in the air, gems and stars.
    int Flying() const {
        // Reads the pictures' own active flags and not whether their parents are shown. Hiding the
        // flight's screen does not by itself bring this to zero; the pictures must have been put
        // away.
        const auto shown = [](const std::vector<Platform::GameObject*>& list) {
            return static_cast<int>(
                std::count_if(list.begin(), list.end(),
                              [](const Platform::GameObject* coin) { return coin->activeSelf(); }));
        };
        return shown(animator->gemsToAnimateList) + shown(animator->starsToAnimateList);
    }
    /// The centre of a flying coin, or of `rect`, in canvas space.
    static Platform::Vector2 Centre(const RectTransform& rect) {
        // Corners 0 and 2 lie diagonally opposite, so halfway between them is the centre whatever
        // the pivot of the rectangle.
        Platform::Vector2 corners[4];
        rect.GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
};

/// What every flight needs of the game: the run controller, the connectivity check and the sounds.
struct Sounds {
    // The builders of these templates do nothing. They serve as distinct addresses that the sound
    // logs can count.
    Platform::ObjectTemplate gemPickUp{"gemPickUp", [](Platform::GameObject&) {}};
    Platform::ObjectTemplate claim{"claim", [](Platform::GameObject&) {}};
    Platform::ObjectTemplate gift{"gift", [](Platform::GameObject&) {}};
};

/// The flight without a backend: no points request can go, so it tests the flight alone.
struct LocalFlight : TestSupport::TestWorld, Sounds, FlightScreen {
    // Declared first so that the services are installed before the controllers below are created.
    // Tests switch the connection on and off through this member.
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    GameController& game = Create("GameController").AddComponent<GameController>();
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    FxLog& fx = Create("FXAudioController").AddComponent<FxLog>();
    UiLog& ui = Create("UI_AudioController").AddComponent<UiLog>();

    explicit LocalFlight(int pictures = 3) {
        // The templates are put in the sound pool before the flight is built, so the log can tell
        // the claim and gift sounds apart by address.
        ui.guiAudioPool.claimAchievement = &claim;
        ui.guiAudioPool.giftFx = &gift;
        Build(scene, pictures);
        Frames(1);
    }
    // Turns seconds into frames at sixty a second. Adding 0.5 before the cut to a whole number
    // rounds to the nearest frame: 0.25 seconds gives 15.5 and so 15 frames, and 3 seconds gives
    // 180.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

/// The flight in a game signed in to the test's server, with the result sync that sends points.
struct OnlineFlight : BoardsTest::BoardsGame, Sounds, FlightScreen {
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    SaveDataControllerBackEnd& sync =
        Create("SaveDataControllerBackEnd").AddComponent<SaveDataControllerBackEnd>();
    FxLog& fx = Create("FXAudioController").AddComponent<FxLog>();
    UiLog& ui = Create("UI_AudioController").AddComponent<UiLog>();

    // Signing in is left to the tests, which call SignIn before anything that needs the player's
    // profile.
    OnlineFlight() : BoardsGame(BoardsTest::ServerSetup{}) {
        ui.guiAudioPool.claimAchievement = &claim;
        Build(scene, 3);
        Frames(1);
    }
    /// The player's gems on the server, from a fresh profile; the game's star balance takes the
    /// profile's too.
    int Profile() {
        TestSupport::CallOutcome outcome;
        back.StartRoutine(back.GetUserInfo(false, outcome.Error(), outcome.Success()));
        // The request runs over several frames, and its callbacks write to the local outcome, so
        // the wait must end before this function returns. The checks are EXPECT because the ASSERT
        // macros cannot be used in a function that returns a value.
        EXPECT_TRUE(FramesUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 1) << back.loginInfo.responseJson;
        // The gem balance travels under the name honorPoints in the profile.
        return back.loginInfo.loginResponse.user.honorPoints;
    }
};

} // namespace

TEST(CurrencyFillAnimator, ThePrizeIsCreditedReportedAndTheCounterCountsUpToTheBalance) {
    struct Case {
        const char* why;
        CurrencyType type;
        int prize;
    };
    const Case cases[] = {
        {"a gift of 5 gems", CurrencyType::Gems, 5},
        {"7 stars", CurrencyType::Stars, 7},
        {"a reward the backend credited itself: nothing added, zeros reported", CurrencyType::Gems, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world for each case gives it its own server and balances, so a prize from one case
        // cannot hide an error in the next.
        OnlineFlight world;
        world.SignIn();
        // Gems to start with, so the counter has a balance to count up to.
        world.sync.SendScore(0, 20, false, {}, {});
        ASSERT_TRUE(world.FramesUntil([] { return true; }));
        const bool gems = c.type == CurrencyType::Gems;
        if (!gems) {
            // The same pictures, now as stars: the caller swaps the lists and queues them again.
            CurrencyFillAnimator& a = *world.animator;
            // The exchange leaves the gem list empty and the gem label null, so no picture belongs
            // to both currencies. PrepareQueue has to come after the move, since the queue must
            // hold the pictures under their new currency.
            a.starsToAnimateList = std::exchange(a.gemsToAnimateList, {});
            a.starStartingPos = world.reward;
            a.targetStarPos = world.counter;
            a.starTextSum = std::exchange(a.gemTextSum, nullptr);
            a.PrepareQueue();
        }
        const int gemsBefore = world.Profile();
        ASSERT_EQ(gemsBefore, 20);
        const int starsBefore = world.back.loginInfo.loginResponse.user.currentStarHuntScore;
        world.game.gemsSum = gemsBefore;
        world.game.starsCollectedSum = starsBefore;
        // The counter shows the balance without the coins about to land, as the callers set it.
        const int balance = (gems ? gemsBefore : starsBefore) + c.prize;
        // The label starts five below the final balance, one for each coin. For the gift that is
        // 25 - 5 = 20, the balance before the prize. For the prize of 0 it is 20 - 5 = 15, and the
        // counter climbs to 20 without anything being credited.
        const int shownBefore = balance - 5;
        world.label->SetText(std::to_string(shownBefore));
        (gems ? world.animator->gemPrizeAmount : world.animator->starPrizeAmount) = c.prize;
        int completions = 0;
        // This is a static value that outlives a world. Setting it to 0 here means that the 1
        // found at the end was put there by the flight.
        NS_Core::NS_Singleton::TimeController::continueAdTimeScale = 0;

        world.animator->AnimateCurrency(c.type, 5, &world.gemPickUp, true, false, [&] { ++completions; });
        // No frame has run since the call, so this and the next checks show that the credit, the
        // report to the backend and the first coin all happen inside AnimateCurrency and do not
        // wait for a landing.
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), gemsBefore + (gems ? c.prize : 0));
        EXPECT_EQ(world.game.starsCollectedSum, starsBefore + (gems ? 0 : c.prize));
        EXPECT_EQ(world.sync.storePointsInfo.storePointsPost.honorPoints, gems ? c.prize : 0);
        EXPECT_EQ(world.sync.storePointsInfo.storePointsPost.stars, gems ? 0 : c.prize);
        EXPECT_EQ(world.Flying(), 1);

        // While the coins fly the counter only counts up, and never past the balance.
        int shown = shownBefore;
        // Ninety frames are 1.5 seconds. The last coin leaves after about 0.4 seconds and lands at
        // about 0.75, so the loop covers the whole flight. The value is compared with the frame
        // before, so a counter that dips and recovers is caught too.
        for (int frame = 0; frame < 90; ++frame) {
            world.Frames(1);
            const int now = Number(*world.label);
            EXPECT_GE(now, shown) << "frame " << frame;
            EXPECT_LE(now, balance) << "frame " << frame;
            shown = now;
        }
        ASSERT_TRUE(world.FramesUntil([] { return true; }));
        // Three pictures for five coins, each flight longer than three delays: one coin stays home.
        EXPECT_EQ(world.fx.Count(&world.gemPickUp), 4);
        EXPECT_EQ(world.Flying(), 0);
        EXPECT_EQ(completions, 1);
        EXPECT_GE(world.ui.Count(&world.claim), 1);
        EXPECT_EQ(NS_Core::NS_Singleton::TimeController::continueAdTimeScale, 1);
        // Asks the server again, so the checks below compare the game with what was really stored
        // and not with the game's own sum. A prize sent twice would show here as 30 in place of
        // 25.
        const int gemsAfter = world.Profile();
        EXPECT_EQ(gemsAfter, gemsBefore + (gems ? c.prize : 0)) << world.ServerLog();
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), gemsAfter);
        // Must stay below the call to Profile, which renews the login response that this line
        // reads.
        EXPECT_EQ(world.game.starsCollectedSum, world.back.loginInfo.loginResponse.user.currentStarHuntScore);
        EXPECT_EQ(Number(*world.label), gems ? gemsAfter : world.game.starsCollectedSum);
    }
}

TEST(CurrencyFillAnimator, OfflineNothingIsCreditedSentOrFlown) {
    OnlineFlight world;
    world.SignIn();
    const int gemsBefore = world.Profile();
    world.game.gemsSum = gemsBefore;
    world.label->SetText(std::to_string(gemsBefore));
    // The connection is cut after the profile was read, because Profile itself needs the server.
    world.services.reachability->reachable = false;
    world.animator->gemPrizeAmount = 5;
    int completions = 0;
    world.animator->AnimateCurrency(CurrencyType::Gems, 5, &world.gemPickUp, true, true,
                                    [&] { ++completions; });
    // Checked before any frame runs, so a request that started and quickly failed could not go
    // unnoticed.
    EXPECT_EQ(Platform::WebClient::Of(world.engine).inFlight(), 0);
    // Two seconds, longer than a five-coin flight would take, so a flight that starts late is seen
    // as well.
    for (int frame = 0; frame < 120; ++frame) {
        world.Frames(1);
        EXPECT_EQ(world.Flying(), 0);
    }
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world.fx.Count(&world.gemPickUp), 0);
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), gemsBefore);
    // The prize is not put aside for a later connection either: the gems waiting to be sent stay
    // at 0.
    EXPECT_EQ(world.game.offlineModeStorage.gemsToSend, 0);
    EXPECT_EQ(Number(*world.label), gemsBefore);
    EXPECT_EQ(world.sync.storePointsInfo.storePointsPost.honorPoints, 0);
    // Connected again so the server can be asked. Its balance must still be the one from before
    // the call.
    world.services.reachability->reachable = true;
    EXPECT_EQ(world.Profile(), gemsBefore) << world.ServerLog();
}

TEST(CurrencyFillAnimator, CoinsFlyFromTheRewardToTheCounterOnRealTime) {
    LocalFlight world;
    world.game.gemsSum = 10;
    world.label->SetText("10");
    // A frozen game does not hold the flight up.
    Platform::Time::SetTimeScale(0);
    world.animator->AnimateCurrency(CurrencyType::Gems, 1, &world.gemPickUp, false, false, {});
    world.Frames(1);
    // The first picture in the list is the first to fly, so with one coin it is the one to follow.
    const RectTransform& coin = *world.animator->gemsToAnimateList[0]->GetComponent<RectTransform>();
    const Platform::Vector2 start = FlightScreen::Centre(*world.reward);
    const Platform::Vector2 end = FlightScreen::Centre(*world.counter);
    const Platform::Vector2 first = FlightScreen::Centre(coin);
    // Distances here are the sum of the horizontal and vertical parts, without a square root. The
    // start and end checks use the same measure, so their tenth and fifth of the length are
    // comparable.
    const float length = std::abs(end.x - start.x) + std::abs(end.y - start.y);
    EXPECT_LT(std::abs(first.x - start.x) + std::abs(first.y - start.y), length * 0.1f);
    // With the frame before, 19 frames or about 0.32 of the 0.35 seconds have passed. The coin
    // must be in the last fifth of the way but has not landed.
    world.Seconds(0.3);
    const Platform::Vector2 late = FlightScreen::Centre(coin);
    EXPECT_LT(std::abs(late.x - end.x) + std::abs(late.y - end.y), length * 0.2f);
    // Six more frames make about 0.42 seconds, past the end of the flight, so the picture must be
    // put away by now.
    world.Seconds(0.1);
    // The time scale is global. It goes back to 1 before the last checks, so later tests do not
    // run in a frozen game.
    Platform::Time::SetTimeScale(1);
    EXPECT_EQ(world.Flying(), 0);
    EXPECT_EQ(world.fx.Count(&world.gemPickUp), 1);
    EXPECT_EQ(world.label->text(), "10");
}

TEST(CurrencyFillAnimator, DisablingMidFlightShowsTheTrueBalancesAndFreesEveryPicture) {
    struct Case {
        const char* why;
        bool hideObject;
    };
    const Case cases[] = {{"the animator disabled", false}, {"the flight's screen hidden", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LocalFlight world;
        world.game.gemsSum = 20;
        // The star total is 33 while the star label below says 1. No star flies in this test, so
        // the label can become right only if stopping the flight refreshes both currencies.
        world.game.starsCollectedSum = 33;
        world.label->SetText("20");
        RectTransform& starLabelRect = UiBuilder::Element(*world.counter, "Stars", {10, 10});
        Platform::Text& stars = starLabelRect.gameObject().AddComponent<Platform::Text>();
        stars.SetText("1");
        world.animator->starTextSum = &stars;
        world.animator->gemPrizeAmount = 5;
        int completions = 0;
        world.animator->AnimateCurrency(CurrencyType::Gems, 5, &world.gemPickUp, true, false,
                                        [&] { ++completions; });
        world.Seconds(0.25);
        // After 15 frames coins have left at 0, 0.1 and 0.2 seconds and none has landed, as a
        // flight takes 0.35. All three pictures are out and the label still shows 20, although the
        // prize is already credited.
        ASSERT_EQ(world.Flying(), 3);
        ASSERT_EQ(world.label->text(), "20");

        if (c.hideObject) {
            world.flightArea->SetActive(false);
        } else {
            world.animator->SetEnabled(false);
        }
        // Read without running a frame: the label jumps to 20 + 5 = 25 in the very call that stops
        // the flight.
        EXPECT_EQ(world.label->text(), "25");
        EXPECT_EQ(stars.text(), "33");
        // The queue of idle pictures is full again at once. A picture left out would be missing
        // from later flights.
        EXPECT_EQ(world.animator->gemsToAnimate.size(), 3u);
        world.Seconds(1);
        EXPECT_EQ(world.Flying(), 0);
        // The coins were dropped, not landed early: no landing sound follows and the completion
        // callback is not run, even a second later.
        EXPECT_EQ(world.fx.Count(&world.gemPickUp), 0);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(world.label->text(), "25");

        // Every picture is idle again: the next flight has all three.
        if (c.hideObject) {
            world.flightArea->SetActive(true);
        } else {
            world.animator->SetEnabled(true);
        }
        // The prize is emptied so that the second flight credits nothing and the balance stays at
        // 25. What is tested from here is the number of free pictures.
        world.animator->gemPrizeAmount = 0;
        world.animator->AnimateCurrency(CurrencyType::Gems, 3, &world.gemPickUp, false, false,
                                        [&] { ++completions; });
        world.Seconds(0.25);
        EXPECT_EQ(world.Flying(), 3);
        world.Seconds(1);
        EXPECT_EQ(world.fx.Count(&world.gemPickUp), 3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(world.label->text(), "25");
    }
}

TEST(CurrencyFillAnimator, NoCoinsFlyNothingAndNeverCompletes) {
    LocalFlight world;
    int completions = 0;
    // The callback is not run for zero coins, so a caller must not rely on it to continue when
    // there may be nothing to fly.
    world.animator->AnimateCurrency(CurrencyType::Gems, 0, &world.gemPickUp, true, false,
                                    [&] { ++completions; });
    world.Seconds(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world.fx.Count(&world.gemPickUp), 0);
    EXPECT_EQ(world.ui.Count(&world.claim), 0);
}

TEST(CurrentBalanceView, ShowsTheTotalsWhenShown) {
    LocalFlight world;
    // The totals and the run's own values are all different, so a view that reads the wrong field
    // shows it. The home view takes the high score and the star total, the game-over view the
    // metres and stars of the run. Both show the gem total.
    world.game.metersPassedHighscore = 123.45f;
    world.game.starsCollectedSum = 987;
    world.game.gemsSum = 55;
    world.game.metersPassed = 3;
    world.game.starsCollected = 4;
    Platform::GameObject& home = world.Create("Home");
    // Kept hidden until the text fields are set, because the views fill their labels when they are
    // switched on.
    home.SetActive(false);
    auto& view = home.AddComponent<NS_Core::CurrentBalanceView>();
    auto& over = world.Create("GameOver").AddComponent<NS_Core::GameOverCurrentStatsView>();
    over.gameObject().SetActive(false);
    Platform::Text* texts[6];
    for (Platform::Text*& text : texts) {
        text = &world.Create("Text").AddComponent<Platform::Text>();
    }
    view.meters = texts[0];
    view.stars = texts[1];
    view.gems = texts[2];
    over.meters = texts[3];
    over.stars = texts[4];
    over.gems = texts[5];
    home.SetActive(true);
    over.gameObject().SetActive(true);
    // Metres are shown with one decimal: 123.45 becomes "123.5" and 3 becomes "3.0".
    EXPECT_EQ(view.Meters()->text(), "123.5");
    EXPECT_EQ(view.Stars()->text(), "987");
    EXPECT_EQ(view.Gems()->text(), "55");
    EXPECT_EQ(over.Meters()->text(), "3.0");
    EXPECT_EQ(over.Stars()->text(), "4");
    EXPECT_EQ(over.Gems()->text(), "55");
}

TEST(GameOverCurrentStatsView, TheGiftIsOfferedAfterThirtyMetersInAboutAThirdOfGameOvers) {
    struct Case {
        const char* why;
        float meters;
        int tenthsFlown; // added as the run adds them, after `meters`
        bool giftShownBefore;
        bool offered;
    };
    // Below 30 metres the view leaves the gift as it found it, so a gift that was on stays on.
    // From 30 metres each game over draws anew and sets the gift on or off.
    const Case cases[] = {
        {"29.9 m, the gift hidden", 29.9f, 0, false, false},
        {"29.9 m, the gift left on", 29.9f, 0, true, false},
        {"30 m", 30, 0, false, true},
        {"30 m flown a tenth at a time", 0, 300, false, true},
        {"a long run", 812.3f, 0, true, true},
    };
    constexpr int kGameOvers = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LocalFlight world;
        // A fixed seed makes the draws the same on each run, so the share checked below does not
        // pass one day and fail the next.
        Platform::Random::InitState(20261226);
        world.game.metersPassed = c.meters;
        for (int i = 0; i < c.tenthsFlown; ++i) {
            // A tenth has no exact float value, so adding it 300 times tests that rounding does
            // not keep a run of 30 metres from reaching the limit.
            world.game.AddToMeters(0.1f);
        }
        Platform::GameObject& screen = world.Create("GameOverScreen");
        screen.SetActive(false);
        auto& view = screen.AddComponent<NS_Core::GameOverCurrentStatsView>();
        Platform::GameObject& gift = world.Create("Gift", &screen);
        view.gift = &gift;
        gift.SetActive(c.giftShownBefore);
        int shown = 0;
        for (int i = 0; i < kGameOvers; ++i) {
            // Switching the screen on stands for one game over. It is switched off again at the
            // end of the loop, as a screen that is already on would not draw another time.
            screen.SetActive(true);
            shown += gift.activeSelf() ? 1 : 0;
            if (!c.offered) {
                EXPECT_EQ(gift.activeSelf(), c.giftShownBefore);
            }
            screen.SetActive(false);
        }
        // The gift sound is heard once for each game over that offers the gift. A gift merely left
        // on from before makes no sound.
        EXPECT_EQ(world.ui.Count(&world.gift), c.offered ? shown : 0);
        if (c.offered) {
            // For 400 game overs the bounds are 112 and 168, around the 133 that a third would
            // give. The long run starts with the gift on, so a view that could not switch it off
            // would count 400 and fail.
            EXPECT_GT(shown, kGameOvers * 28 / 100);
            EXPECT_LT(shown, kGameOvers * 42 / 100);
        }
    }
}

namespace {

/// The achievements tab in a menu whose gem balance sits in the top bar, without a backend.
struct ClaimFlight : LocalFlight {
    NS_Core::NS_Singleton::AchievementController& achievements =
        Create("AchievementController").AddComponent<NS_Core::NS_Singleton::AchievementController>();
    Platform::Text* menuGems = nullptr;
    // Optional because the screen needs the area made in the constructor's body; it is filled
    // there by emplace.
    std::optional<Scene::AchievementsScreen> screen;

    ClaimFlight() {
        Platform::Canvas& menu = UiBuilder::MakeCanvas(scene, "MainMenu", 15);
        const UiBuilder builder;
        RectTransform& gems = builder.Counter(menu.rect(), "ui_icon_gem", "0");
        UiBuilder::Place(gems, UiBuilder::Anchor::TopLeft, {40, -30});
        menuGems = gems.gameObject().GetComponentInChildren<Platform::Text>(true);
        RectTransform& area = UiBuilder::Element(menu.rect(), "AchievementsTab");
        UiBuilder::Place(area, UiBuilder::Anchor::Stretch, {0, -90}, Platform::Vector2{-80, -220});
        screen.emplace(Scene::BuildAchievementsPanel(scene, builder, area, 40));
        screen->panel.gemMainMenuCurrencyViewText = menuGems;
        // The flight from a card takes its landing sound from this pool, so the log can count the
        // landings.
        fx.fxPool.gemPickUp = &gemPickUp;
        screen->panel.gemMainMenuCurrencyViewImage =
            gems.gameObject().GetComponentInChildren<Platform::Image>(true);
        Frames(2);
    }
};

} // namespace

TEST(AchievementPopUp, ClosingItFliesTheCreditedGemsFromTheCardToTheMenuBalance) {
    struct Case {
        const char* why;
        bool online;
    };
    const Case cases[] = {{"online", true}, {"offline: the balance at once", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClaimFlight world;
        world.services.reachability->reachable = c.online;
        ASSERT_FALSE(world.screen->panel.Items().empty());
        NS_Core::AchievementItem& card = *world.screen->panel.Items()[0];
        NS_Core::AchievementPopUp& popUp = *world.screen->popUp.GetComponent<NS_Core::AchievementPopUp>();
        // What a claim leaves: the reward credited, the pop-up open for the card.
        world.game.gemsSum = 50;
        // The menu shows 44, which is the credited 50 less the 6 gems that have still to fly.
        world.menuGems->SetText("44");
        card.rewardBeforeAnimationStorage = 6;
        popUp.achievementItem = &card;
        world.screen->popUp.SetActive(true);
        world.Frames(1);

        popUp.OnClickCloseButton();
        EXPECT_FALSE(world.screen->popUp.activeSelf());
        // The stored reward is used up on closing, online and offline alike, so it does not remain
        // on the card for another flight.
        EXPECT_EQ(card.rewardBeforeAnimationStorage, 0);
        CurrencyFillAnimator& flight = *card.currencyFillAnimator;
        // No frame has run yet. Online the label waits at 44 for the gems to land, offline it goes
        // straight to 50.
        EXPECT_EQ(world.menuGems->text(), c.online ? "44" : "50");
        world.Frames(1);
        // Counted on the animator the card points to, as Flying looks only at the one that
        // FlightScreen holds.
        const auto flying = [&flight] {
            return std::count_if(flight.gemsToAnimateList.begin(), flight.gemsToAnimateList.end(),
                                 [](const Platform::GameObject* coin) { return coin->activeSelf(); });
        };
        EXPECT_EQ(flying() > 0, c.online);
        world.Seconds(3);
        EXPECT_EQ(flying(), 0);
        // Six gems make six sounds. The whole log is counted, so any other effect played here
        // would fail the test too.
        EXPECT_EQ(world.fx.clips.size(), c.online ? 6u : 0u);
        EXPECT_EQ(world.menuGems->text(), "50");
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), 50)
            << "the claim credited it; the flight adds nothing";
    }
}

namespace {

using NS_Core::GiftButton;
using NS_Core::RewardType;
using NS_Core::ScriptedRewardedAdService;
using NS_Core::ShowCompletionState;
using NS_Core::NS_Singleton::AdsController;
using NS_Core::NS_Singleton::RewardAdController;

/// The game-over gift: its box in a slot of a screen beside the screen's restart button, prizes of
/// 5 to 10 gems flying to the flight screen's counter, and an advertisement the test ends by hand.
struct GiftBox {
    AdsController* ads = nullptr;
    RewardAdController* rewarded = nullptr;
    ScriptedRewardedAdService adService;
    Platform::Button* box = nullptr;
    Platform::Button* restart = nullptr;
    Platform::GameObject* closed = nullptr;
    Platform::GameObject* opened = nullptr;
    Platform::Text* prize = nullptr;
    GiftButton* giftBox = nullptr;
    Platform::ObjectTemplate buy{"buy", [](Platform::GameObject&) {}};

    void BuildGift(Platform::Scene& scene, FlightScreen& flight, UI_AudioController& sounds) {
        ads = &scene.CreateObject("AdsController").AddComponent<AdsController>();
        // Set by hand so that a press can reach the advertisement. One of the tests below sets it
        // back to false to see the press turned down.
        ads->initialized = true;
        ads->minGiftButtonGemReward = 5;
        ads->maxGiftButtonGemReward = 10;
        rewarded = &scene.CreateObject("RewardAdController").AddComponent<RewardAdController>();
        // The controller holds a pointer to a member of this struct, so the struct has to live as
        // long as the scene uses it. The scripted service ends an advertisement when a test calls
        // Finish.
        rewarded->service = &adService;
        sounds.guiAudioPool.buy = &buy;
        const UiBuilder ui;
        Platform::Canvas& screen = UiBuilder::MakeCanvas(scene, "GameOver", 30);
        RectTransform& slot = UiBuilder::Element(screen.rect(), "GiftSlot", {300, 300});
        box = &ui.IconButton(slot, "ui_icon_gift", {260, 260});
        restart = &ui.TextButton(screen.rect(), "RESTART", {300, 110});
        UiBuilder::Place(RectOf(*restart), UiBuilder::Anchor::Bottom, {0, 60});
        closed = &UiBuilder::Element(RectOf(*box), "Closed").gameObject();
        opened = &UiBuilder::Element(RectOf(*box), "Opened").gameObject();
        prize = &UiBuilder::Element(RectOf(*box), "Prize").gameObject().AddComponent<Platform::Text>();
        giftBox = &box->gameObject().AddComponent<GiftButton>();
        // The gift locks the buttons in this list while the advertisement runs. Restart is among
        // them to show that the rest of the screen is locked as well.
        giftBox->buttons = {box, restart};
        giftBox->giftImage = closed;
        giftBox->gemImage = opened;
        giftBox->prizeText = prize;
        giftBox->flight = flight.animator;
        // The listener keeps this object's address, so the struct must not be copied or moved once
        // it is built.
        box->AddListener([this] { giftBox->OnClickGiftButton(); });
        // Each gem's flight ends before the next leaves, so every gem finds a picture idle.
        flight.animator->duration = 0.05f;
        // Shown as the game-over screen shows it: built hidden, then switched on.
        box->gameObject().SetActive(false);
        // This comes last so that the gift is switched on with its images, label, flight and
        // buttons already in place.
        box->gameObject().SetActive(true);
    }
    static RectTransform& RectOf(const Platform::Component& component) {
        return *component.gameObject().GetComponent<RectTransform>();
    }
    /// The box and the other buttons take a press.
    bool BoxUsable() const { return box->IsInteractable(); }
    bool OthersUsable() const { return restart->IsInteractable(); }
};

struct LocalGift : LocalFlight, GiftBox {
    LocalGift() {
        // The object passes itself as the flight screen, so the gems use its own animator, and
        // BuildGift shortens that animator's flights from 0.35 to 0.05 seconds.
        BuildGift(scene, *this, ui);
        fx.fxPool.gemPickUp = &gemPickUp;
        Frames(1);
    }
};

// The same gift on the world with a server, for checking what is stored there as well as what is
// shown.
struct OnlineGift : OnlineFlight, GiftBox {
    OnlineGift() {
        BuildGift(scene, *this, ui);
        fx.fxPool.gemPickUp = &gemPickUp;
        Frames(1);
    }
};

} // namespace

TEST(GiftButton, AWatchedAdvertisementOpensTheBoxAndFliesAPrizeCreditedOnce) {
    OnlineGift world;
    world.SignIn();
    world.sync.SendScore(0, 20, false, {}, {});
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    const int before = world.Profile();
    ASSERT_EQ(before, 20);
    world.game.gemsSum = before;
    world.label->SetText(std::to_string(before));
    ASSERT_TRUE(world.BoxUsable());
    ASSERT_TRUE(world.OthersUsable());

    // The press alone credits nothing. It starts the advertisement, notes which reward is due and
    // locks the buttons; the prize follows when the advertisement is finished.
    world.box->Press();
    ASSERT_TRUE(world.adService.IsShowing());
    EXPECT_EQ(world.adService.shownUnit, "Rewarded_Android");
    EXPECT_EQ(world.rewarded->currentReward, RewardType::GiftButtonReward);
    EXPECT_EQ(NS_Core::NS_Singleton::TimeController::continueAdTimeScale, 0) << "the game stands still";
    EXPECT_EQ(world.ui.Count(&world.buy), 1);
    EXPECT_FALSE(world.BoxUsable());
    EXPECT_FALSE(world.OthersUsable()) << "every button is locked behind the advertisement";

    world.adService.Finish(ShowCompletionState::COMPLETED);
    world.Frames(2);
    // The prize is drawn at random, so it is taken from the change in the balance and checked
    // against the bounds of 5 and 10.
    const int prize = static_cast<int>(world.game.gemsSum) - before;
    ASSERT_GE(prize, 5);
    ASSERT_LE(prize, 10);
    EXPECT_EQ(world.rewarded->currentReward, RewardType::None);
    EXPECT_FALSE(world.closed->activeSelf());
    EXPECT_TRUE(world.opened->activeSelf());
    EXPECT_TRUE(world.prize->gameObject().activeSelf());
    EXPECT_EQ(Number(*world.prize), prize);

    // The prize number counts down as the gems leave, the balance counts up as they land.
    std::vector<int> prizes{prize};
    std::vector<int> counter{before};
    for (int frame = 0; frame < 240; ++frame) {
        world.Frames(1);
        // A value is noted when it differs from the last one, so the lists hold the steps and not
        // the frames. A skipped, repeated or backward step makes them differ from the expected
        // lists.
        if (Number(*world.prize) != prizes.back()) {
            prizes.push_back(Number(*world.prize));
        }
        if (Number(*world.label) != counter.back()) {
            counter.push_back(Number(*world.label));
        }
    }
    // For a prize of 5 on a balance of 20, the prize number must go 5, 4, 3, 2, 1, 0 and the
    // counter 20, 21, 22, 23, 24, 25.
    std::vector<int> countDown;
    std::vector<int> countUp;
    for (int i = 0; i <= prize; ++i) {
        countDown.push_back(prize - i);
        countUp.push_back(before + i);
    }
    EXPECT_EQ(prizes, countDown);
    EXPECT_EQ(counter, countUp);
    EXPECT_EQ(world.fx.Count(&world.gemPickUp), prize);
    EXPECT_EQ(NS_Core::NS_Singleton::TimeController::continueAdTimeScale, 1);
    EXPECT_FALSE(world.opened->activeSelf());
    EXPECT_FALSE(world.BoxUsable()) << "the gift is taken once";
    EXPECT_TRUE(world.OthersUsable());
    // A second press on the opened box must not show another advertisement: the service has still
    // shown one.
    world.box->Press();
    EXPECT_EQ(world.adService.shown, 1);

    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    EXPECT_EQ(world.Profile(), before + prize) << world.ServerLog();
    // The ledger holds one entry for the starting 20 and one for the prize. The gems fly one by
    // one but are credited as a single change.
    EXPECT_EQ(world.GemLedger("points"), (std::vector<int>{20, prize}));
}

TEST(GiftButton, PrizesTakeEveryValueBetweenTheBoundsAndNoOther) {
    LocalGift world;
    Platform::Random::InitState(7);
    // Twelve slots cover the values 0 to 11, so 4 and 11, just outside the bounds, are counted as
    // well. The check inside the loop keeps a larger prize from writing past the end.
    std::vector<int> seen(12, 0);
    int credited = 0;
    for (int i = 0; i < 300; ++i) {
        const int before = world.game.gemsSum;
        // Called directly, without a press or an advertisement and with no frames in between. The
        // credit and the prize number must therefore both be in place when the call returns.
        world.giftBox->AnimateGems();
        const int prize = Number(*world.prize);
        ASSERT_EQ(static_cast<int>(world.game.gemsSum) - before, prize);
        ASSERT_LT(prize, static_cast<int>(seen.size()));
        ++seen[static_cast<std::size_t>(prize)];
        credited += prize;
    }
    EXPECT_EQ(static_cast<int>(world.game.gemsSum), credited);
    for (int prize = 0; prize < static_cast<int>(seen.size()); ++prize) {
        SCOPED_TRACE(prize);
        if (prize >= 5 && prize <= 10) {
            // With six possible values and 300 draws each should come up about fifty times, so a
            // count of 0 points to a bound that is left out.
            EXPECT_GT(seen[static_cast<std::size_t>(prize)], 0);
        } else {
            EXPECT_EQ(seen[static_cast<std::size_t>(prize)], 0);
        }
    }

    // Shown anew, the box is closed and can be taken again.
    world.Seconds(3);
    ASSERT_FALSE(world.BoxUsable());
    // Switching the box off and on is what resets it: closed picture back, opened picture and
    // prize number hidden, button usable.
    world.box->gameObject().SetActive(false);
    world.box->gameObject().SetActive(true);
    EXPECT_TRUE(world.BoxUsable());
    EXPECT_TRUE(world.closed->activeSelf());
    EXPECT_FALSE(world.opened->activeSelf());
    EXPECT_FALSE(world.prize->gameObject().activeSelf());
}

TEST(GiftButton, WithoutAWatchedAdvertisementNothingIsCredited) {
    // Quits means no advertisement is shown and the buttons stay usable. BoxBack means one was
    // shown but gave no prize, and the buttons are freed. StaysLocked means it was watched to the
    // end without a connection, and the buttons remain locked.
    enum class Outcome { Quits, BoxBack, StaysLocked };
    struct Case {
        const char* why;
        bool started;
        bool online;
        // Empty when the press is expected to start no advertisement, so there is none to finish.
        std::optional<ShowCompletionState> ended;
        bool offlineBeforeTheReward;
        Outcome outcome;
    };
    const Case cases[] = {
        {"the advertisement service has not started: the press quits",
         false,
         true,
         {},
         false,
         Outcome::Quits},
        {"offline: the press quits", true, false, {}, false, Outcome::Quits},
        {"closed early: the box comes back", true, true, ShowCompletionState::SKIPPED, false,
         Outcome::BoxBack},
        {"an unknown end: the box comes back", true, true, ShowCompletionState::UNKNOWN, false,
         Outcome::BoxBack},
        {"the connection lost before the reward: locked until the screen is left", true, true,
         ShowCompletionState::COMPLETED, true, Outcome::StaysLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LocalGift world;
        world.game.gemsSum = 30;
        world.ads->initialized = c.started;
        world.services.reachability->reachable = c.online;
        // A quit puts the continue price back to its start.
        world.ads->continueGemPrice = 99;

        world.box->Press();
        if (c.ended) {
            ASSERT_TRUE(world.adService.IsShowing());
            // The connection changes while the advertisement is showing, after the press has
            // already passed its own check. The reward therefore needs a check of its own when the
            // advertisement ends.
            world.services.reachability->reachable = !c.offlineBeforeTheReward;
            world.adService.Finish(*c.ended);
        }
        world.Seconds(3);
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), 30);
        // The pending reward is cleared in every case, so it cannot be paid out by a later
        // advertisement.
        EXPECT_EQ(world.rewarded->currentReward, RewardType::None);
        EXPECT_EQ(world.adService.shown, c.outcome == Outcome::Quits ? 0 : 1);
        // The marker 99 tells the two paths apart: a quit sets the price to 10, the other endings
        // leave it alone.
        EXPECT_EQ(static_cast<int>(world.ads->continueGemPrice), c.outcome == Outcome::Quits ? 10 : 99);
        EXPECT_EQ(world.BoxUsable(), c.outcome != Outcome::StaysLocked);
        EXPECT_EQ(world.OthersUsable(), c.outcome != Outcome::StaysLocked);
        EXPECT_TRUE(world.box->gameObject().activeSelf());
        EXPECT_TRUE(world.closed->activeSelf());
        EXPECT_FALSE(world.prize->gameObject().activeSelf());
        if (c.outcome == Outcome::BoxBack) {
            EXPECT_EQ(NS_Core::NS_Singleton::TimeController::continueAdTimeScale, 1);
        }
    }
}

TEST(SaveDataControllerBackEnd, AChangeWhoseAnswerIsLostIsSentAgainAndCreditedOnce) {
    struct Case {
        const char* why;
        const char* path;
        const char* cause;
        bool result;
    };
    const Case cases[] = {
        {"a points change, as every reward sends", SaveDataControllerBackEnd::StorePointsUrl, "points",
         false},
        {"a run's result", SaveDataControllerBackEnd::StoreResultUrl, "store-result", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OnlineFlight world;
        world.SignIn();
        // Between the game and the server: the first try reaches the server, whose answer is then
        // replaced by a gateway error; everything else passes through.
        TestSupport::LoopbackServer proxy;
        // Forwards to the real server, whose address is taken here, before the game is pointed at
        // the proxy.
        const auto forward = TestSupport::ForwardTo(world.server.Url());
        std::vector<std::string> keys;
        proxy.Route(
            "POST", c.path,
            [&keys, forward](const TestSupport::ServedRequest& request, TestSupport::ServedReply& reply) {
                // The key is noted for every try before it is forwarded, so the size of the list
                // is also the number of tries. It is 1 during the first, and just that answer is
                // replaced.
                keys.push_back(request.Header("idempotency-key"));
                forward(request, reply);
                if (keys.size() == 1) {
                    reply.status = 502;
                    reply.body = "";
                }
            });
        // The profile and the token renewal also go through the proxy, so the game can still reach
        // them while it uses the proxy's address.
        proxy.Route("GET", "/api/v1/profile/me", forward);
        proxy.Route("POST", "/api/v1/auth/refresh-token", forward);
        BoardsTest::BoardsGame::BackController::BaseUrl.clear();
        // The address is static and shared by the whole client. The sign-in above went to the
        // server directly; requests from here on go through the proxy.
        ASSERT_TRUE(BoardsTest::BoardsGame::BackController::SetBaseUrl(proxy.url()));

        int successes = 0;
        if (c.result) {
            world.game.metersPassed = 20;
            // The success callback is the second argument here but the last one in the SendScore
            // call below. In both calls the final balance to expect is 7 gems.
            world.sync.SendScoreWithMeters(
                false, [&successes] { ++successes; }, {}, 3, 7);
        } else {
            world.sync.SendScore(0, 7, {}, [&successes] { ++successes; });
        }
        ASSERT_TRUE(world.FramesUntil([&] { return successes == 1; })) << world.ServerLog();
        // The first answer was an error, so the single success must come from a second request.
        ASSERT_EQ(keys.size(), 2u) << "one lost answer, one retry";
        EXPECT_EQ(keys[0].size(), 32u);
        EXPECT_EQ(keys[1], keys[0]) << "the retry is the same change";
        // Both tries reached the server, yet its ledger has one entry of 7. Two entries would mean
        // that the repeated key was treated as a new change.
        EXPECT_EQ(world.GemLedger(c.cause), std::vector<int>{7}) << world.ServerLog();

        // The proxy ends with this case, so the static address goes back to the server before the
        // profile is read.
        BoardsTest::BoardsGame::BackController::BaseUrl.clear();
        ASSERT_TRUE(BoardsTest::BoardsGame::BackController::SetBaseUrl(world.server.Url()));
        EXPECT_EQ(world.Profile(), 7);
        // The game's own balance must be 7 as well: the retry may not add the gems a second time
        // on this side either.
        EXPECT_EQ(static_cast<int>(world.game.gemsSum), 7);
    }
}
