/*
 * Shows the upgradable items with their level and price, and buys the next level from the backend.
 * Selecting a row fills the info side; a press goes through UnlockItem, which checks sign-in and
 * balance, to UnlockItemBack, which locks the input and starts SendUpgrade. Success is booked in
 * ItemUpgradeBackSuccess, while a failure is sent again after a token refresh until the error
 * counter ends it. Items are passed along by their index in the upgrade controller's list, and
 * purchasePending marks the time in which the input is locked.
 */
#include "meta/ItemPanel.h"

#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/ItemUpgradeController.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "spawning/TutorialController.h"
#include "ui/MenuPanels.h"

#include <cstddef>
#include <string>

namespace QuorvexAstronaut::NS_Core {

namespace {

using NS_Singleton::BackController;
using NS_Singleton::GameController;
using NS_Singleton::ItemUpgradeController;
using NS_Singleton::StoreAuthentication;
using NS_Singleton::UI_AudioController;

constexpr float kListIconScale = 1.2f;
constexpr float kInfoIconScale = 1.25f;
constexpr float kFilledIndicatorScale = 2;

/// Gives `image` its sprite at the picture's own size times `scale`.
void ShowPicture(Platform::Image* image, const Platform::Sprite* sprite, float scale) {
    if (image == nullptr) {
        return;
    }
    // The sprite is assigned even when null, so that no earlier picture stays behind; only the
    // sizing needs a real one. At a scale of 1.2 a picture of 100 by 80 gets a rectangle of 120 by
    // 96.
    image->sprite = sprite;
    if (sprite == nullptr) {
        return;
    }
    if (auto* rect = image->gameObject().GetComponent<Platform::RectTransform>()) {
        rect->SetSizeDelta(sprite->pixelSize * scale);
    }
}

} // namespace

void ItemPanel::OnDisable() {
    // Hidden with a purchase on its way, its routine is gone: the menu must not stay deaf.
    if (purchasePending) {
        // This is done only for a pending purchase: an ordinary hide must not make the button of a
        // fully upgraded item usable again.
        purchasePending = false;
        SetPointerInput(true);
        SetButtonUsable(true);
    }
}

void ItemPanel::PopulateItems() {
    const ItemUpgradeController* upgrades = ItemUpgradeController::Controller();
    if (upgrades == nullptr) {
        return;
    }
    // Row i stands for entry i of the upgrade list, and that index becomes the row's id, by which
    // Info and ItemSprite find the item.
    BuildItems(upgrades->itemsUpgradeInfo.size());
    for (std::size_t i = 0; i < scrollItems.size(); ++i) {
        PopulateItemsInternal(static_cast<int>(i), scrollItems);
        scrollItems[i]->isSlotUpgrade = true;
    }
    ResetSelection();
}

void ItemPanel::PopulateItemsInternal(int i, const std::vector<ItemScrollItem*>& items) {
    if (i < 0 || static_cast<std::size_t>(i) >= items.size()) {
        return;
    }
    ItemScrollItem* item = items[static_cast<std::size_t>(i)];
    item->infoPanel = this;
    item->id = i;
    ShowPicture(item->iconImage, ItemSprite(i), kListIconScale);
    if (const ItemUpgradeInfo* info = Info(i); info != nullptr && item->nameText != nullptr) {
        item->nameText->SetText(info->name);
    }
}

void ItemPanel::ResetSelection() {
    if (scrollItems.empty()) {
        return;
    }
    SelectItem(0);
    UpdateLeftPanelInfo(0);
}

void ItemPanel::SelectItem(int id) {
    MoveSelectFrame(id);
    UpdateLeftPanelInfo(id);
}

void ItemPanel::EquipItem() {}

void ItemPanel::UnlockItem() {
    VibrationController::Vibrate(kVibrationMilliseconds);
    if (!StoreAuthentication::IsSignedIn()) {
        return;
    }
    const ItemUpgradeInfo* info = Info(currentPointer);
    const GameController* game = GameController::controller;
    if (info == nullptr || game == nullptr) {
        return;
    }
    // A balance equal to the price is enough. Below it the gem shop is offered and no request is
    // sent.
    if (game->gemsSum < info->ObscuredPrice()) {
        if (menuPanels != nullptr) {
            menuPanels->OpenBuyGemsPanelMainMenu();
        }
        return;
    }
    UnlockItemBack(currentPointer);
}

void ItemPanel::UpdateLeftPanelInfo(int id) {
    const ItemUpgradeInfo* info = Info(id);
    if (info == nullptr) {
        return;
    }
    ShowPicture(icon, ItemSprite(id), kInfoIconScale);
    if (title != nullptr) {
        title->SetText(info->name);
    }
    if (description != nullptr) {
        description->SetText(info->description);
    }
    for (std::size_t i = 0; i < levelIndicators.size(); ++i) {
        Platform::Image* indicator = levelIndicators[i];
        if (indicator == nullptr) {
            continue;
        }
        indicator->gameObject().SetActive(true);
        // With 2 slots owned, indicators 0 and 1 are filled and the rest are empty.
        const bool filled = static_cast<int>(i) < info->currentItemNoOfSlots;
        indicator->sprite = filled ? levelIndicatorFilledSprite : levelIndicatorEmptySprite;
        const float scale = filled ? kFilledIndicatorScale : 1;
        indicator->transform().SetLocalScale({scale, scale, 1});
    }
    UpdateUnlockButton(id);
}

void ItemPanel::UpdateUnlockButton(int id) {
    const ItemUpgradeInfo* info = Info(id);
    if (info == nullptr) {
        return;
    }
    // The button is shared by all items, so it is first put back from the state the previous one
    // may have left, such as the maximum label. An item with all its slots shuts it again below.
    UnlockButtonUpdateInteractable(true);
    if (info->currentItemNoOfSlots < info->maxSlots) {
        Platform::SetActive(starIcon, true);
        if (priceText != nullptr) {
            priceText->SetText(std::to_string(info->price));
        }
        return;
    }
    if (priceText != nullptr) {
        priceText->SetText("");
    }
    Platform::SetActive(starIcon, false);
    UnlockButtonUpdateInteractable(false);
}

void ItemPanel::UnlockButtonUpdateInteractable(bool enable) {
    SetButtonUsable(enable);
    if (unlockButtonText != nullptr) {
        unlockButtonText->SetText(enable ? kUpgradeLabel : kMaxLevelLabel);
    }
}

void ItemPanel::UnlockItemBack(int currentItemIndex) {
    // Entered from a press and also from the resend in SendUpgrade. By then the login or a
    // controller may be gone, so everything is looked up afresh.
    const StoreAuthentication* store = StoreAuthentication::controller;
    if (store == nullptr || !(store->isSocialLoggedIn || store->IsLoggedInBackend())) {
        return;
    }
    ItemUpgradeController* upgrades = ItemUpgradeController::Controller();
    const ItemUpgradeInfo* info = Info(currentItemIndex);
    if (upgrades == nullptr || info == nullptr || BackController::controller == nullptr) {
        return;
    }
    // The flag, the pointer input and the button are locked together here and released together on
    // success, on failure or when the panel is hidden. A new way out of the purchase has to
    // release all three.
    purchasePending = true;
    SetPointerInput(false);
    // Only unusable: the label keeps the price while the purchase is on its way.
    SetButtonUsable(false);
    // The request body lives in the upgrade controller, and SendUpgrade passes its address, so it
    // has to be filled before the routine starts.
    upgrades->backItemsInfo.itemPost.itemUserId = info->itemUserId;
    upgrades->backItemsInfo.itemPost.price = info->ObscuredPrice();
    StartRoutine(SendUpgrade(currentItemIndex));
}

Platform::Routine ItemPanel::SendUpgrade(int index) {
    ItemUpgradeController* upgrades = ItemUpgradeController::Controller();
    // Kept in the coroutine's frame, so the callback's reference stays valid while this routine
    // waits for the answer.
    bool succeeded = false;
    co_await BackController::controller->MakeRequest(
        BackController::Url(ItemUpgradeController::UpgradeUserItemUrl), &upgrades->backItemsInfo.itemPost,
        NS_BackEnd::RequestMethods::post, upgrades->backItemsInfo, true, {},
        [&succeeded] { succeeded = true; });
    if (succeeded) {
        ItemUpgradeBackSuccess(index);
        co_return;
    }
    // The locks are released before the retry is decided, so giving up leaves the menu usable; a
    // resend takes them again in UnlockItemBack.
    purchasePending = false;
    SetPointerInput(true);
    SetButtonUsable(true);
    const std::string response = upgrades->backItemsInfo.responseJson;
    // Failures that find the counter at 0, 1 and 2 raise it and are sent again. The fourth in a
    // row finds 3, plays the refusal sound and sets it back to 0, so the next press has its full
    // retries.
    if (unlockItemErrorCounter > 2) {
        Platform::Log::Info("error upgrading item, counter: " + std::to_string(unlockItemErrorCounter) +
                            ", " + response);
        unlockItemErrorCounter = 0;
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::cantBuy);
        co_return;
    }
    ++unlockItemErrorCounter;
    // Whatever the recovery's outcome the same purchase goes again, from this panel if it is
    // still there.
    const BackController::Action again = [this, index] { UnlockItemBack(index); };
    if (BackController* back = BackController::controller) {
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

void ItemPanel::ItemUpgradeBackSuccess(int currentItemIndex) {
    purchasePending = false;
    SetPointerInput(true);
    SetButtonUsable(true);
    unlockItemErrorCounter = 0;
    ItemUpgradeController* upgrades = ItemUpgradeController::Controller();
    ItemUpgradeInfo* info = Info(currentItemIndex);
    if (upgrades == nullptr || info == nullptr) {
        return;
    }
    Platform::Log::Info("item upgrading success: " + upgrades->backItemsInfo.responseJson);
    if (GameController* game = GameController::controller) {
        // The charge must come before the price is renewed below. For an item with 2 slots at a
        // price of 100, the balance loses 100, the slots become 3 and only then does PriceFor(3)
        // give the cost of the next level.
        game->AddToGemsAll(-info->price);
        game->UpdateGemsText();
    }
    info->currentItemNoOfSlots += 1;
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::buy);
    info->price = upgrades->PriceFor(info->currentItemNoOfSlots);
    Platform::Analytics::CustomEvent("Item_Upgrade_Purchased");
    UpdateLeftPanelInfo(currentItemIndex);
    UpdateUnlockButton(currentItemIndex);
    if (GameController* game = GameController::controller) {
        // Saved last, after the balance, the slot count and the price have all changed.
        game->SaveProgress();
    }
}

// Returns the entry in the controller's own list, so the changes made after a purchase are seen by
// its other users. The pointer is good only while the list keeps its storage, which is why
// SendUpgrade carries the index across its wait and the entry is looked up again afterwards. An id
// outside the list gives null.
ItemUpgradeInfo* ItemPanel::Info(int id) const {
    ItemUpgradeController* upgrades = ItemUpgradeController::Controller();
    if (upgrades == nullptr || id < 0 || static_cast<std::size_t>(id) >= upgrades->itemsUpgradeInfo.size()) {
        return nullptr;
    }
    return &upgrades->itemsUpgradeInfo[static_cast<std::size_t>(id)];
}

void ItemPanel::SetPointerInput(bool enabled) {
    if (menuGprahicRaycaster != nullptr) {
        menuGprahicRaycaster->raycasterEnabled = enabled;
    }
}

void ItemPanel::SetButtonUsable(bool usable) {
    if (unlockButton != nullptr) {
        unlockButton->SetInteractable(usable);
    }
}

const Platform::Sprite* ItemPanel::ItemSprite(int id) const {
    const ItemUpgradeInfo* info = Info(id);
    const auto* tutorial = NS_Singleton::TutorialController::controller;
    if (info == nullptr || tutorial == nullptr) {
        return nullptr;
    }
    // The pictures are kept in the power-ups' own order, not the list's.
    const auto index = static_cast<std::size_t>(info->itemType);
    // An item at place 0 of the list whose itemType is 3 gets itemSprites[3]. A type beyond the
    // pictures gives null, which ShowPicture turns into an image without a sprite.
    return index < tutorial->itemSprites.size() ? tutorial->itemSprites[index] : nullptr;
}

} // namespace QuorvexAstronaut::NS_Core
