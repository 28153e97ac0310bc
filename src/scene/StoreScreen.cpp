/*
 * Builds the gem store page and the purchase windows, and holds the dialog that confirms test
 * purchases. A click on a pack tells the store panel its number and then asks the IAP controller
 * to buy the product. When the purchase service calls on its presenter, Present keeps the callback
 * and opens the window, and Answer closes it and passes on the choice. BuildPurchases creates the
 * controller and the dialog and attaches the dialog to the service.
 */
#include "scene/StoreScreen.h"

#include "meta/StorePanel.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"
#include "services/IAPController.h"

#include <utility>

namespace QuorvexAstronaut::Scene {

namespace {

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
using IAP = NS_Core::NS_Singleton::IAPController;

constexpr Color kDim{0.02f, 0.03f, 0.1f, 0.8f};
constexpr Color kGold{1.0f, 0.85f, 0.23f, 1};
constexpr Color kWarning{1.0f, 0.55f, 0.3f, 1};

struct Pack {
    // Holds the address of the id rather than its text, so this table can be initialised before
    // the strings defined elsewhere are. The text is read only when the page is built.
    const std::string* productId;
    const char* amount;
    float iconSize;
};
// The order fixes both the cards' places from left to right and the numbers 0 to 2 reported to the
// panel.
const Pack kPacks[] = {{&IAP::gem100, "100", 130}, {&IAP::gem300, "300", 170}, {&IAP::gem1000, "1000", 210}};

void Buy(const std::string& productId) {
    // Without a controller the click buys nothing.
    if (IAP* iap = IAP::controller) {
        iap->BuyProduct(productId);
    }
}

} // namespace

void TestStoreDialog::OnDestroy() {
    // The service was given this object's address, so it is cleared here to keep the service from
    // calling a destroyed dialog. A missing service needs no detaching.
    if (Platform::PurchaseService* store = Platform::Purchases::service()) {
        store->AttachPresenter(nullptr);
    }
}

void TestStoreDialog::Present(std::string_view productId, std::function<void(bool confirmed)> done) {
    // The callback is stored before the window appears, so an answer finds it ready.
    pending = std::move(done);
    if (packText != nullptr) {
        const int gems = IAP::PackGems(productId);
        // A positive count such as 300 reads "300 GEMS"; a product with no positive count is shown
        // by its id.
        packText->SetText(gems > 0 ? std::to_string(gems) + " GEMS" : std::string(productId));
    }
    Platform::SetActive(window, true);
}

void TestStoreDialog::Answer(bool confirmed) {
    // The window closes before the callback runs, so a callback that opens the dialog again is not
    // undone by this line.
    Platform::SetActive(window, false);
    // Taking the callback out first means that it runs at most once, and that a new one stored
    // during the call is kept. A second answer finds nothing pending and just closes the window.
    if (auto done = std::exchange(pending, {})) {
        done(confirmed);
    }
}

NS_Core::StorePanel& BuildStorePanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    auto& panel = parent.gameObject().AddComponent<NS_Core::StorePanel>();
    Text& heading = ui.Label(parent, "GEM STORE", Role::Title);
    UiBuilder::Place(RectOf(heading), Anchor::Top, {0, -20}, Vector2{1200, 110});
    Text& line = ui.Label(parent, "Gem packs for suits, upgrades and continues.", Role::Body);
    line.wrap = true;
    UiBuilder::Place(RectOf(line), Anchor::Top, {0, -140}, Vector2{1300, 110});
    // Card centres fall at -520, 0 and 520. With cards 440 wide this leaves gaps of 80, and the
    // row spans -740 to 740.
    float x = -520;
    int number = 0;
    for (const Pack& pack : kPacks) {
        RectTransform& card = ui.Panel(parent, {440, 560}, true);
        card.gameObject().SetName(std::string("Pack ") + pack.amount);
        UiBuilder::Place(card, Anchor::Center, {x, -110});
        Image& gem = Art(card, "Gems", &sprites.Get("ui_icon_gem"), {pack.iconSize, pack.iconSize});
        UiBuilder::Place(RectOf(gem), Anchor::Center, {0, 110});
        Text& amount = ui.Label(card, std::string(pack.amount) + " GEMS", Role::Heading, kGold);
        UiBuilder::Place(RectOf(amount), Anchor::Bottom, {0, 170}, Vector2{400, 70});
        Button& buy = ui.TextButton(card, "BUY", {340, 120}, Style::Positive);
        buy.gameObject().SetName(std::string("BuyButton ") + pack.amount);
        UiBuilder::Place(RectOf(buy), Anchor::Bottom, {0, 30});
        // The id is copied into the listener, and so is the number, because the loop goes on to
        // change it. Only the panel is held by reference, so it must live as long as the button.
        const std::string productId = *pack.productId;
        buy.AddListener([&panel, number, productId] {
            panel.OnClickBuyGemsButton(number);
            Buy(productId);
        });
        x += 520;
        ++number;
    }
    return panel;
}

TestStoreDialog& BuildPurchases(Platform::Scene& scene, const UiBuilder& ui, int sortingOrder) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    GameObject& controller = scene.CreateObject("IAPController");
    auto& iap = controller.AddComponent<IAP>();
    // The dialog component sits on the controller's object and not on its window, so it remains
    // active while the window is switched off.
    auto& dialog = controller.AddComponent<TestStoreDialog>();
    Platform::EventSystem& events = Platform::EventSystem::Of(scene.engine());

    // Each window is a canvas of its own, switched off while it is not shown: an active canvas on
    // top would take the keyboard's selection from the screens under it.
    Platform::Canvas& failedCanvas = UiBuilder::MakeCanvas(scene, "PurchaseFailedCanvas", sortingOrder);
    RectTransform& failedRoot = failedCanvas.rect();
    Dimmer(failedRoot, kDim);
    RectTransform& failed = ui.Panel(failedRoot, {860, 520});
    failed.gameObject().SetName("PurchaseFailedPopUp");
    UiBuilder::Place(failed, Anchor::Center, {});
    Text& failedTitle = ui.Label(failed, "PURCHASE FAILED", Role::Heading, kWarning);
    UiBuilder::Place(RectOf(failedTitle), Anchor::Top, {0, -50}, Vector2{760, 80});
    Text& failedLine =
        ui.Label(failed, "Nothing was bought and nothing was charged. Try again later.", Role::Body);
    failedLine.wrap = true;
    UiBuilder::Place(RectOf(failedLine), Anchor::Top, {0, -150}, Vector2{760, 160});
    Button& ok = ui.TextButton(failed, "OK", {300, 120}, Style::Primary);
    ok.gameObject().SetName("PurchaseFailedOkButton");
    UiBuilder::Place(RectOf(ok), Anchor::Bottom, {0, 40});
    GameObject& failedObject = failedCanvas.gameObject();
    // The OK button and the back action do the same thing: they hide the whole canvas, dimmer
    // included.
    ok.AddListener([&failedObject] { failedObject.SetActive(false); });
    events.SetBackAction(failedCanvas, [&failedObject] { failedObject.SetActive(false); });
    failedObject.SetActive(false);
    // The controller receives the canvas object, so showing the pop-up also brings up its dimmer.
    iap.purchaseFailedPopUp = &failedObject;

    // Above the pop-up: a purchase refused at once shows the pop-up while the dialog closes.
    Platform::Canvas& dialogCanvas = UiBuilder::MakeCanvas(scene, "TestStoreCanvas", sortingOrder + 1);
    RectTransform& dialogRoot = dialogCanvas.rect();
    Dimmer(dialogRoot, kDim);
    RectTransform& window = ui.Panel(dialogRoot, {1000, 760});
    window.gameObject().SetName("TestStoreDialog");
    UiBuilder::Place(window, Anchor::Center, {});
    Text& title = ui.Label(window, "TEST PURCHASE", Role::Heading, kWarning);
    UiBuilder::Place(RectOf(title), Anchor::Top, {0, -40}, Vector2{900, 80});
    Image& gem = Art(window, "Gem", &sprites.Get("ui_icon_gem"), {120, 120});
    UiBuilder::Place(RectOf(gem), Anchor::Top, {0, -140});
    // A placeholder that Present overwrites before the window is shown.
    Text& pack = ui.Label(window, "100 GEMS", Role::Heading, kGold);
    pack.gameObject().SetName("TestStorePack");
    UiBuilder::Place(RectOf(pack), Anchor::Top, {0, -270}, Vector2{900, 80});
    Text& notice =
        ui.Label(window,
                 "This is the test store: no money is charged. The gems are credited by the game's "
                 "server as a test purchase.",
                 Role::Body);
    notice.wrap = true;
    UiBuilder::Place(RectOf(notice), Anchor::Top, {0, -370}, Vector2{900, 200});
    // The window field is the whole canvas, not the panel of the same name, so closing it removes
    // the dimmer too.
    dialog.window = &dialogCanvas.gameObject();
    dialog.packText = &pack;
    Button& confirm = ui.TextButton(window, "CONFIRM", {380, 120}, Style::Positive);
    confirm.gameObject().SetName("TestStoreConfirmButton");
    // Offsets of 220 either way with buttons 380 wide leave a gap of 60 between them.
    UiBuilder::Place(RectOf(confirm), Anchor::Bottom, {-220, 40});
    confirm.AddListener([&dialog] { dialog.Answer(true); });
    Button& cancel = ui.TextButton(window, "CANCEL", {380, 120}, Style::Secondary);
    cancel.gameObject().SetName("TestStoreCancelButton");
    UiBuilder::Place(RectOf(cancel), Anchor::Bottom, {220, 40});
    cancel.AddListener([&dialog] { dialog.Answer(false); });
    // Going back counts as a refusal, so the pending callback still receives an answer.
    events.SetBackAction(dialogCanvas, [&dialog] { dialog.Answer(false); });
    dialogCanvas.gameObject().SetActive(false);

    // Attached last, once the window and the pack label are set, so a request finds the dialog
    // complete. Without a service the dialog is still built and returned.
    if (Platform::PurchaseService* store = Platform::Purchases::service()) {
        store->AttachPresenter(&dialog);
    }
    return dialog;
}

} // namespace QuorvexAstronaut::Scene
