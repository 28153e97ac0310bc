/*
 * Keeps the local list of power-up upgrades in step with the backend. Either login event starts a
 * fetch; a usable answer is parsed, stored and merged by name into `itemsUpgradeInfo`. A failed
 * fetch goes through a token refresh and then starts over, with `itemBackErrorCounter` carrying
 * the number of tries from one routine to the next. Until an answer with items arrives, the local
 * levels and prices stay as they were.
 */
#include "meta/ItemUpgradeController.h"

#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

namespace {

using NS_BackEnd::JsonHelper;
using NS_Events::NetworkEvents;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes `unsigned char` because `std::tolower` is undefined for negative values,
    // which a plain `char` can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

void ItemUpgradeController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&ItemUpgradeController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&ItemUpgradeController::OnUserLoggedInAgain>(this);
}

void ItemUpgradeController::OnDisable() {
    // Mirrors `OnEnable` exactly: the same handlers with the same `this`, so the events do not go
    // on calling a disabled component.
    NetworkEvents::OnUserLoggedInBack.Remove<&ItemUpgradeController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&ItemUpgradeController::OnUserLoggedInAgain>(this);
}

void ItemUpgradeController::LoadUpgradesInfoFromBack() {
    // `FetchItems` uses the controller without a check of its own, so it should be started only
    // through here.
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("items: no backend client; the levels stay as they are");
        return;
    }
    StartRoutine(FetchItems());
}

Platform::Routine ItemUpgradeController::FetchItems() {
    auto request =
        std::make_shared<Platform::WebRequest>(BackController::Url(GetUserItemsUpgradeInfoUrl), "GET");
    bool succeeded = false;
    // The callback writes to a local by reference; that works because locals of a coroutine live
    // in its frame and survive the suspension.
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        itemBackErrorCounter = 0;
        backItemsInfo.responseJson = request->text();
        if (OnItemsReceived(request->text())) {
            Platform::Log::Info("get all user items success: " + request->text());
        }
        co_return;
    }
    const std::string text = request->error() + " " + request->text();
    // Failures one to three find the counter at 0, 1 and 2, raise it and try again. The fourth
    // finds 3, resets it to 0 and gives up, so one run makes at most four requests and the next
    // login starts with a full set of retries.
    if (itemBackErrorCounter > 2) {
        itemBackErrorCounter = 0;
        Platform::Log::Info("get all user items error: " + text);
        co_return;
    }
    ++itemBackErrorCounter;
    // Looked up again when the recovery ends: this component may be gone by then.
    const BackController::Action again = [] {
        if (ItemUpgradeController* self = controller) {
            self->LoadUpgradesInfoFromBack();
        }
    };
    // The client is looked up again because it may have gone while the request was suspended. The
    // same action is passed twice, so the fetch is repeated by whichever of the two is called.
    if (BackController* back = BackController::controller) {
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

bool ItemUpgradeController::OnItemsReceived(std::string_view text) {
    std::vector<NS_BackEnd::ItemResponse> received =
        JsonHelper::FromJson<NS_BackEnd::ItemResponse>(JsonHelper::FixJson(text));
    // Returning before the assignment keeps the last good answer and the levels merged from it.
    if (received.empty()) {
        return false;
    }
    itemsUpgradeInfoBack = std::move(received);
    // Copied from the member, since `received` has been moved from by now.
    backItemsInfo.itemResponse = itemsUpgradeInfoBack;
    PopulateItemInfo();
    return true;
}

void ItemUpgradeController::PopulateItemInfo() {
    if (itemsUpgradeInfoBack.empty()) {
        return;
    }
    for (ItemUpgradeInfo& item : itemsUpgradeInfo) {
        const std::string localName = Lower(item.name);
        const auto match = std::find_if(itemsUpgradeInfoBack.begin(), itemsUpgradeInfoBack.end(),
                                        [&localName](const NS_BackEnd::ItemResponse& entry) {
                                            // The backend name may be shorter than the local one:
                                            // "Magnet" matches a local "Super Magnet", but not the
                                            // other way round. If several entries fit, the
                                            // earliest in the answer wins, so their order matters.
                                            return localName.find(Lower(entry.itemName)) != std::string::npos;
                                        });
        if (match == itemsUpgradeInfoBack.end()) {
            // An item the backend does not mention keeps its local slots and price.
            continue;
        }
        item.itemUserId = match->itemUserId;
        // With the default starting price of 80, an item with 3 slots gets 80 * (3 - 1) = 160. The
        // price has to be worked out again whenever the slot count changes.
        item.price = PriceFor(match->numOfAvailableSlots);
        item.currentItemNoOfSlots = match->numOfAvailableSlots;
    }
}

void ItemUpgradeController::OnUserLoggedInBack() {
    LoadUpgradesInfoFromBack();
}

void ItemUpgradeController::OnUserLoggedInAgain() {
    LoadUpgradesInfoFromBack();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
