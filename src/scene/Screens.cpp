/*
 * Assembles the game's canvases and controllers in one pass. BuildScreens fills a shared record
 * and hands it from builder to builder; what an early builder leaves there, such as canvas
 * handles, the power-up row and the home short cuts, later ones read. A builder typically makes a
 * canvas at a fixed drawing order, adds panels and buttons, attaches flow components, points the
 * button listeners at them and switches the canvas off. The order of calls is part of the design:
 * the menu needs the run and home, the tutorial needs the run's buttons, and the save data
 * controller wakes last.
 */
#include "scene/Screens.h"

#include "backend/BackController.h"
#include "backend/ConnectAgainButton.h"
#include "backend/InternetController.h"
#include "backend/LoadingScreen.h"
#include "backend/SaveDataController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/BackStory.h"
#include "core/CanvasController.h"
#include "core/ContinueButton.h"
#include "core/GameController.h"
#include "core/GameOverStats.h"
#include "core/HomeButton.h"
#include "core/LivesCounterContinue.h"
#include "core/MusicButton.h"
#include "core/PauseButton.h"
#include "core/QuitButton.h"
#include "core/ResumeButton1.h"
#include "core/SafeGameplayStopwatch.h"
#include "core/SaveNotice.h"
#include "core/SettingsMenu.h"
#include "core/SoundButton.h"
#include "core/StackItemsButton.h"
#include "core/StopWatch.h"
#include "core/VibrationButton.h"
#include "meta/AchievementController.h"
#include "meta/AlbumController.h"
#include "meta/CurrencyFillAnimator.h"
#include "meta/CurrentBalanceView.h"
#include "meta/DailyRewardsController.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "meta/GameOverCurrentStatsView.h"
#include "meta/GiftButton.h"
#include "meta/SkinController.h"
#include "meta/StarHuntController.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "player/ItemFunctioning.h"
#include "scene/AdCards.h"
#include "scene/CountryScreen.h"
#include "scene/CurrencyFlight.h"
#include "scene/DailyRewardsScreen.h"
#include "scene/ItemStackScreen.h"
#include "scene/LeaderboardScreen.h"
#include "scene/LoginScreens.h"
#include "scene/MainMenuScreen.h"
#include "scene/ScreenParts.h"
#include "scene/SkinsScreen.h"
#include "scene/StarHuntScreen.h"
#include "services/AdsController.h"
#include "services/InAppRatingController.h"
#include "services/InterstitialAdController.h"
#include "services/RewardAdController.h"
#include "spawning/TutorialController.h"
#include "ui/CloseDialogButton.h"
#include "ui/GraphicTabletUiScaler.h"
#include "ui/MenuPanels.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::CanvasObjects;
using NS_Core::NS_Singleton::GameController;
using Platform::Button;
using Platform::Color;
using Platform::GameObject;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;
namespace Buttons = NS_Core::NS_Buttons;

// Drawing order of the screens, lowest first.
constexpr int kRunOrder = 5;
// The gaps leave room for layers set relative to a base. The star hunt screen takes 10 + 2 = 12
// and the game-over boards 12 + 1 = 13, both still under the menu at 15, and the tutorial uses 30,
// 31 and 32. An offset that reaches the next constant changes which screen covers which.
constexpr int kHomeOrder = 10;
// Shared by both continue screens and the game-over screen, so the order does not rank them
// against each other.
constexpr int kRunEndOrder = 12;
constexpr int kMainMenuOrder = 15;
constexpr int kPauseOrder = 20;
constexpr int kTutorialOrder = 30;
constexpr int kBackStoryOrder = 40;
constexpr int kLoadingOrder = 50;
constexpr int kNoticeOrder = 60;
/// Advertisements cover everything, the loading screen too.
constexpr int kAdCardsOrder = 70;

/// The power-up buttons' size on a big display, against a phone's.
constexpr float kTabletItemStackScale = 0.85f;

constexpr Color kDim{0.02f, 0.03f, 0.1f, 0.72f};
constexpr Color kGold{1.0f, 0.85f, 0.23f, 1};
constexpr Color kDanger{1.0f, 0.48f, 0.16f, 1};
/// Gem pictures of the gift's flight; a larger prize lands the rest on the counter at the end.
constexpr int kGiftFlyingGems = 12;

/// What the screen builders share.
struct Screens {
    // References into what the caller owns. The record itself lives on the stack of BuildScreens,
    // while listeners stay behind in the scene, so a listener must capture the component or object
    // it needs and not this record.
    Platform::Scene& scene;
    const ScreensInput& input;
    Platform::SpriteLibrary& sprites;
    UiBuilder ui;
    // Filled in by the builders one handle at a time and given to CanvasController near the end of
    // BuildScreens; a handle has to be set before then to reach it.
    CanvasObjects canvases;
    /// The run screen's row of power-up buttons, once built.
    GameObject* itemStack = nullptr;
    /// Home's way into the menu, and its short cuts to two of the menu's tabs.
    NS_Core::HomeButton* menuOpener = nullptr;
    // BuildHome makes these two before the tabs they lead to exist, so they start without
    // listeners. BuildScreens adds those once the menu is built.
    Button* achievementsShortCut = nullptr;
    Button* leaderboardsShortCut = nullptr;
    /// Where home's daily rewards button goes once the menu's daily tab is built.
    RectTransform* dailyRewardsSlot = nullptr;
};

// Places a component by the rectangle of its own object. Buttons come here without a size, as they
// got one when they were made; labels pass theirs.
void Put(const Platform::Component& component, Anchor anchor, Vector2 offset,
         std::optional<Vector2> size = {}) {
    UiBuilder::Place(RectOf(component), anchor, offset, size);
}

// Looks the sprite up by name and makes an Art image of it, so the picture takes no presses. That
// is what lets it lie on a button, like the notification dot on MENU or the gem on the paying
// button, without getting in the button's way.
Image& Picture(Screens& s, RectTransform& parent, const char* name, const char* sprite, Vector2 size) {
    return Art(parent, name, &s.sprites.Get(sprite), size);
}

Platform::Canvas& Screen(Screens& s, const char* name, int order) {
    return UiBuilder::MakeCanvas(s.scene, name, order);
}

/// The icon of an icon button (its child named "Icon"), which a switch swaps to show its state.
Image* IconOf(const Button& button) {
    const Platform::Transform& face = button.gameObject().transform();
    // Goes through direct children only and stops at the first one named "Icon". If that child is
    // renamed or nested deeper the result is null, so a caller that uses the picture at once has
    // to check, as BuildGameOverGift does.
    for (int i = 0; i < face.childCount(); ++i) {
        GameObject& child = face.GetChild(i)->gameObject();
        if (child.name() == "Icon") {
            return child.GetComponent<Image>();
        }
    }
    return nullptr;
}

/// A counter's number (the Text among the counter's children).
Text* CounterText(RectTransform& counter) {
    return counter.gameObject().GetComponentInChildren<Text>(true);
}

// Lays out home and leaves loose ends on purpose for later: the menu opener, two short cut buttons
// and an empty slot for the daily rewards button. Their targets belong to the menu, which is built
// afterwards. The star hunt needs nothing from the menu, so its screen, button and controller are
// finished here.
void BuildHome(Screens& s) {
    GameController& game = s.input.game;
    Platform::Canvas& home = Screen(s, "HomeCanvas", kHomeOrder);
    RectTransform& root = home.rect();
    UiBuilder::Place(RectOf(Picture(s, root, "Logo", "ui_logo", {900, 270})), Anchor::Top, {0, -90});
    auto& view = root.gameObject().AddComponent<NS_Core::CurrentBalanceView>();
    RectTransform& best = s.ui.Counter(root, "ui_icon_trophy", "0.0");
    UiBuilder::Place(best, Anchor::Center, {-420, 40});
    RectTransform& stars = s.ui.Counter(root, "ui_icon_star", "0");
    UiBuilder::Place(stars, Anchor::Center, {0, 40});
    RectTransform& gems = s.ui.Counter(root, "ui_icon_gem", "0");
    UiBuilder::Place(gems, Anchor::Center, {420, 40});
    // The view was added before its counters existed and is filled here. The game controller gets
    // it only after all three texts are set.
    view.meters = CounterText(best);
    view.stars = CounterText(stars);
    view.gems = CounterText(gems);
    game.homeScreenPlayerStats = &view;

    Button& play = s.ui.TextButton(root, "PLAY", {520, 160});
    play.gameObject().SetName("StartButton");
    Put(play, Anchor::Bottom, {0, 170});
    // The listener captures the component by reference, so the component must live as long as the
    // button. Keeping both on one object gives that, and most buttons below follow the same
    // pattern.
    auto& start = play.gameObject().AddComponent<Buttons::StartButton>();
    play.AddListener([&start] { start.OnClickStartButton(); });

    Button& menu = s.ui.IconTextButton(root, "ui_icon_ship", "MENU", {300, 120}, Style::Secondary);
    menu.gameObject().SetName("MenuButton");
    Put(menu, Anchor::TopRight, {-40, -30});
    auto& opener = menu.gameObject().AddComponent<NS_Core::HomeButton>();
    menu.AddListener([&opener] { opener.OnClickHomeButton(); });
    // The dot that says an achievement waits to be claimed.
    Image& dot = Picture(s, RectOf(menu), "NotificationDot", "ui_notification_dot", {44, 44});
    // Positive offsets push the dot 8 units out past the button's top right corner. Pieces meant
    // to stay inside that corner use negative x and y instead, as MENU does with -40 and -30.
    UiBuilder::Place(RectOf(dot), Anchor::TopRight, {8, 8});
    opener.notificationIcon = &dot.gameObject();
    dot.gameObject().SetActive(false);
    s.menuOpener = &opener;
    // Under the menu button: the daily rewards, bright while a day waits to be claimed.
    RectTransform& daily = UiBuilder::Element(root, "DailyRewardsSlot", {150, 150});
    // MENU starts 30 below the top edge and is 120 high, so it ends at 150; starting at 175 leaves
    // a gap of 25.
    UiBuilder::Place(daily, Anchor::TopRight, {-40, -175});
    s.dailyRewardsSlot = &daily;
    // Either side of PLAY: straight to the achievements or the leaderboards.
    Button& achievements = s.ui.IconButton(root, "ui_icon_achievements", {150, 150});
    achievements.gameObject().SetName("HomeAchievementsButton");
    // The icon's centre is 175 + 150 / 2 = 250 above the bottom edge, the same as PLAY's 170 + 160
    // / 2, so the three buttons line up although their heights differ. Sideways, PLAY reaches 260
    // from the middle and the icons begin at 430 - 75 = 355.
    Put(achievements, Anchor::Bottom, {-430, 175});
    Button& boards = s.ui.IconButton(root, "ui_icon_leaderboard", {150, 150});
    boards.gameObject().SetName("HomeLeaderboardsButton");
    Put(boards, Anchor::Bottom, {430, 175});
    s.achievementsShortCut = &achievements;
    s.leaderboardsShortCut = &boards;
    // The star hunt's button at the top left, beside the logo, and its event screen.
    RectTransform& huntSlot = UiBuilder::Element(root, "StarHuntSlot", {480, 260});
    UiBuilder::Place(huntSlot, Anchor::TopLeft, {16, -24});
    // The event screen is built before its home button because the button is handed the screen's
    // board. Both countdowns then go into one controller's list, so the time on the button and the
    // time on the screen have a single source.
    StarHuntScreen hunt = BuildStarHuntScreen(s.scene, s.ui, kHomeOrder + 2);
    StarHuntHomeButton huntButton = BuildStarHuntHomeButton(s.scene, s.ui, huntSlot, &hunt.board);
    auto& hunts =
        s.scene.CreateObject("StarHuntController").AddComponent<NS_Core::NS_Singleton::StarHuntController>();
    hunts.timersToUpdate = {&hunt.countdown, &huntButton.countdown};
    s.canvases.starHuntCanvas = &hunt.canvas.gameObject();

    Text& hint =
        s.ui.Label(root, "Hold the left half (Space) to fly, the right half (J) to shoot; 1-5 use power-ups",
                   Role::Caption);
    Put(hint, Anchor::Bottom, {0, 70}, Vector2{1700, 60});
    s.canvases.homeCanvas = &home.gameObject();
    home.gameObject().SetActive(false); // the loading screen shows it once the game is entered
}

/// The run's pause button (top left), the pause screen with its sound switches and quit
/// confirmation, and the safe countdown that gives the game back after a resume or a continue.
void BuildPause(Screens& s, RectTransform& runRoot) {
    Button& pause = s.ui.IconButton(runRoot, "ui_icon_pause", {120, 120});
    pause.gameObject().SetName("PauseButton");
    pause.navigable = false; // Escape and Start press it through their own binding
    Put(pause, Anchor::TopLeft, {40, -30});
    s.canvases.pauseButton = &pause.gameObject();

    Platform::Canvas& paused = Screen(s, "PauseCanvas", kPauseOrder);
    RectTransform& pausedRoot = paused.rect();
    // Made before the panels, so it lies behind them. Added after them it would cover them and
    // take their presses.
    Dimmer(pausedRoot, kDim);
    RectTransform& panel = s.ui.Panel(pausedRoot, {720, 860});
    Text& title = s.ui.Label(panel, "PAUSED", Role::Title);
    Put(title, Anchor::Top, {0, -60}, Vector2{600, 110});
    Button& resume = s.ui.TextButton(panel, "RESUME", {480, 130}, Style::Positive);
    resume.gameObject().SetName("ResumeButton");
    Put(resume, Anchor::Center, {0, 150});
    Button& restart = s.ui.TextButton(panel, "RESTART", {480, 110}, Style::Primary);
    restart.gameObject().SetName("RestartButton");
    // Offsets run between centres and RESUME is the taller button, so the steps differ. RESUME
    // ends at 150 - 65 = 85 and RESTART begins at 10 + 55 = 65, a gap of 20; RESTART ends at -45
    // and QUIT begins at -120 + 55 = -65, again 20.
    Put(restart, Anchor::Center, {0, 10});
    Button& quit = s.ui.TextButton(panel, "QUIT", {480, 110}, Style::Negative);
    quit.gameObject().SetName("QuitButton");
    Put(quit, Anchor::Center, {0, -120});

    // Music, sound and vibration, one press each.
    Button& music = s.ui.IconButton(panel, "ui_icon_music_on", {110, 110});
    Put(music, Anchor::Bottom, {-150, 50});
    auto& musicSwitch = music.gameObject().AddComponent<Buttons::MusicButton>();
    music.AddListener([&musicSwitch] { musicSwitch.OnClickMusicButton(); });
    Button& sound = s.ui.IconButton(panel, "ui_icon_sound_on", {110, 110});
    Put(sound, Anchor::Bottom, {0, 50});
    auto& soundSwitch = sound.gameObject().AddComponent<Buttons::SoundButton>();
    sound.AddListener([&soundSwitch] { soundSwitch.OnClickSoundButton(); });
    Button& vibration = s.ui.IconButton(panel, "ui_icon_vibration_on", {110, 110});
    Put(vibration, Anchor::Bottom, {150, 50});
    auto& vibrationSwitch = vibration.gameObject().AddComponent<Buttons::VibrationButton>();
    vibration.AddListener([&vibrationSwitch] { vibrationSwitch.OnClickVibrationButton(); });
    musicSwitch.image = IconOf(music);
    soundSwitch.image = IconOf(sound);
    vibrationSwitch.image = IconOf(vibration);

    // A child of the pause canvas made after the main panel, so it lies over that panel when QUIT
    // switches it on, and it goes away with the canvas when the pause ends.
    RectTransform& warning = s.ui.Panel(pausedRoot, {760, 420});
    warning.gameObject().SetName("QuitWarning");
    Text& question = s.ui.Label(warning, "Leave this run?", Role::Heading);
    Put(question, Anchor::Top, {0, -70}, Vector2{680, 90});
    Button& yes = s.ui.TextButton(warning, "YES", {280, 120}, Style::Negative);
    yes.gameObject().SetName("YesButton");
    Put(yes, Anchor::Bottom, {-160, 60});
    Button& no = s.ui.TextButton(warning, "NO", {280, 120}, Style::Positive);
    no.gameObject().SetName("NoButton");
    Put(no, Anchor::Bottom, {160, 60});
    warning.gameObject().SetActive(false);

    // This component sits on the run's pause button, yet YES and NO on the pause canvas call it
    // too. Their listeners hold a reference to it, so the pause button must not be destroyed while
    // the pause canvas is in use.
    auto& pauseFlow = pause.gameObject().AddComponent<Buttons::PauseButton>();
    pauseFlow.pausedBG = &paused.gameObject();
    pauseFlow.warningScreen = &warning.gameObject();
    pauseFlow.pauseButton = &pause;
    pause.AddListener([&pauseFlow] { pauseFlow.OnClickPauseButton(); });
    yes.AddListener([&pauseFlow] { pauseFlow.OnClickYesButton(); });
    no.AddListener([&pauseFlow] { pauseFlow.OnClickNoButton(); });
    GameObject* warningObject = &warning.gameObject();
    // QUIT does not leave the run by itself. It records the event and opens the warning; the
    // answer goes to pauseFlow through YES or NO. The object is captured as a pointer copied into
    // the listener, which outlives this function.
    quit.AddListener([warningObject] {
        Platform::Analytics::CustomEvent("Quit_On_Pause");
        warningObject->SetActive(true);
    });

    auto& resuming = resume.gameObject().AddComponent<Buttons::ResumeButton1>();
    resuming.pausedBg = &paused.gameObject();
    resuming.pauseButton = &pause;
    resume.AddListener([&resuming] { resuming.OnClickResumeButton(); });
    auto& restarting = restart.gameObject().AddComponent<Buttons::RestartButton>();
    restarting.restartButton = &restart;
    // The game-over screen uses the same restart component and the same final call. Only the
    // analytics call ahead of it differs, which keeps restarts from the two screens apart in the
    // statistics.
    restart.AddListener([&restarting] {
        restarting.AnalyticsRestartOnPause();
        restarting.OnClickRestarButton();
    });

    // The countdown: a large number in the middle of the field.
    const ScreensTuning& t = s.input.tuning;
    // The number belongs to the run canvas, not the pause canvas, so it can show once the pause
    // canvas is off, and after a continue, when there was no pause screen at all.
    Text& count = s.ui.Label(runRoot, "3", Role::Title);
    count.fontSize = 220;
    Put(count, Anchor::Center, {0, 40}, Vector2{400, 300});
    // The component goes on the run canvas's own object because the number is switched off below
    // until it is needed. On the number's object it would be inactive along with it.
    auto& countdown = runRoot.gameObject().AddComponent<Buttons::SafeGameplayStopwatch>();
    countdown.counterText = &count;
    countdown.pauseButton = &pause;
    countdown.duration = t.countdownDuration;
    countdown.maxCountRepetition = t.maxCountRepetition;
    countdown.fadeDuration = t.countdownFadeDuration;
    countdown.scaleDuration = t.countdownScaleDuration;
    countdown.scaleValueMin = t.countdownScaleValueMin;
    countdown.alphaValueMin = t.countdownAlphaValueMin;
    countdown.scalingCurve = ToCurve(t.countdownScalingCurve);
    countdown.fadingCurve = ToCurve(t.countdownFadingCurve);
    count.gameObject().SetActive(false);
    paused.gameObject().SetActive(false);
}

// Builds the run's display as two stretched layers, the statistics and the power-up buttons. Each
// has its own handle, so one can be hidden while the other stays. The pause button and the resume
// countdown are added to the same root by BuildPause.
void BuildRun(Screens& s) {
    GameController& game = s.input.game;
    Platform::Canvas& run = Screen(s, "RunCanvas", kRunOrder);
    RectTransform& root = run.rect();
    RectTransform& stats = UiBuilder::Element(root, "RunStats");
    stats.Stretch();
    Text& meters = s.ui.Label(stats, "0.0", Role::Title);
    Put(meters, Anchor::Top, {0, -30}, Vector2{500, 100});
    RectTransform& runStars = s.ui.Counter(stats, "ui_icon_star", "0");
    UiBuilder::Place(runStars, Anchor::TopRight, {-360, -40});
    RectTransform& runGems = s.ui.Counter(stats, "ui_icon_gem", "0");
    UiBuilder::Place(runGems, Anchor::TopRight, {-40, -40});
    game.metersPassedText = &meters;
    game.scoreText = CounterText(runStars);
    game.gemsText = CounterText(runGems);
    s.canvases.gameCanvasStats = &stats.gameObject();

    RectTransform& itemButtons = UiBuilder::Element(root, "ItemButtons");
    itemButtons.Stretch();
    // Without items the row, its settings switch and the tablet adjuster are all left out, and
    // s.itemStack stays null; BuildMainMenu is then passed that null. The empty layer is still
    // made, so the itemButtons handle is set either way.
    if (s.input.items != nullptr) {
        s.itemStack = &BuildItemStack(itemButtons, *s.input.items, s.sprites).gameObject();
        // Each run shows the stack as the settings say, as the buttons switch on.
        itemButtons.gameObject().AddComponent<NS_Core::StackItemsButton>().stackButtons = s.itemStack;
        // A big display (a tablet, a desktop monitor) needs no finger-sized power-up buttons. The
        // adjuster acts as it wakes, so it wakes once its list is set.
        GameObject& adjuster = s.scene.CreateObject("TabletAdjuster", &root.transform());
        adjuster.SetActive(false);
        auto& tablet = adjuster.AddComponent<NS_Core::GraphicTabletUiScaler>();
        tablet.affectScale = true;
        NS_Core::TabletRectConfig smaller;
        smaller.rectTransform = s.itemStack->GetComponent<RectTransform>();
        smaller.scale = kTabletItemStackScale;
        tablet.rectTransformsToConfig.push_back(smaller);
        adjuster.SetActive(true);
    }
    s.canvases.itemButtons = &itemButtons.gameObject();
    // Called after the run's own layers, so the pause button and the countdown lie over them. It
    // also sets the pauseButton handle that BuildTutorial reads later.
    BuildPause(s, root);
    s.canvases.gameCanvas = &run.gameObject();
    run.gameObject().SetActive(false);
}

/// One of the two continue screens: the hearts left, the offer's timer, the price in gems, the
/// advertisement (with `withAd`) and giving up.
GameObject& BuildContinue(Screens& s, const char* name, bool withAd) {
    // Both variants come from this one function and differ only in the advertisement button and
    // the panel's height. BuildScreens calls it twice and keeps each canvas under its own handle.
    // The canvas comes back switched off.
    Platform::Canvas& canvas = Screen(s, name, kRunEndOrder);
    RectTransform& root = canvas.rect();
    Dimmer(root, {0.02f, 0.03f, 0.1f, 0.55f});
    // The extra 140 makes room for the advertisement button. The gem button ends 410 + 130 = 540
    // below the panel's top, and the advertisement runs from 570 to 690. GIVE UP hangs from the
    // bottom and starts 160 above it: at 740 in the tall panel and at 600 in the short one, clear
    // of the button above in both.
    RectTransform& panel = s.ui.Panel(root, {900, withAd ? 900.0f : 760.0f});
    panel.gameObject().SetName("ContinuePanel");
    auto& panelGroup = panel.gameObject().AddComponent<Platform::CanvasGroup>();
    Text& title = s.ui.Label(panel, "KNOCKED OUT!", Role::Title, kDanger);
    Put(title, Anchor::Top, {0, -50}, Vector2{800, 110});
    Text& ask = s.ui.Label(panel, "Continue the run?", Role::Body);
    Put(ask, Anchor::Top, {0, -150}, Vector2{800, 60});

    RectTransform& heartsRow = UiBuilder::Element(panel, "Hearts", {600, 110});
    UiBuilder::Place(heartsRow, Anchor::Top, {0, -220});
    auto& hearts = heartsRow.gameObject().AddComponent<NS_Core::LivesCounterContinue>();
    // At least one heart is drawn, even when the input says zero or less.
    const int count = std::max(1, s.input.hearts);
    for (int i = 0; i < count; ++i) {
        Image& heart = Picture(s, heartsRow, "Heart", "ui_icon_heart", {100, 100});
        // Centres the row for any count, 120 between neighbours. Three hearts land at (0 - 1) *
        // 120 = -120, 0 and 120; two at -60 and 60. Five hearts span 4 * 120 + 100 = 580 of the
        // row's 600, so a sixth would reach past its ends.
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 120;
        UiBuilder::Place(RectOf(heart), Anchor::Center, {x, 0});
        // Pushed from left to right, so index 0 is the leftmost heart.
        hearts.livesImages.push_back(&heart);
    }

    Image& timer = s.ui.ProgressBar(panel, {640, 30});
    // ProgressBar returns the part that fills; the bar around it is that image's parent. So the
    // parent is what gets placed here, and the parent also carries the StopWatch below, while the
    // returned image is its fillImage.
    UiBuilder::Place(UiBuilder::ParentOf(timer), Anchor::Top, {0, -350});

    // The gem button: "USE <price>" and the gem, side by side about the middle.
    Button& gems = s.ui.TextButton(panel, "", {560, 130}, Style::Positive);
    gems.gameObject().SetName("ContinueWithGemsButton");
    Put(gems, Anchor::Top, {0, -410});
    auto& gemGroup = gems.gameObject().AddComponent<Platform::CanvasGroup>();
    RectTransform& face = RectOf(gems);
    Text& price = s.ui.Label(face, "USE 10", Role::Heading, std::nullopt, Text::Anchor::MiddleRight);
    RectTransform& priceRect = RectOf(price);
    priceRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With the pivot on the right edge and the text aligned to the right, a longer price grows to
    // the left, away from the gem.
    priceRect.SetPivot({1, 0.5f});
    priceRect.SetSizeDelta({260, 90});
    Image& gemIcon = Picture(s, face, "Gem", "ui_icon_gem", {70, 70});
    RectTransform& gemRect = RectOf(gemIcon);
    UiBuilder::Place(gemRect, Anchor::Center, {30, 0});
    // With the pivot moved to its left edge, the gem covers 30 to 100 right of the button's
    // middle. Left at the centre, the pivot would put half of the picture to the left of 30,
    // towards the price.
    gemRect.SetPivot({0, 0.5f});

    Button* ad = nullptr;
    if (withAd) {
        ad = &s.ui.IconTextButton(panel, "ui_icon_ad", "WATCH AD", {560, 120}, Style::Primary);
        ad->gameObject().SetName("ContinueWithAdButton");
        Put(*ad, Anchor::Top, {0, -570});
    }
    Button& giveUp = s.ui.TextButton(panel, "GIVE UP", {400, 110}, Style::Negative);
    giveUp.gameObject().SetName("GiveUpButton");
    Put(giveUp, Anchor::Bottom, {0, 50});

    // Short of gems: where they come from, and the way back.
    RectTransform& shortOf = s.ui.Panel(root, {820, 460});
    shortOf.gameObject().SetName("NotEnoughGems");
    Text& shortTitle = s.ui.Label(shortOf, "Not enough gems", Role::Heading, kGold);
    Put(shortTitle, Anchor::Top, {0, -60}, Vector2{740, 90});
    Text& shortBody = s.ui.Label(shortOf, "Destroy hazards to earn gems: every few earn one.", Role::Body);
    shortBody.wrap = true;
    Put(shortBody, Anchor::Center, {0, 20}, Vector2{700, 140});
    Button& back = s.ui.TextButton(shortOf, "BACK", {320, 110}, Style::Primary);
    back.gameObject().SetName("BackButton");
    Put(back, Anchor::Bottom, {0, 50});
    shortOf.gameObject().SetActive(false);

    auto& offer = panel.gameObject().AddComponent<Buttons::ContinueButton>();
    // Without an advertisement the first entry is null and the gem button keeps index 1. Code that
    // walks this list has to allow for the null.
    offer.buttons = {ad, &gems};
    offer.priceText = &price;
    offer.gemIcon = &gemIcon;
    offer.buttonCanvasGroup = &gemGroup;
    offer.gemImageRect = &gemRect;
    offer.objectToOpen = &shortOf.gameObject();
    offer.continueCanvasGroup = &panelGroup;
    // The flag says how the player pays: true for gems, false for watching the advertisement. Both
    // buttons otherwise lead to the same call.
    gems.AddListener([&offer] { offer.OnClickContinueButton(true); });
    if (ad != nullptr) {
        ad->AddListener([&offer] { offer.OnClickContinueButton(false); });
    }
    back.AddListener([&offer] { offer.OnClickBackFromObjectToOpen(); });
    auto& quitter = giveUp.gameObject().AddComponent<Buttons::GiveUpButton>();
    giveUp.AddListener([&quitter] { quitter.OnClickGiveUpButton(); });

    auto& watch = UiBuilder::ParentOf(timer).gameObject().AddComponent<NS_Core::StopWatch>();
    // The offer's timer stops the paying buttons only; the advertisement's button follows the
    // advertisement service, and giving up stays.
    watch.buttons = {&gems};
    watch.fillImage = &timer;
    watch.duration = s.input.tuning.continueOfferDuration;

    canvas.gameObject().SetActive(false);
    return canvas.gameObject();
}

/// The boards over the game-over screen, to see where the run just ended puts the player.
GameObject& BuildGameOverLeaderboard(Screens& s) {
    // A canvas of its own, one order above the game-over screen, so that screen can stay on
    // underneath while the dimmer here takes the presses meant for it.
    Platform::Canvas& canvas = Screen(s, "GameOverLeaderboardCanvas", kRunEndOrder + 1);
    RectTransform& root = canvas.rect();
    Dimmer(root, {0.02f, 0.03f, 0.1f, 0.85f});
    RectTransform& panel = s.ui.Panel(root, {1840, 940});
    UiBuilder::Place(panel, Anchor::Center, {0, -60});
    RectTransform& area = UiBuilder::Element(panel, "Boards");
    area.Stretch();
    // On a stretched rectangle the size counts against the parent's, so -60 means 60 smaller each
    // way: 1840 by 940 becomes 1780 by 880, a margin of 30 on every side.
    area.SetSizeDelta({-60, -60});
    BuildLeaderboardPanel(s.scene, s.ui, area, nullptr);
    // Above the panel, clear of the boards' own tabs.
    Button& close = s.ui.IconButton(root, "ui_icon_close", {110, 110}, Style::Negative);
    close.gameObject().SetName("CloseLeaderboardButton");
    Put(close, Anchor::TopRight, {-40, -12});
    auto& closer = close.gameObject().AddComponent<Buttons::CloseLeaderboardGameOverButton>();
    closer.leaderBoardParentGob = &canvas.gameObject();
    close.AddListener([&closer] { closer.OnClickCloseLeaderboardGameOverButton(); });
    // The back action makes the same call as the close button, so both ways out behave alike. A
    // change to how the boards close belongs in the component, where both pick it up.
    Platform::EventSystem::Of(s.scene.engine()).SetBackAction(canvas, [&closer] {
        closer.OnClickCloseLeaderboardGameOverButton();
    });
    canvas.gameObject().SetActive(false);
    return canvas.gameObject();
}

/// The game-over screen's gem balance (top right) and, beside the panel, the gift box that a
/// long enough run may bring; its prize flies into the balance. `others` are the screen's buttons,
/// locked while the gift's advertisement and flight run.
void BuildGameOverGift(Screens& s, RectTransform& root, std::vector<Button*> others) {
    RectTransform& balance = s.ui.Counter(root, "ui_icon_gem", "0");
    balance.gameObject().SetName("GameOverGemBalance");
    UiBuilder::Place(balance, Anchor::TopRight, {-60, -50});
    auto& view = root.gameObject().AddComponent<NS_Core::GameOverCurrentStatsView>();
    view.gems = CounterText(balance);

    // The gift (the box and its caption) sits in a slot of the screen, so the advertisement
    // controller finds the gift of the screen on show by its grandparent.
    RectTransform& slot = UiBuilder::Element(root, "GiftSlot", {320, 400});
    UiBuilder::Place(slot, Anchor::Center, {735, -20});
    // GiftButton goes on this object, whose parent is the slot and whose grandparent is the
    // screen's root. Removing the slot as a needless layer would shift that chain by one level.
    RectTransform& area = UiBuilder::Element(slot, "Gift");
    area.Stretch();
    Button& box = s.ui.IconButton(area, "ui_icon_gift", {260, 260}, Style::Positive);
    box.gameObject().SetName("GiftButton");
    Put(box, Anchor::Top, {0, 0});
    Image* closed = IconOf(box);
    // IconOf may find nothing. The gift then works without a closed picture: the resize is skipped
    // here and giftImage becomes null further down.
    if (closed != nullptr) {
        RectOf(*closed).SetSizeDelta({190, 190});
    }
    // Locked, the box is open or taken: it shows its prize, not a padlock.
    if (auto* look = box.gameObject().GetComponent<UiBuilder::ButtonLook>(); look != nullptr && look->lock) {
        // The exchange clears the look's padlock pointer in the same step that hides the padlock,
        // so the look has no padlock left to bring back when the button is locked later.
        std::exchange(look->lock, nullptr)->SetActive(false);
    }
    Image& open = Picture(s, RectOf(box), "GiftGem", "ui_icon_gem", {170, 170});
    open.raycastTarget = false;
    // The gem and the prize start hidden, leaving the gift icon alone on the box. GiftButton is
    // given all three and so can swap what the box shows.
    open.gameObject().SetActive(false);
    Text& prize = s.ui.Label(RectOf(box), "", Role::Title, kGold);
    Put(prize, Anchor::Bottom, {0, -14}, Vector2{240, 110});
    prize.gameObject().SetActive(false);
    Text& caption = s.ui.Label(area, "FREE GIFT", Role::Heading, kGold);
    Put(caption, Anchor::Bottom, {0, 30}, Vector2{320, 70});

    auto& gift = area.gameObject().AddComponent<NS_Core::GiftButton>();
    // The box comes first and the screen's other buttons follow, so one list covers everything
    // that has to be locked together.
    gift.buttons = {&box};
    gift.buttons.insert(gift.buttons.end(), others.begin(), others.end());
    gift.giftImage = closed != nullptr ? &closed->gameObject() : nullptr;
    gift.gemImage = &open.gameObject();
    gift.prizeText = &prize;
    NS_Core::CurrencyFillAnimator& flight = BuildCurrencyFlight(s.scene, root, balance, kGiftFlyingGems);
    // The flying gems start from the box itself; their goal is the balance counter passed to
    // BuildCurrencyFlight just above.
    flight.gemStartingPos = &RectOf(box);
    gift.flight = &flight;
    box.AddListener([&gift] { gift.OnClickGiftButton(); });
    view.gift = &area.gameObject();
    // The gift starts hidden, and its GiftButton, which sits on the same object, stays inactive
    // with it. The view holds the handle to show it; the slot around it remains active.
    area.gameObject().SetActive(false);
}

// Builds the result panel first and the gift and the leaderboard after it. The gift needs the
// three finished buttons so that it can lock them, and the LEADERBOARD listener needs the boards'
// canvas before it can be attached.
void BuildGameOver(Screens& s) {
    Platform::Canvas& canvas = Screen(s, "GameOverCanvas", kRunEndOrder);
    RectTransform& root = canvas.rect();
    Dimmer(root, {0.02f, 0.03f, 0.1f, 0.6f});
    RectTransform& panel = s.ui.Panel(root, {960, 960});
    Text& title = s.ui.Label(panel, "GAME OVER", Role::Title, kDanger);
    Put(title, Anchor::Top, {0, -50}, Vector2{860, 120});
    Text& meters = s.ui.Label(panel, "0.0 m", Role::Title);
    meters.fontSize = 110;
    Put(meters, Anchor::Top, {0, -165}, Vector2{860, 140});
    Text& newBest = s.ui.Label(panel, "NEW BEST!", Role::Heading, kGold);
    Put(newBest, Anchor::Top, {0, -305}, Vector2{600, 70});

    // Makes one column of icon, value and caption and returns the value's text, the part that
    // changes. The label serves as both object name and caption. Columns are 260 wide and stand at
    // -290, 0 and 290, which leaves 30 between them and takes 840 of the panel's 960.
    auto statRow = [&](const char* icon, const char* label, float x) -> Text& {
        RectTransform& row = UiBuilder::Element(panel, label, {260, 190});
        UiBuilder::Place(row, Anchor::Center, {x, -20});
        Image& picture = Picture(s, row, "Icon", icon, {76, 76});
        UiBuilder::Place(RectOf(picture), Anchor::Top, {0, 0});
        Text& value = s.ui.Label(row, "0", Role::Heading);
        Put(value, Anchor::Top, {0, -80}, Vector2{260, 70});
        Text& caption = s.ui.Label(row, label, Role::Caption);
        Put(caption, Anchor::Bottom, {0, 0}, Vector2{260, 40});
        return value;
    };
    auto& stats = panel.gameObject().AddComponent<NS_Core::GameOverStats>();
    stats.starsText = &statRow("ui_icon_star", "STARS", -290);
    stats.gemsText = &statRow("ui_icon_gem", "GEMS", 0);
    stats.bestText = &statRow("ui_icon_trophy", "BEST", 290);
    stats.metersText = &meters;
    stats.newBestMark = &newBest.gameObject();

    Button& restart = s.ui.IconTextButton(panel, "ui_icon_restart", "RESTART", {400, 130}, Style::Positive);
    restart.gameObject().SetName("RestartButton");
    Put(restart, Anchor::Bottom, {-215, 60});
    Button& quit = s.ui.IconTextButton(panel, "ui_icon_home", "HOME", {400, 130}, Style::Primary);
    quit.gameObject().SetName("QuitButton");
    Put(quit, Anchor::Bottom, {215, 60});
    auto& restarting = restart.gameObject().AddComponent<Buttons::RestartButton>();
    restarting.restartButton = &restart;
    restart.AddListener([&restarting] {
        restarting.AnalyticsRestartOnGameOver();
        restarting.OnClickRestarButton();
    });
    auto& quitting = quit.gameObject().AddComponent<Buttons::QuitButton>();
    quitting.quitButton = &quit;
    quit.AddListener([&quitting] {
        quitting.AnalyticGameOverQuit();
        quitting.OnClickQuitButton();
    });
    Button& leaderboard =
        s.ui.IconTextButton(panel, "ui_icon_leaderboard", "LEADERBOARD", {520, 110}, Style::Secondary);
    leaderboard.gameObject().SetName("GameOverLeaderboardButton");
    // RESTART and HOME end 60 + 130 = 190 above the panel's bottom, so starting at 210 leaves 20
    // between the rows.
    Put(leaderboard, Anchor::Bottom, {0, 210});
    BuildGameOverGift(s, root, {&restart, &quit, &leaderboard});
    GameObject& boards = BuildGameOverLeaderboard(s);
    // The captured name is itself a reference to an object in the scene, so the listener stays
    // valid after this function has returned.
    leaderboard.AddListener([&boards] { boards.SetActive(true); });
    s.canvases.gameOverCanvas = &canvas.gameObject();
    canvas.gameObject().SetActive(false);
}

// Has to run after BuildRun: it copies the handles of the power-up layer and the pause button,
// which would still be empty before that.
void BuildTutorial(Screens& s) {
    auto& tutorial =
        s.scene.CreateObject("TutorialController").AddComponent<NS_Core::NS_Singleton::TutorialController>();
    tutorial.gemTutorialText = s.input.tuning.gemTutorialText;
    for (const char* sprite : {"badge_fire_barrage", "badge_laser", "badge_rocket", "badge_shield",
                               "badge_matrix", "badge_magnet", "badge_star", "star", "gem"}) {
        // The controller receives bare sprite pointers, seven badges followed by the star and the
        // gem, with no names beside them. Their order is therefore part of what it is given; keep
        // it when adding one.
        tutorial.itemSprites.push_back(&s.sprites.Get(sprite));
    }
    tutorial.itemButtons = s.canvases.itemButtons;
    tutorial.pauseButton = s.canvases.pauseButton;

    // Three screens of their own, each on only while it shows, so that keys and the controller
    // work the screens underneath the rest of the time.
    Platform::Canvas& backdrop = Screen(s, "TutorialBackground", kTutorialOrder);
    Dimmer(backdrop.rect(), {0.02f, 0.03f, 0.1f, 0.6f});
    backdrop.gameObject().SetActive(false);
    tutorial.tutorialBackground = &backdrop.gameObject();

    // The controls: the whole screen is the button that starts the first run.
    Platform::Canvas& controlsCanvas = Screen(s, "ControlsTutorialCanvas", kTutorialOrder + 1);
    RectTransform& controls = UiBuilder::Element(controlsCanvas.rect(), "ControlsTutorial");
    controls.Stretch();
    // A plain Image and not Art, because it must receive presses for the button on the same
    // object. The card comes from Picture and takes none, so a tap on it still counts as a tap on
    // the screen.
    auto& controlsBack = controls.gameObject().AddComponent<Image>();
    controlsBack.color = {0.02f, 0.03f, 0.1f, 0.78f};
    auto& controlsButton = controls.gameObject().AddComponent<Button>();
    Image& card = Picture(s, controls, "Card", "ui_tutorial_controls", {1600, 760});
    UiBuilder::Place(RectOf(card), Anchor::Center, {0, 20});
    Text& fly = s.ui.Label(controls, "HOLD TO FLY", Role::Title, kGold);
    Put(fly, Anchor::Center, {-400, 330}, Vector2{760, 110});
    Text& shoot = s.ui.Label(controls, "TAP TO SHOOT", Role::Title, kGold);
    Put(shoot, Anchor::Center, {400, 330}, Vector2{760, 110});
    Text& go = s.ui.Label(controls, "Tap anywhere to start", Role::Heading);
    Put(go, Anchor::Bottom, {0, 40}, Vector2{1000, 80});
    controlsButton.AddListener([&tutorial] { tutorial.CloseTutorial(); });
    controlsCanvas.gameObject().SetActive(false);
    tutorial.controlsTutorialScreen = &controlsCanvas.gameObject();

    // A pickup's card: its picture, what it does, and the button that gives the game back.
    Platform::Canvas& cardCanvas = Screen(s, "ItemTutorialCanvas", kTutorialOrder + 2);
    RectTransform& panel = s.ui.Panel(cardCanvas.rect(), {1000, 560});
    panel.gameObject().SetName("ItemTutorialPanel");
    UiBuilder::Place(panel, Anchor::Center, {0, 40});
    Image& picture = Picture(s, panel, "Picture", "badge_shield", {220, 220});
    UiBuilder::Place(RectOf(picture), Anchor::Left, {60, 40});
    Text& text = s.ui.Label(panel, "", Role::Body, std::nullopt, Text::Anchor::MiddleLeft);
    text.wrap = true;
    // The picture covers 60 to 280 from the panel's left edge. The text ends 50 before the right
    // edge and is 640 wide, so it starts at 1000 - 690 = 310, leaving 30 between them.
    Put(text, Anchor::Right, {-50, 40}, Vector2{640, 300});
    Button& gotIt = s.ui.TextButton(panel, "GOT IT", {360, 120}, Style::Positive);
    gotIt.gameObject().SetName("CloseTutorialButton");
    Put(gotIt, Anchor::Bottom, {0, 50});
    // The card stops the run: a tap meant for the run must not close it, so its button waits a
    // second before it can be pressed.
    auto& closer = gotIt.gameObject().AddComponent<NS_Core::CloseDialogButton>();
    gotIt.AddListener([&closer] { closer.OnClickCloseDialogButton(); });
    cardCanvas.gameObject().SetActive(false);
    tutorial.itemPanel = &cardCanvas.gameObject();
    tutorial.tutorialPanelItemImage = &picture;
    tutorial.dialogBoxText = &text;
    tutorial.closeButton = &gotIt.gameObject();
}

void BuildBackStory(Screens& s) {
    const ScreensTuning& t = s.input.tuning;
    Platform::Canvas& canvas = Screen(s, "BackStoryCanvas", kBackStoryOrder);
    RectTransform& root = canvas.rect();
    RectTransform& slides = UiBuilder::Element(root, "Slides");
    slides.Stretch();
    auto& story = slides.gameObject().AddComponent<NS_Core::BackStory>();
    story.holdImageTime = t.backStoryHoldImageTime;
    story.transitionTime = t.backStoryTransitionTime;
    // Each picture covers the next: the first is drawn last.
    constexpr int kSlides = 4;
    std::vector<Image*> images(kSlides, nullptr);
    // Counts down because later objects draw over earlier ones. With i = 3 the sprite
    // "ui_backstory_4" is made first and ends up at the bottom; with i = 0 the first picture is
    // made last and lies on top. The vector is still indexed by i, so images[0] is the first
    // picture and the story can go through the list in reading order.
    for (int i = kSlides - 1; i >= 0; --i) {
        const std::string sprite = "ui_backstory_" + std::to_string(i + 1);
        RectTransform& rect = UiBuilder::Element(slides, "Slide " + std::to_string(i + 1));
        rect.Stretch();
        auto& image = rect.gameObject().AddComponent<Image>(&s.sprites.Get(sprite));
        image.raycastTarget = false;
        images[static_cast<std::size_t>(i)] = &image;
    }
    story.images = images;
    // Both buttons are made after the slides; made earlier, they would be hidden behind the
    // pictures.
    Button& next = s.ui.TextButton(slides, "NEXT", {300, 110}, Style::Primary);
    next.gameObject().SetName("BackStoryNext");
    Put(next, Anchor::BottomRight, {-50, 40});
    Button& skip = s.ui.TextButton(slides, "SKIP", {240, 100}, Style::Secondary);
    skip.gameObject().SetName("BackStorySkip");
    Put(skip, Anchor::TopRight, {-50, -40});
    next.AddListener([&story] { story.OnClickNextButton(); });
    skip.AddListener([&story] { story.OnClickSkipButton(); });
    story.nextButton = &next.gameObject();
    story.skipButton = &skip.gameObject();
    s.canvases.backStoryCanvas = &canvas.gameObject();
    canvas.gameObject().SetActive(false);
}

// Builds the sign-in screens and the splash under one LoadingScreen component, which both parts
// fill in. Of the canvases made directly by these builders this is the one left switched on, so it
// is what the player sees first.
void BuildLoading(Screens& s) {
    const ScreensTuning& t = s.input.tuning;
    Platform::Canvas& canvas = Screen(s, "LoadingCanvas", kLoadingOrder);
    RectTransform& root = canvas.rect();
    auto& screen = canvas.gameObject().AddComponent<NS_Core::NS_LoadingCanvasConfig::LoadingScreen>();
    BuildLoginScreens(s.ui, s.sprites, root, screen, t);
    // The splash last, over the sign-in screens: nothing under it can be pressed until it is gone.
    RectTransform& splash = UiBuilder::Element(root, "Splash");
    splash.Stretch();
    auto& background = splash.gameObject().AddComponent<Image>(&s.sprites.Get("ui_splash_bg"));
    Image& logo = Picture(s, splash, "SplashLogo", "ui_splash_logo", {900, 420});
    UiBuilder::Place(RectOf(logo), Anchor::Center, {0, 20});
    // The logo starts fully transparent, so the fade-in has something to raise; otherwise it would
    // be visible from the first frame.
    logo.color.a = 0;
    screen.splashBg = &background;
    screen.splashLogo = &logo;
    screen.logoFadeInTime = t.logoFadeInTime;
    screen.holdLogoTime = t.holdLogoTime;
    screen.logoFadeOutTime = t.logoFadeOutTime;
    screen.holdBgAfterLogoFadeOutTime = t.holdBgAfterLogoFadeOutTime;
    screen.bgFadeOutTime = t.bgFadeOutTime;
    Platform::EventSystem::Of(s.scene.engine()).SetBackAction(canvas, [&screen] {
        // Looked up when back is pressed, not when the action is registered, so it follows the
        // dialog's present state. Back counts as answering no, and only while the username warning
        // is really visible, with its parents on as well; at other times this action does nothing.
        if (const Platform::GameObject* dialog = screen.changeUsernameWarningGui.usernameWarningGob;
            dialog != nullptr && dialog->activeInHierarchy()) {
            screen.OnClickNoAreYouSureButton();
        }
    });
    s.canvases.loadingCanvas = &canvas.gameObject();
}

/// The banner that says progress cannot be saved: over every screen, the loading screen too (the
/// save file is read while it shows), and never in the way of a press.
void BuildSaveNotice(Screens& s) {
    Platform::Canvas& canvas = Screen(s, "SaveNoticeCanvas", kNoticeOrder);
    // Switches presses off for the whole canvas, so the panel and the text need no setting of
    // their own.
    canvas.raycasterEnabled = false;
    RectTransform& panel = s.ui.Panel(canvas.rect(), {1400, 120}, true);
    UiBuilder::Place(panel, Anchor::Top, {0, -24});
    Text& text = s.ui.Label(panel, "", Role::Body, kGold);
    Put(text, Anchor::Center, {}, Vector2{1320, 90});
    // The component has an object of its own because the banner's canvas is switched off below. On
    // that canvas it would be inactive just when it has to switch the banner on.
    auto& notice = s.scene.CreateObject("SaveNotice").AddComponent<NS_Core::NS_Singleton::SaveNotice>();
    notice.banner = &canvas.gameObject();
    notice.text = &text;
    canvas.gameObject().SetActive(false);
}

} // namespace

// Before moving a call here, check what it reads from the shared record. BuildMainMenu takes the
// canvas handles and the power-up row, the short cuts use the menu opener, and the daily rewards
// button dereferences the slot that BuildHome left.
void BuildScreens(Platform::Scene& scene, const ScreensInput& input) {
    // The values follow the order in which the fields are declared. The pointers after the
    // canvases are not listed and keep their null defaults until a builder sets them.
    Screens s{scene, input, Platform::RenderWorld::Of(scene.engine()).sprites(), UiBuilder{}, {}};
    auto& ads = scene.CreateObject("AdsController").AddComponent<NS_Core::NS_Singleton::AdsController>();
    ads.defaultContinueGemPrice = input.tuning.defaultContinueGemPrice;
    // The price in force starts out equal to the default, which is kept in a field of its own.
    ads.continueGemPrice = input.tuning.defaultContinueGemPrice;
    ads.minGiftButtonGemReward = input.tuning.minGiftButtonGemReward;
    ads.maxGiftButtonGemReward = input.tuning.maxGiftButtonGemReward;
    // The advertisement units; they play on the platform's advertisement service, which the
    // cards draw where the platform has no network of its own.
    scene.CreateObject("RewardAdController").AddComponent<NS_Core::NS_Singleton::RewardAdController>();
    scene.CreateObject("InterstitialAdController")
        .AddComponent<NS_Core::NS_Singleton::InterstitialAdController>();
    BuildAdCards(scene, s.ui, kAdCardsOrder);

    BuildRun(s);
    BuildHome(s);
    s.canvases.continueCanvas = &BuildContinue(s, "ContinueCanvas", true);
    s.canvases.continueCanvasNoAds = &BuildContinue(s, "ContinueCanvasNoAds", false);
    BuildGameOver(s);
    // The daily streak and the album: made before the menu, whose tabs show what they fetch (the
    // daily tab registers with its controller as it is built).
    scene.CreateObject("DailyRewardsController")
        .AddComponent<NS_Core::NS_Singleton::DailyRewardsController>();
    scene.CreateObject("AlbumController").AddComponent<NS_Core::NS_Singleton::AlbumController>();
    MainMenuScreen menu = BuildMainMenu(scene, s.ui, s.canvases, s.itemStack, kMainMenuOrder);
    input.game.menuGemTextStatus = &menu.gems;
    for (auto [shortCut, tab] : {std::pair{s.achievementsShortCut, kAchievementsTab},
                                 std::pair{s.leaderboardsShortCut, kLeaderboardsTab}}) {
        // Each listener gets its own copy of the opener pointer and the tab number. Writing "tab =
        // tab" makes a new captured variable, since a name from a structured binding cannot be
        // captured directly before C++20.
        shortCut->AddListener([opener = s.menuOpener, &tabs = menu.tabs, tab = tab] {
            // The menu is opened first and the tab chosen second, so the chosen tab is the last
            // word on what the menu shows.
            opener->OnClickHomeButton();
            tabs.OnClickTabButton(tab);
        });
    }
    Button& daily = BuildDailyRewardsHomeButton(scene, s.ui, *s.dailyRewardsSlot, menu.dailyRewards);
    daily.AddListener([&tabs = menu.tabs, menuCanvas = menu.dailyRewards.contentCanvas] {
        // This listener does not open the menu. It checks at the moment of the press and picks the
        // daily tab only if the content canvas exists and is switched on; otherwise the tabs stay
        // as they are.
        if (menuCanvas != nullptr && menuCanvas->activeSelf()) {
            tabs.OnClickTabButton(kDailyRewardsTab);
        }
    });
    BuildTutorial(s);
    BuildBackStory(s);
    BuildLoading(s);
    BuildSaveNotice(s);
    // Called once the run's counter, home's view and the menu's gem text have all been handed to
    // the game controller. Before BuildMainMenu the last of these was still missing.
    input.game.UpdateGemsText();
    // Comes after the last builder that sets a canvas handle, so the controller gets the full set.
    scene.CreateObject("CanvasController")
        .AddComponent<NS_Core::NS_Singleton::CanvasController>()
        .canvasObjects = s.canvases;
    // The controllers the save file fills, then the save file itself, made last: it reads the
    // file as it wakes and hands the record to every controller above.
    auto& skins = scene.CreateObject("SkinController").AddComponent<NS_Core::NS_Singleton::SkinController>();
    // A scene without a "Player" object still gets its SkinController, but no rig is built for it.
    if (Platform::GameObject* astronaut = scene.Find("Player", true)) {
        BuildSkinRig(scene, skins, *astronaut);
    }
    scene.CreateObject("AchievementController").AddComponent<NS_Core::NS_Singleton::AchievementController>();
    scene.CreateObject("InAppRatingController").AddComponent<NS_Core::NS_Singleton::InAppRatingController>();
    scene.CreateObject("BackController").AddComponent<NS_Core::NS_Singleton::BackController>();
    scene.CreateObject("InternetController").AddComponent<NS_Core::NS_Singleton::InternetController>();
    scene.CreateObject("StoreAuthentication").AddComponent<NS_Core::NS_Singleton::StoreAuthentication>();
    // Sends each run's result and every balance change, and what was earned offline at a login.
    scene.CreateObject("SaveDataControllerBackEnd")
        .AddComponent<NS_Core::NS_Singleton::SaveDataControllerBackEnd>();
    // A new controller that needs saved data has to be created above this line, because the record
    // is handed out while this component is being added.
    scene.CreateObject("SaveDataController").AddComponent<NS_Core::NS_Singleton::SaveDataController>();
}

} // namespace QuorvexAstronaut::Scene
