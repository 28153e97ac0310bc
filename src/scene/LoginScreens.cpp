/*
 * Builds the sign-in part of the loading canvas and hands its pieces to the LoadingScreen, which
 * runs them afterwards. BuildLoginScreens adds the backdrop first, then the offline choice, the
 * username screen and the busy indicator, so that later parts draw over earlier ones. Pointers to
 * the parts go into the screen's fields, and the buttons and the name field call back into its
 * methods. Those listeners hold the screen by reference, so it must outlive the objects built
 * under the root.
 */
#include "scene/LoginScreens.h"

#include "backend/LoadingScreen.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/SceneTuning.h"
#include "scene/ScreenParts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::NS_LoadingCanvasConfig::LoadingScreen;
using Platform::Button;
using Platform::Color;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

constexpr Color kDim{0.02f, 0.03f, 0.1f, 0.55f};

/// Sweeps the busy indicator's ring round, once a second of real time, while it shows.
class BusySpinner : public Platform::Component {
public:
    void Update() override {
        // The ring is looked up on this component's own object, so the spinner has to be added to
        // the ring itself and not to a holder around it. Without an image there it does nothing.
        if (Image* ring = gameObject().GetComponent<Image>()) {
            // The remainder keeps the fill from 0 up to, but not including, 1: at 12.25 seconds it
            // is 0.25, and at 13 it drops back to empty. Unscaled time keeps the ring turning
            // while game time is slowed or stopped.
            ring->fillAmount = std::fmod(Platform::Time::unscaledTime() * kTurnsPerSecond, 1.0f);
        }
    }

private:
    static constexpr float kTurnsPerSecond = 1;
};

// Places a component through its rectangle. The labels here pass a size because they are made
// without one; the buttons and the name field got theirs when they were made and leave it out.
void Put(const Platform::Component& component, Anchor anchor, Vector2 offset,
         std::optional<Vector2> size = {}) {
    UiBuilder::Place(RectOf(component), anchor, offset, size);
}

/// The choice after a failed sign-in: try again, or play on this device alone.
void BuildOfflineChoice(const UiBuilder& ui, RectTransform& root, LoadingScreen& screen) {
    RectTransform& panel = ui.Panel(root, {1100, 560});
    panel.gameObject().SetName("OfflineModeButtons");
    UiBuilder::Place(panel, Anchor::Center, {0, -20});
    Text& title = ui.Label(panel, "NO CONNECTION", Role::Title);
    Put(title, Anchor::Top, {0, -50}, Vector2{1000, 110});
    Text& message = ui.Label(panel,
                             "The game's server can't be reached. Try again, or play offline: "
                             "your progress is sent once you are back online.",
                             Role::Body, ui.theme().textSecondary);
    message.wrap = true;
    Put(message, Anchor::Center, {0, 50}, Vector2{960, 150});
    Button& retry = ui.TextButton(panel, "RETRY", {440, 130}, Style::Positive);
    retry.gameObject().SetName("RetryButton");
    // Both buttons are 440 wide, so at -240 and 240 they span -460 to -20 and 20 to 460: 40 apart
    // and inside the 1100 wide panel.
    Put(retry, Anchor::Bottom, {-240, 60});
    Button& offline = ui.TextButton(panel, "CONTINUE OFFLINE", {440, 130}, Style::Secondary);
    offline.gameObject().SetName("ContinueOfflineButton");
    Put(offline, Anchor::Bottom, {240, 60});
    retry.AddListener([&screen] { screen.OnClickRetryToConnect(); });
    offline.AddListener([&screen] { screen.OnClickContinueOffline(); });
    screen.offlineModeButtons = &panel.gameObject();
    screen.offlineMessage = &message;
    screen.retryButton = &retry;
    panel.gameObject().SetActive(false);
}

/// The new player's name: the field with the backend's name in it, what is wrong with the name,
/// continue; and the dialog that asks whether it is the one.
void BuildUsernameScreen(const UiBuilder& ui, RectTransform& root, LoadingScreen& screen,
                         const ScreensTuning& t) {
    // A reference, so that what is assigned through it lands in the screen itself; a copy would
    // leave the screen without its field and labels.
    NS_Core::NS_LoadingCanvasConfig::ChangeUsernameGui& gui = screen.changeUsernameGui;
    gui.usernameMaxLength = t.usernameMaxLength;
    gui.usernameMinCharacterLength = t.usernameMinCharacterLength;

    // The frame and the dialog are both children of this element: switching it takes both along,
    // while each can still be switched without the other.
    RectTransform& usernameScreen = UiBuilder::Element(root, "ChangeUsernameScreen");
    usernameScreen.Stretch();
    RectTransform& frame = ui.Panel(usernameScreen, {1100, 640});
    frame.gameObject().SetName("EnterUsernameFrame");
    UiBuilder::Place(frame, Anchor::Center, {0, -20});
    Text& title = ui.Label(frame, "CHOOSE YOUR NAME", Role::Title);
    Put(title, Anchor::Top, {0, -50}, Vector2{1000, 110});
    Text& hint = ui.Label(frame, "Other pilots see this name on the leaderboards.", Role::Body,
                          ui.theme().textSecondary);
    Put(hint, Anchor::Top, {0, -160}, Vector2{1000, 60});
    Platform::InputField& field = ui.TextField(frame, {820, 120}, "Your name");
    field.gameObject().SetName("UsernameField");
    // Room past the maximum, so that a name too long is told, not silently cut.
    field.characterLimit = std::max(t.usernameMaxLength * 2, 1);
    Put(field, Anchor::Center, {0, 20});
    field.onValueChanged = [&screen](const std::string&) { screen.OnFieldValueChanged(); };
    Text& response = ui.Label(frame, "", Role::Body, ui.theme().danger);
    response.gameObject().SetName("UsernameMessage");
    Put(response, Anchor::Center, {0, -80}, Vector2{1000, 60});
    response.gameObject().SetActive(false);
    Button& next = ui.TextButton(frame, "CONTINUE", {440, 130}, Style::Positive);
    next.gameObject().SetName("ContinueUsernameButton");
    Put(next, Anchor::Bottom, {0, 50});
    next.AddListener([&screen] { screen.OnClickContinueChangeUsernameButton(); });
    gui.changeUsernameScreenGob = &usernameScreen.gameObject();
    gui.enterUsernameFrameGob = &frame.gameObject();
    gui.inputField = &field;
    gui.responseText = &response;
    gui.continueButton = &next;

    RectTransform& dialog = ui.Panel(usernameScreen, {1000, 520});
    dialog.gameObject().SetName("UsernameWarning");
    UiBuilder::Place(dialog, Anchor::Center, {0, -20});
    Text& question = ui.Label(dialog, "ARE YOU SURE?", Role::Title);
    Put(question, Anchor::Top, {0, -50}, Vector2{900, 110});
    Text& chosen = ui.Label(dialog, "", Role::Heading, ui.theme().accent);
    chosen.gameObject().SetName("ChosenUsername");
    Put(chosen, Anchor::Center, {0, 40}, Vector2{900, 90});
    Text& note = ui.Label(dialog, "You can play under this name from now on.", Role::Caption,
                          ui.theme().textSecondary);
    Put(note, Anchor::Center, {0, -30}, Vector2{900, 50});
    Button& yes = ui.TextButton(dialog, "YES", {360, 130}, Style::Positive);
    yes.gameObject().SetName("YesButton");
    Put(yes, Anchor::Bottom, {-200, 50});
    Button& no = ui.TextButton(dialog, "NO", {360, 130}, Style::Negative);
    no.gameObject().SetName("NoButton");
    Put(no, Anchor::Bottom, {200, 50});
    yes.AddListener([&screen] { screen.OnClickYesAreYouSureButton(); });
    no.AddListener([&screen] { screen.OnClickNoAreYouSureButton(); });
    dialog.gameObject().SetActive(false);
    // Filled by position: the dialog, the name's label, then yes and no. The two buttons have the
    // same type, so swapping them would still compile.
    screen.changeUsernameWarningGui = {&dialog.gameObject(), &chosen, &yes, &no};
    // The frame's own switch stays on, unlike those of the response and the dialog, so turning
    // this screen on shows the name entry straight away.
    usernameScreen.gameObject().SetActive(false);
}

} // namespace

void BuildLoginScreens(const UiBuilder& ui, Platform::SpriteLibrary& sprites, RectTransform& root,
                       LoadingScreen& screen, const ScreensTuning& tuning) {
    RectTransform& backdrop = UiBuilder::Element(root, "Backdrop");
    backdrop.Stretch();
    auto& space = backdrop.gameObject().AddComponent<Image>(&sprites.Get("ui_splash_bg"));
    space.raycastTarget = true; // what is behind the sign-in takes no presses
    // A child of the backdrop, so it draws over the picture and is switched along with it. The
    // parts added to the root later lie above it and stay undimmed.
    RectTransform& dim = UiBuilder::Element(backdrop, "Dim");
    dim.Stretch();
    dim.gameObject().AddComponent<Image>().color = kDim;
    screen.bgImage = &backdrop.gameObject();

    BuildOfflineChoice(ui, root, screen);
    BuildUsernameScreen(ui, root, screen, tuning);

    RectTransform& busy = UiBuilder::Element(root, "Loading", {400, 300});
    UiBuilder::Place(busy, Anchor::Center, {0, -40});
    Image& ring = ui.RadialTimer(busy, {150, 150});
    ring.fillAmount = 0.3f;
    ring.gameObject().AddComponent<BusySpinner>();
    // RadialTimer returns the ring and not the holder around it, so the holder is reached as the
    // ring's parent. Placing the ring alone would shift it inside its holder.
    UiBuilder::Place(UiBuilder::ParentOf(ring), Anchor::Top, {0, 0});
    Text& label = ui.Label(busy, "Connecting...", Role::Heading);
    Put(label, Anchor::Bottom, {0, 10}, Vector2{400, 80});
    screen.loading = &busy.gameObject();
    screen.loadingText = &label;
    busy.gameObject().SetActive(false);
}

} // namespace QuorvexAstronaut::Scene
