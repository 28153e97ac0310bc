/*
 * Plays a full-screen card in place of an advertisement and tells the caller how it ended. Present
 * stores the caller's callback, fills the widgets and puts the application in the background;
 * Update then adds up real time and redraws the countdown. The close button and the back action
 * both go through OnClickClose to End, which brings the application back and runs the callback.
 * The stored callback doubles as the flag that a card is on screen. The widget pointers are used
 * unchecked, so BuildAdCards has to wire them before the first Present.
 */
#include "scene/AdCards.h"

#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace QuorvexAstronaut::Scene {

using Platform::ShowCompletionState;
using Platform::UiBuilder;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;

namespace {

constexpr Platform::Color kGold{1.0f, 0.85f, 0.23f, 1};
constexpr Platform::Color kDimText{0.72f, 0.78f, 0.92f, 1};

std::string Seconds(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds))));
}

} // namespace

AdCards::~AdCards() {
    // Only from the service it was attached to: a later one may have another screen.
    if (attachedTo != nullptr && Platform::Advertisements::service() == attachedTo) {
        attachedTo->AttachPresenter(nullptr);
    }
}

// Remembers the service as well as attaching to it, because the destructor compares the two before
// it detaches. With no service installed the remembered pointer is null and the destructor has
// nothing to undo.
void AdCards::AttachToService() {
    attachedTo = Platform::Advertisements::service();
    if (attachedTo != nullptr) {
        attachedTo->AttachPresenter(this);
    }
}

void AdCards::Update() {
    if (!IsShowing()) {
        return;
    }
    // Real time: the game, and with it its own clocks, stands still behind a card.
    const float now = Platform::Time::realtimeSinceStartup();
    // The sum stops at `length`, so the time left never turns negative: 7.9 s of 8 plus a frame of
    // 0.3 s gives 8, not 8.2. A clock reading earlier than the last one counts as no time at all.
    elapsed = std::min(length, elapsed + std::max(0.0f, now - lastRealtime));
    lastRealtime = now;
    ShowState();
}

void AdCards::Present(std::string_view adUnitId, bool rewardedCard,
                      std::function<void(ShowCompletionState state)> whenDone) {
    // The earlier caller gets its answer before its callback is overwritten below.
    if (IsShowing()) {
        End(ShowCompletionState::SKIPPED);
    }
    // From here IsShowing is true. `whenDone` must hold a callable: with an empty one Update and
    // OnClickClose would both return at once.
    done = std::move(whenDone);
    rewarded = rewardedCard;
    elapsed = 0;
    length = rewarded ? rewardedSeconds : interstitialSeconds;
    // The features take turns: with three of them the index runs 0, 1, 2, 0. The modulo on reading
    // keeps the index valid if the list was replaced by a shorter one since the last card. An
    // empty list skips the block, which also avoids a modulo by zero.
    if (!promos.empty()) {
        const Promo& promo = promos[nextPromo % promos.size()];
        nextPromo = (nextPromo + 1) % promos.size();
        titleText->SetText(promo.title);
        bodyText->SetText(promo.body);
        picture->sprite = promo.picture;
    }
    kindText->SetText(rewarded ? "REWARDED AD" : "AD");
    hintText->SetText(rewarded ? "Watch to the end for your reward. Closing early pays nothing."
                               : "A word from the Astronaut team.");
    Platform::Log::Info("ads: showing a card for {0}", std::string(adUnitId));
    // Taken afresh for each card, otherwise the first Update would also count the time since the
    // previous card's last frame.
    lastRealtime = Platform::Time::realtimeSinceStartup();
    card->SetActive(true);
    // As a phone's advertisement does, the card sends the game to the background until it ends:
    // nothing of a run that starts behind it moves, and coming back pauses that run.
    Platform::Engine& engine = gameObject().scene().engine();
    engine.SetApplicationFocus(false);
    engine.SetApplicationPause(true);
    // Draws the first state now, so the card does not open with the countdown, bar and button
    // label the last one left.
    ShowState();
}

void AdCards::OnClickClose() {
    if (!IsShowing()) {
        return;
    }
    // Exact at the end, because Update caps `elapsed` at `length`.
    const bool watched = elapsed >= length;
    // The back action comes here too and knows nothing of the disabled button, so the waiting time
    // is checked again. With the default times an interstitial ignores a press at 2.5 s, reports
    // SKIPPED at 4 s and COMPLETED at 8 s. A rewarded card may be closed at any moment.
    if (!watched && !rewarded && elapsed < skippableAfter) {
        return;
    }
    End(watched ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
}

// Derives everything on screen that changes with time from `elapsed` and `length`, so it can be
// called at any point while a card shows.
void AdCards::ShowState() {
    const float left = length - elapsed;
    const bool watched = left <= 0;
    // A card of zero length counts as watched at once; its bar is shown full instead of dividing
    // by zero.
    progressFill->fillAmount = length > 0 ? elapsed / length : 1;
    if (rewarded) {
        countdownText->SetText(watched ? "Reward earned!" : "Reward in " + Seconds(left) + " s");
        closeLabel->SetText(watched ? "COLLECT" : "CLOSE");
        // Set each time, since an interstitial shown before may have left the shared button
        // disabled.
        closeButton->SetInteractable(true);
        return;
    }
    // The end of the card overrides the waiting time, so a card of 2 s can be closed at its end
    // even with `skippableAfter` at 3.
    const bool skippable = watched || elapsed >= skippableAfter;
    // For example, 1.4 s into a card of 8 s this reads "Ends in 7 s" and the button "SKIP IN 2".
    countdownText->SetText(watched ? "Ad over" : "Ends in " + Seconds(left) + " s");
    closeLabel->SetText(watched     ? "CLOSE"
                        : skippable ? "SKIP"
                                    : "SKIP IN " + Seconds(skippableAfter - elapsed));
    closeButton->SetInteractable(skippable);
}

// Hides the card and restores the application, in the reverse order of Present, before the answer
// goes out. The caller's code thus runs with the game back in the foreground.
void AdCards::End(ShowCompletionState state) {
    card->SetActive(false);
    Platform::Engine& engine = gameObject().scene().engine();
    engine.SetApplicationPause(false);
    engine.SetApplicationFocus(true);
    // Taken out first: the answer may show the next card at once.
    if (std::function<void(ShowCompletionState)> whenDone = std::exchange(done, {})) {
        whenDone(state);
    }
}

AdCards& BuildAdCards(Platform::Scene& scene, const UiBuilder& ui, int order) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "AdCardsCanvas", order);
    Platform::RectTransform& root = canvas.rect();
    auto& cards = canvas.gameObject().AddComponent<AdCards>();

    // Everything behind the card is covered and takes no presses.
    Platform::RectTransform& backdrop = UiBuilder::Element(root, "AdBackdrop");
    backdrop.Stretch();
    backdrop.gameObject().AddComponent<Platform::Image>(&sprites.Get("ui_splash_bg"));
    Dimmer(root, {0.01f, 0.02f, 0.08f, 0.45f});

    Platform::RectTransform& badge = ui.Panel(root, {540, 90}, true);
    UiBuilder::Place(badge, Anchor::TopLeft, {40, -30});
    cards.kindText = &ui.Label(badge, "AD", Role::Heading, kGold);
    UiBuilder::Place(RectOf(*cards.kindText), Anchor::Center, {}, Platform::Vector2{500, 70});

    Platform::RectTransform& clock = ui.Panel(root, {540, 90}, true);
    UiBuilder::Place(clock, Anchor::TopRight, {-40, -30});
    cards.countdownText = &ui.Label(clock, "", Role::Heading);
    UiBuilder::Place(RectOf(*cards.countdownText), Anchor::Center, {}, Platform::Vector2{500, 70});

    Platform::RectTransform& panel = ui.Panel(root, {1700, 640});
    UiBuilder::Place(panel, Anchor::Center, {0, 40});
    // Starts without a sprite, like the empty labels below; Present fills them from the next
    // feature.
    cards.picture = &Art(panel, "AdPicture", nullptr, {520, 520});
    UiBuilder::Place(RectOf(*cards.picture), Anchor::Left, {60, 0});
    cards.titleText = &ui.Label(panel, "", Role::Title, kGold, Platform::Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(*cards.titleText), Anchor::Right, {-60, 170}, Platform::Vector2{1040, 130});
    cards.bodyText = &ui.Label(panel, "", Role::Body, std::nullopt, Platform::Text::Anchor::UpperLeft);
    cards.bodyText->wrap = true;
    UiBuilder::Place(RectOf(*cards.bodyText), Anchor::Right, {-60, -60}, Platform::Vector2{1040, 280});

    cards.progressFill = &ui.ProgressBar(root, {1700, 26});
    UiBuilder::Place(UiBuilder::ParentOf(*cards.progressFill), Anchor::Bottom, {0, 200});
    cards.hintText = &ui.Label(root, "", Role::Caption, kDimText, Platform::Text::Anchor::MiddleLeft);
    UiBuilder::Place(RectOf(*cards.hintText), Anchor::BottomLeft, {110, 55}, Platform::Vector2{1200, 100});
    cards.hintText->wrap = true;

    cards.closeButton = &ui.TextButton(root, "CLOSE", {440, 120}, UiBuilder::ButtonStyle::Secondary);
    cards.closeButton->gameObject().SetName("AdCloseButton");
    UiBuilder::Place(RectOf(*cards.closeButton), Anchor::BottomRight, {-110, 45});
    cards.closeLabel = cards.closeButton->gameObject().GetComponentInChildren<Platform::Text>(true);
    // The button and the back action share one handler, so both follow the same rules for closing.
    cards.closeButton->AddListener([&cards] { cards.OnClickClose(); });
    Platform::EventSystem::Of(scene.engine()).SetBackAction(canvas, [&cards] { cards.OnClickClose(); });

    // Shown in this order, starting with the first. Each entry keeps a plain pointer to its
    // sprite, so the sprite library must outlive the cards.
    cards.promos = {
        {"THE STAR HUNT IS ON",
         "Collect more stars than anyone before the hunt ends and win gems. Open the star hunt from home "
         "and fly!",
         &sprites.Get("star_big")},
        {"NEW SUITS TO FLY IN",
         "Gold, nebula, stealth and more: unlock skins for your astronaut in the menu's skins tab.",
         &sprites.Get("astronaut_gold_idle")},
        {"THE DEEP-SPACE ALBUM",
         "Unlock wallpapers of nebulae and planets, then save them to your gallery from the menu's album "
         "tab.",
         &sprites.Get("ui_icon_album")},
    };
    // The card is the canvas object that also carries this component, so one switch shows or hides
    // the whole screen.
    cards.card = &canvas.gameObject();
    canvas.gameObject().SetActive(false);
    // At once: the screen is built hidden, so it may not wake before the first advertisement.
    cards.AttachToService();
    return cards;
}

} // namespace QuorvexAstronaut::Scene
