#pragma once

#include "backend/BackController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "backend/User.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "core/Singleton.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Purchases.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// A store receipt the backend has not credited yet, as it is sent to it.
struct PendingReceipt {
    std::string receiptId;
    std::string productId;
    std::string signature;

    bool operator==(const PendingReceipt&) const = default;
};
PLATFORM_JSON_FIELDS(PendingReceipt, receiptId, productId, signature)

/// The receipts still to be credited, kept in `IAPController::kPendingFile` of the data folder.
struct PendingPurchases {
    std::vector<PendingReceipt> receipts;
};
PLATFORM_JSON_FIELDS(PendingPurchases, receipts)

namespace NS_Singleton {

/// Gem packs bought in the platform's store. A completed purchase credits the pack's gems at
/// once, keeps its receipt in `kPendingFile` and sends the receipt to the backend, which checks
/// it and credits the pack once per receipt; the receipt is dropped once the backend credited it
/// (or refused it for good) and is otherwise sent again at every login. A failed purchase shows
/// `purchaseFailedPopUp` and credits nothing. Main thread only; sends live in routines of this
/// component.
class IAPController : public Singleton<IAPController> {
public:
    /// The app's store id, the prefix of the three product ids.
    static constexpr std::string_view kStoreId = "com.quorvex.astronaut";
    static inline const std::string gem100 = std::string(kStoreId) + ".gem100";
    static inline const std::string gem300 = std::string(kStoreId) + ".gem300";
    static inline const std::string gem1000 = std::string(kStoreId) + ".gem1000";
    static constexpr const char* VerifyReceiptUrl = "/api/v1/purchases/verify-receipt";
    static constexpr const char* kPendingFile = "purchases.json";
    static constexpr int kMaxRetries = 3;

    void Awake() override {
        ConfigSingleton(this);
        LoadPending();
    }
    void OnEnable() override {
        NS_Events::NetworkEvents::OnUserLoggedInBack.Add<&IAPController::SendPending>(this);
        NS_Events::NetworkEvents::OnUserLoggedInAgain.Add<&IAPController::SendPending>(this);
    }
    void OnDisable() override {
        NS_Events::NetworkEvents::OnUserLoggedInBack.Remove<&IAPController::SendPending>(this);
        NS_Events::NetworkEvents::OnUserLoggedInAgain.Remove<&IAPController::SendPending>(this);
    }

    /// The gems of a pack's product id; 0 for any other id.
    static int PackGems(std::string_view productId) {
        if (productId == gem100) {
            return 100;
        }
        if (productId == gem300) {
            return 300;
        }
        if (productId == gem1000) {
            return 1000;
        }
        return 0;
    }

    /// A store button's press: the installed store runs the purchase and reports to the two
    /// handlers below. Without a store the purchase fails as unavailable.
    void BuyProduct(const std::string& productId) {
        Platform::PurchaseService* store = Platform::Purchases::service();
        if (store == nullptr) {
            OnPurchaseFailed(productId, Platform::PurchaseFailureReason::PurchasingUnavailable);
            return;
        }
        store->Purchase(productId, {[](const Platform::PurchaseReceipt& receipt) {
                                        if (IAPController* self = controller) {
                                            self->OnPurchaseComplete(receipt);
                                        }
                                    },
                                    [](std::string_view product, Platform::PurchaseFailureReason reason) {
                                        if (IAPController* self = controller) {
                                            self->OnPurchaseFailed(product, reason);
                                        }
                                    }});
    }

    /// A product of another id is ignored: nothing credited, logged or kept.
    void OnPurchaseComplete(const Platform::PurchaseReceipt& product) {
        const int gems = PackGems(product.productId);
        if (gems == 0) {
            return;
        }
        const PendingReceipt receipt{product.receiptId, product.productId, product.signature};
        if (std::find(pendingReceipts.begin(), pendingReceipts.end(), receipt) == pendingReceipts.end()) {
            pendingReceipts.push_back(receipt);
            SavePending();
        }
        if (GameController* game = GameController::controller) {
            game->AddToGemsAll(gems);
            game->UpdateGemsText();
            game->SaveProgress();
            if (continueStoreCurrencyView != nullptr) {
                continueStoreCurrencyView->SetText(std::to_string(static_cast<int>(game->gemsSum)));
            }
        }
        Platform::Log::Info(std::to_string(gems) + " gems rewarded");
        Send(receipt, 0);
    }

    void OnPurchaseFailed(std::string_view productId, Platform::PurchaseFailureReason reason) {
        Platform::SetActive(purchaseFailedPopUp, true);
        Platform::Log::Info(std::string(productId) +
                            " failed reason: " + std::string(Platform::PurchaseFailureReasonName(reason)));
    }

    /// Sends every kept receipt that is not on its way already (at each login).
    void SendPending() {
        const std::vector<PendingReceipt> receipts = pendingReceipts;
        for (const PendingReceipt& receipt : receipts) {
            Send(receipt, 0);
        }
    }

    const std::vector<PendingReceipt>& pending() const { return pendingReceipts; }

    /// The gem balance shown on the continue screen's store (may be null).
    Platform::Text* continueStoreCurrencyView = nullptr;
    /// Shown when a purchase fails (may be null).
    Platform::GameObject* purchaseFailedPopUp = nullptr;

private:
    void Send(const PendingReceipt& receipt, int attempt) {
        if (attempt == 0) {
            if (std::find(inFlight.begin(), inFlight.end(), receipt.receiptId) != inFlight.end()) {
                return;
            }
            inFlight.push_back(receipt.receiptId);
        }
        StartRoutine(Verify(receipt, attempt));
    }

    Platform::Routine Verify(PendingReceipt receipt, int attempt) {
        BackController* back = BackController::controller;
        if (back == nullptr || !StoreAuthentication::IsSignedIn()) {
            // Kept: the next login sends it.
            Settle(receipt.receiptId, false);
            co_return;
        }
        Platform::WebRequest request(BackController::Url(VerifyReceiptUrl), "POST");
        request.SetBody(Platform::ToJsonText(receipt));
        back->SetRequestHeader(request, true);
        co_await request;
        const long status = request.responseCode();
        if (request.result() == Platform::WebResult::Success) {
            Platform::Log::Info("Purchase credited by the backend: " + receipt.receiptId);
            Settle(receipt.receiptId, true);
            if (auto profile = Platform::FromJsonText<NS_BackEnd::User>(request.text())) {
                back->loginInfo.loginResponse.user = std::move(*profile);
            }
            SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack();
            co_return;
        }
        // Forged, of no pack, or another player's: no retry can change the answer.
        if (status == 403 || status == 409 || status == 422) {
            Platform::Log::Warning("Purchase refused by the backend: " + receipt.receiptId + " " +
                                   request.text());
            Settle(receipt.receiptId, true);
            StartRoutine(
                back->GetUserInfo(false, {}, SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack));
            co_return;
        }
        if (attempt < kMaxRetries) {
            auto retry = [receipt, attempt] {
                if (IAPController* self = controller) {
                    self->Send(receipt, attempt + 1);
                }
            };
            StartRoutine(back->RefreshJwt(false, retry, retry));
            co_return;
        }
        Platform::Log::Info("Purchase kept for the next login: " + receipt.receiptId);
        Settle(receipt.receiptId, false);
    }

    /// The receipt's send ended; `done` drops it from the kept ones.
    void Settle(const std::string& receiptId, bool done) {
        inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), receiptId), inFlight.end());
        if (!done) {
            return;
        }
        pendingReceipts.erase(
            std::remove_if(pendingReceipts.begin(), pendingReceipts.end(),
                           [&](const PendingReceipt& r) { return r.receiptId == receiptId; }),
            pendingReceipts.end());
        SavePending();
    }

    void LoadPending() {
        const std::filesystem::path file = Platform::DataFolder::File(kPendingFile);
        std::error_code missing;
        if (!std::filesystem::exists(file, missing)) {
            return;
        }
        std::string error;
        std::optional<std::string> text = Platform::ReadTextFile(file, &error);
        std::optional<PendingPurchases> kept =
            text ? Platform::FromJsonText<PendingPurchases>(*text, &error) : std::nullopt;
        if (!kept) {
            // Moved aside rather than written over, so the receipts in it can still be recovered;
            // when it cannot be moved, nothing is written over it either.
            Platform::Log::Warning("purchases: cannot read the kept receipts: " + error);
            unreadable = !Platform::KeepAside(file, &error);
            return;
        }
        pendingReceipts = std::move(kept->receipts);
    }

    void SavePending() {
        if (unreadable) {
            return;
        }
        std::string error;
        if (!Platform::WriteFileAtomically(Platform::DataFolder::File(kPendingFile),
                                           Platform::ToJsonText(PendingPurchases{pendingReceipts}), &error)) {
            Platform::Log::Warning("purchases: cannot keep the receipts: " + error);
        }
    }

    std::vector<PendingReceipt> pendingReceipts;
    std::vector<std::string> inFlight;
    bool unreadable = false;
};

} // namespace NS_Singleton
} // namespace QuorvexAstronaut::NS_Core
