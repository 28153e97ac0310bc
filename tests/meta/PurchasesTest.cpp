/*
 * Runs gem purchases from the buy call to the backend's ledger, and checks the store panels around
 * them. BuyProduct asks the installed store, whose completion makes the controller credit the gems
 * locally, keep the receipt in a file and post it until the backend has settled it; an empty
 * pending() is the signal the tests wait for. PurchaseWorld supplies a scripted store that a test
 * completes or fails by hand, and DesktopWorld puts the store with a dialog in its place. The
 * store service and the backend's address are shared statics, so their setup order matters, and a
 * purchase reaches the ledger only after SignIn.
 */
#include "meta/BoardsWorld.h"

#include "backend/InternetController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/NetworkEvents.h"
#include "meta/BuyGemsPanel.h"
#include "meta/StorePanel.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Purchases.h"
#include "platform/services/desktop/TestStore.h"
#include "platform/services/headless/ScriptedPurchases.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/StoreScreen.h"
#include "services/IAPController.h"
#include "support/ForwardTo.h"
#include "support/LoopbackServer.h"
#include "ui/MenuPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::PurchaseFailureReason;
using QuorvexAstronaut::NS_Core::PendingPurchases;
using QuorvexAstronaut::NS_Core::NS_Singleton::IAPController;
using QuorvexAstronaut::NS_Core::NS_Singleton::InternetController;
using QuorvexAstronaut::NS_Core::NS_Singleton::SaveDataControllerBackEnd;

/// A signed-in game against the real server, with the headless store installed and the
/// purchases' objects built as the menu builds them.
struct PurchaseWorld : BoardsTest::BoardsGame {
    // Declared first so that a store is installed before BuildPurchases creates the objects that
    // use it. The pointer does not own the store and may be used only while that store stays
    // installed.
    Platform::ScriptedPurchases* store = Install();
    InternetController& internet = Create("InternetController").AddComponent<InternetController>();
    SaveDataControllerBackEnd& sync =
        Create("SaveDataControllerBackEnd").AddComponent<SaveDataControllerBackEnd>();
    Platform::UiBuilder ui;
    QuorvexAstronaut::Scene::TestStoreDialog& dialog = QuorvexAstronaut::Scene::BuildPurchases(scene, ui, 75);

    PurchaseWorld() : BoardsGame(BoardsTest::ServerSetup{}) { Frames(1); }
    // This body runs before the members and the base are torn down, so the service is gone before
    // the objects it might report to, and the next test starts without one.
    ~PurchaseWorld() { Platform::Purchases::SetService(nullptr); }

    static Platform::ScriptedPurchases* Install() {
        auto scripted = std::make_unique<Platform::ScriptedPurchases>();
        // The address is taken before the move, after which the unique pointer here is empty and
        // SetService holds the store.
        Platform::ScriptedPurchases* raw = scripted.get();
        Platform::Purchases::SetService(std::move(scripted));
        return raw;
    }
    int Gems() const { return static_cast<int>(game.gemsSum); }
    bool PopUpShown() const { return iap().purchaseFailedPopUp->activeSelf(); }
    IAPController& iap() const { return *IAPController::controller; }
    /// The receipts kept in the data folder's file.
    std::vector<std::string> KeptReceipts() const {
        // Reads the file rather than pending(), so it shows what would survive a restart. A file
        // that is absent or cannot be parsed gives an empty list, the same as one without
        // receipts.
        std::vector<std::string> ids;
        auto text = Platform::ReadTextFile(Platform::DataFolder::File(IAPController::kPendingFile));
        if (auto kept = text ? Platform::FromJsonText<PendingPurchases>(*text) : std::nullopt) {
            for (const auto& receipt : kept->receipts) {
                ids.push_back(receipt.receiptId);
            }
        }
        return ids;
    }
    /// Points the game at `proxy` instead of the server.
    void Through(const TestSupport::LoopbackServer& proxy) {
        BackController::BaseUrl.clear();
        // A failed ASSERT inside a helper leaves only the helper, so the calling test carries on
        // with its remaining steps.
        ASSERT_TRUE(BackController::SetBaseUrl(proxy.url()));
    }
    // Undoes Through. Needed before steps that should reach the real server again, such as the
    // second sign-in after a simulated restart.
    void Direct() {
        BackController::BaseUrl.clear();
        ASSERT_TRUE(BackController::SetBaseUrl(server.Url()));
    }
};

TEST(IAPController, APacksPurchaseIsCreditedByTheBackendOnceAndItsReceiptDropped) {
    struct Case {
        const std::string& product;
        int gems;
    };
    const Case cases[] = {
        {IAPController::gem100, 100}, {IAPController::gem300, 300}, {IAPController::gem1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // A new world for each pack gives a new server and balance, so the ledger must hold
        // exactly one entry and the balance equals that pack alone.
        PurchaseWorld world;
        world.SignIn();
        world.iap().BuyProduct(c.product);
        ASSERT_TRUE(world.store->IsAsking());
        // Completing the purchase runs the controller's handling before it returns: no frame
        // passes between this line and the checks on the balance and the file.
        const Platform::PurchaseReceipt receipt = world.store->Complete();
        // Credited on the spot, before the backend answers.
        EXPECT_EQ(world.Gems(), c.gems);
        // The receipt is on disk while the backend has yet to answer, which is what lets a
        // purchase outlive the game being closed at this point.
        EXPECT_EQ(world.KeptReceipts(), std::vector<std::string>{receipt.receiptId});
        ASSERT_TRUE(world.FramesUntil([&] { return world.iap().pending().empty(); })) << world.ServerLog();
        EXPECT_EQ(world.GemLedger("purchase"), std::vector<int>{c.gems}) << world.ServerLog();
        EXPECT_TRUE(world.GemLedger("points").empty()) << "a purchase is not reported as points";
        EXPECT_TRUE(world.KeptReceipts().empty());
        EXPECT_EQ(world.Gems(), c.gems) << "the balance is the backend's, which holds the pack";
        EXPECT_FALSE(world.PopUpShown());
    }
}

TEST(IAPController, APurchaseWhoseAnswerIsLostIsSentAgainAndCreditedOnce) {
    PurchaseWorld world;
    world.SignIn();
    // The first try reaches the server, whose answer is then replaced by a gateway error.
    TestSupport::LoopbackServer proxy;
    const auto forward = TestSupport::ForwardTo(world.server.Url());
    int tries = 0;
    proxy.Route(
        "POST", IAPController::VerifyReceiptUrl,
        [&tries, forward](const TestSupport::ServedRequest& request, TestSupport::ServedReply& reply) {
            // Forwarded before the reply is overwritten, so the backend has already credited the
            // pack when the game sees an error. The retry is therefore a true duplicate, not a
            // first delivery.
            forward(request, reply);
            if (++tries == 1) {
                reply.status = 502;
                reply.body = "";
            }
        });
    // The game's other calls go to the proxy as well, so the ones needed here get routes of their
    // own and pass through unchanged.
    proxy.Route("GET", "/api/v1/profile/me", forward);
    proxy.Route("POST", "/api/v1/auth/refresh-token", forward);
    world.Through(proxy);

    world.iap().BuyProduct(IAPController::gem300);
    world.store->Complete();
    ASSERT_TRUE(world.FramesUntil([&] { return world.iap().pending().empty(); })) << world.ServerLog();
    EXPECT_EQ(tries, 2) << "one lost answer, one retry";
    // Two posts of one receipt leave a single entry of 300, not two: the backend recognises a
    // receipt it has already credited.
    EXPECT_EQ(world.GemLedger("purchase"), std::vector<int>{300}) << world.ServerLog();
    EXPECT_TRUE(world.KeptReceipts().empty());
    world.Direct();
    EXPECT_EQ(world.Gems(), 300);
}

TEST(IAPController, APurchaseTheBackendCouldNotCreditIsKeptAndSentAtTheNextStart) {
    std::string receiptId;
    PurchaseWorld world;
    world.SignIn();
    // Every try of this session fails on the way; the profile and the tokens still work.
    TestSupport::LoopbackServer proxy;
    const auto forward = TestSupport::ForwardTo(world.server.Url());
    int tries = 0;
    // Nothing is forwarded here, unlike the lost-answer case, so the backend does not learn of the
    // receipt during this session.
    proxy.Route("POST", IAPController::VerifyReceiptUrl,
                [&tries](const TestSupport::ServedRequest&, TestSupport::ServedReply& reply) {
                    ++tries;
                    reply.status = 503;
                });
    proxy.Route("GET", "/api/v1/profile/me", forward);
    proxy.Route("POST", "/api/v1/auth/refresh-token", forward);
    proxy.Route("POST", "/api/v1/auth/login", forward);
    world.Through(proxy);
    world.iap().BuyProduct(IAPController::gem1000);
    receiptId = world.store->Complete().receiptId;
    // The first try plus kMaxRetries repeats, after which the controller stops asking and keeps
    // the receipt.
    ASSERT_TRUE(world.FramesUntil([&] { return tries == 1 + IAPController::kMaxRetries; }));
    // The count rises when the last request reaches the proxy, before the game has its 503 back.
    // This second wait is for the game to take that in.
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    EXPECT_EQ(world.KeptReceipts(), std::vector<std::string>{receiptId});
    EXPECT_TRUE(world.GemLedger("purchase").empty());
    EXPECT_EQ(world.Gems(), 1000) << "the local balance keeps the pack meanwhile";

    // The game starts again: a new controller reads the kept receipt and sends it at sign-in.
    world.Direct();
    // The old controller goes before the new one is made, so the receipt found next can only have
    // come from the file.
    world.scene.DestroyNow(world.iap().gameObject());
    auto& again = world.Create("IAPController").AddComponent<IAPController>();
    // A frame for the new controller to start up and read the file, before its pending list is
    // looked at.
    world.Frames(1);
    ASSERT_EQ(again.pending().size(), 1u);
    EXPECT_EQ(again.pending()[0].receiptId, receiptId);
    // Signing in is what sets off the sending of kept receipts; until then the receipt stays
    // pending.
    world.SignIn();
    ASSERT_TRUE(world.FramesUntil([&] { return again.pending().empty(); })) << world.ServerLog();
    EXPECT_EQ(world.GemLedger("purchase"), std::vector<int>{1000}) << world.ServerLog();
    EXPECT_TRUE(world.KeptReceipts().empty());

    // A later login has nothing left to send.
    QuorvexAstronaut::NS_Events::NetworkEvents::RaiseOnUserLoggedInBack();
    ASSERT_TRUE(world.FramesUntil([] { return true; }));
    // Still one entry: the receipt was dropped once credited, so the repeated login event sends no
    // second copy.
    EXPECT_EQ(world.GemLedger("purchase"), std::vector<int>{1000});
}

TEST(IAPController, AFailedPurchaseCreditsNothingAndShowsThePopUp) {
    struct Case {
        const char* why;
        bool noStore;
        PurchaseFailureReason reason;
    };
    const Case cases[] = {
        {"the player cancelled", false, PurchaseFailureReason::UserCancelled},
        {"the payment was declined", false, PurchaseFailureReason::PaymentDeclined},
        {"no store on this device", true, PurchaseFailureReason::PurchasingUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PurchaseWorld world;
        world.SignIn();
        // Removed only after the world is complete. From here on world.store must not be touched,
        // which is why the call to Fail below is skipped for this case: BuyProduct then reports
        // the failure by itself, and the reason in the table is not used.
        if (c.noStore) {
            Platform::Purchases::SetService(nullptr);
        }
        world.iap().BuyProduct(IAPController::gem300);
        if (!c.noStore) {
            world.store->Fail(c.reason);
        }
        // Gives a wrongly sent receipt time to reach the backend, so that the empty ledger below
        // means something.
        ASSERT_TRUE(world.FramesUntil([] { return true; }));
        EXPECT_TRUE(world.PopUpShown());
        EXPECT_EQ(world.Gems(), 0);
        EXPECT_TRUE(world.iap().pending().empty());
        EXPECT_TRUE(world.KeptReceipts().empty());
        EXPECT_TRUE(world.GemLedger("purchase").empty());
    }
}

TEST(IAPController, AProductThatIsNoPackIsIgnored) {
    PurchaseWorld world;
    world.SignIn();
    // The first name has the game's prefix but no such pack, the second a pack's ending under
    // another prefix. Matching only part of the name would let one of them through.
    for (const char* product : {"com.quorvex.astronaut.gem5000", "com.other.game.gem100", ""}) {
        SCOPED_TRACE(product);
        // Handed to the controller directly, skipping BuyProduct, and signed with the test store's
        // default key so that the product is the only thing wrong with it.
        world.iap().OnPurchaseComplete(Platform::SignTestReceipt(Platform::kDefaultTestStoreKey, product));
        ASSERT_TRUE(world.FramesUntil([] { return true; }));
        EXPECT_EQ(world.Gems(), 0);
        EXPECT_TRUE(world.iap().pending().empty());
        // An unknown product is neither a purchase nor a failed one, so the player is told
        // nothing.
        EXPECT_FALSE(world.PopUpShown());
    }
    EXPECT_TRUE(world.GemLedger("purchase").empty());
}

TEST(IAPController, AForgedReceiptIsRefusedByTheBackendAndTheBalanceGoesBackToItsOwn) {
    PurchaseWorld world;
    world.SignIn();
    // Changes only how the store signs. The game credits on completion without judging the
    // signature, and the backend is the one to refuse it.
    world.store->key = "not-the-test-store-key";
    world.iap().BuyProduct(IAPController::gem1000);
    world.store->Complete();
    EXPECT_EQ(world.Gems(), 1000);
    ASSERT_TRUE(world.FramesUntil([&] { return world.iap().pending().empty(); })) << world.ServerLog();
    // A separate wait, since dropping the receipt and correcting the balance are two steps: the
    // gems go from 1000 back to the backend's 0 after the receipt has left the list.
    ASSERT_TRUE(world.FramesUntil([&] { return world.Gems() == 0; }));
    EXPECT_TRUE(world.GemLedger("purchase").empty());
    EXPECT_TRUE(world.KeptReceipts().empty()) << "a refused receipt is not sent again";
}

/// The desktop's test store with the game's dialog in front of it.
struct DesktopWorld : PurchaseWorld {
    // Runs after PurchaseWorld is complete, so the dialog already exists. Installing this store
    // replaces the scripted one, so the inherited store pointer must not be used in a
    // DesktopWorld, and the presenter is attached to the new service only afterwards.
    DesktopWorld() {
        Platform::Purchases::SetService(std::make_unique<Platform::TestStore>(Platform::TestStoreKey()));
        Platform::Purchases::service()->AttachPresenter(&dialog);
    }
    void PressDialog(const char* name) {
        // The buttons lie on the dialog's panel, one level under its canvas.
        Platform::Transform* button = nullptr;
        // Looks for the button under each child of the window in turn and stops at the first
        // match.
        for (int i = 0; i < dialog.window->transform().childCount() && button == nullptr; ++i) {
            button = dialog.window->transform().GetChild(i)->Find(name);
        }
        ASSERT_NE(button, nullptr) << name;
        button->gameObject().GetComponent<Platform::Button>()->Press();
    }
};

TEST(TestStore, TheDialogsConfirmBuysWithASignedReceiptAndItsCancelFails) {
    struct Case {
        const char* button;
        bool bought;
    };
    const Case cases[] = {{"TestStoreConfirmButton", true}, {"TestStoreCancelButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DesktopWorld world;
        world.SignIn();
        world.iap().BuyProduct(IAPController::gem100);
        ASSERT_TRUE(world.dialog.window->activeSelf()) << "the purchase asks the player first";
        // Asking alone credits nothing; the gems come with the confirmation.
        EXPECT_EQ(world.Gems(), 0);
        world.PressDialog(c.button);
        EXPECT_FALSE(world.dialog.window->activeSelf());
        // For the cancelled case the list is empty from the start, so the wait matters only for
        // the bought one, whose receipt has to be settled before the ledger is read.
        ASSERT_TRUE(world.FramesUntil([&] { return world.iap().pending().empty(); })) << world.ServerLog();
        EXPECT_EQ(world.PopUpShown(), !c.bought);
        EXPECT_EQ(world.Gems(), c.bought ? 100 : 0);
        EXPECT_EQ(world.GemLedger("purchase"), c.bought ? std::vector<int>{100} : std::vector<int>{})
            << world.ServerLog();
    }
}

TEST(TestStore, ASecondPurchaseWhileTheDialogAsksFailsAsPending) {
    DesktopWorld world;
    // There is no sign-in here, so the confirmed receipt is not settled and can still be found in
    // the pending list below.
    world.iap().BuyProduct(IAPController::gem100);
    world.iap().BuyProduct(IAPController::gem300);
    // The pop-up belongs to the second request. The first one is still being asked about and must
    // not be replaced, so confirming buys the 100 pack and not the 300 one.
    EXPECT_TRUE(world.PopUpShown());
    world.PressDialog("TestStoreConfirmButton");
    ASSERT_EQ(world.iap().pending().size(), 1u);
    EXPECT_EQ(world.iap().pending()[0].productId, IAPController::gem100);
}

TEST(StorePanel, EachBuyButtonSendsItsEventAndOtherNumbersNone) {
    PurchaseWorld world;
    auto& panel = world.Create("Store").AddComponent<QuorvexAstronaut::NS_Core::StorePanel>();
    // Numbers 0 to 2 stand for the first to third pack. The 3 and the -1 lie just outside on
    // either side, and comparing the whole list below shows that they added no event and that the
    // order was kept.
    for (int button : {0, 1, 2, 3, -1}) {
        panel.OnClickBuyGemsButton(button);
    }
    EXPECT_EQ(
        world.services.analytics->events,
        (std::vector<std::string>{"Store_Buy_First_Gems", "Store_Buy_Second_Gems", "Store_Buy_Third_Gems"}));
}

TEST(BuyGemsPanel, BuyOpensTheStoreAndCancelBringsTheContinueScreenBack) {
    PurchaseWorld world;
    Platform::GameObject& prompt = world.Create("Prompt");
    Platform::GameObject& child = world.Create("Child", &prompt);
    Platform::GameObject& store = world.Create("Store");
    store.SetActive(false);
    auto& group = world.Create("Continue").AddComponent<Platform::CanvasGroup>();
    // Starts faded and unresponsive, so that the values checked at the end can only come from the
    // cancel.
    group.alpha = 0.3f;
    group.interactable = false;
    auto& panel = prompt.AddComponent<QuorvexAstronaut::NS_Core::BuyGemsPanel>();
    // The panel component sits on the very object it closes, with the child as a separate part
    // that can be hidden alone.
    panel.buyGemsPanel = &prompt;
    panel.buyGemsChildPanel = &child;
    panel.objectToOpen = &store;
    panel.continueCanvasGroup = &group;

    // Buying hides just the child and leaves the prompt on, so the prompt is still there to be
    // cancelled once the store has been opened.
    panel.OnClickBuyGems();
    EXPECT_TRUE(store.activeSelf());
    EXPECT_FALSE(child.activeSelf());
    EXPECT_TRUE(prompt.activeSelf());
    panel.OnClickCancelButton();
    EXPECT_FALSE(prompt.activeSelf());
    EXPECT_EQ(group.alpha, 1);
    EXPECT_TRUE(group.interactable);
}

TEST(StorePanelInGame, ShowsTheGemBalanceAsItIsWhenEnabled) {
    PurchaseWorld world;
    Platform::GameObject& store = world.Create("StoreInGame");
    // Off while the panel is added, so that gemAmount is set before the panel is first enabled and
    // writes to it.
    store.SetActive(false);
    auto& panel = store.AddComponent<QuorvexAstronaut::NS_Core::StorePanelInGame>();
    panel.gemAmount = &world.Create("GemAmount", &store).AddComponent<Platform::Text>();
    world.game.gemsSum = 250;
    store.SetActive(true);
    EXPECT_EQ(panel.gemAmount->text(), "250");
    store.SetActive(false);
    // Changed while the panel is off. The text catches up from 250 to 40 when the panel is enabled
    // again.
    world.game.gemsSum = 40;
    store.SetActive(true);
    EXPECT_EQ(panel.gemAmount->text(), "40") << "each time it is enabled again";
}

} // namespace
