/*
 * Drives the skins screen: fills the list, shows the chosen skin's details, equips it and runs
 * unlocks for gems or an advertisement. A choice goes through SelectItem, which tries to equip,
 * moves the frame and refreshes the info area. UnlockItem either starts an advertisement, whose
 * outcome returns through game events, or calls UnlockSkinBack, whose routine ends in
 * SkinUnlockBackSuccess, a retry or giving up. The worn skin lives in the skin controller's
 * `selectedSkinID`; the panel's `previousForEquip` only tells which marker to refresh.
 * ResetSelection does nothing until PopulateItems has built the items.
 */
#include "meta/SkinPanel.h"

#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UI_AudioController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "meta/AchievementPanel.h"
#include "meta/SkinController.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"
#include "ui/MenuPanels.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Events::GameEvents;
using NS_Singleton::AchievementController;
using NS_Singleton::AdsController;
using NS_Singleton::BackController;
using NS_Singleton::GameController;
using NS_Singleton::RewardAdController;
using NS_Singleton::SaveDataController;
using NS_Singleton::SkinController;
using NS_Singleton::StoreAuthentication;
using NS_Singleton::UI_AudioController;

namespace {

// Gives nullptr without a skin controller, so callers can test the one result instead of the
// controller and the skin separately.
SkinInfo* SkinAt(int index) {
    SkinController* skins = SkinController::controller;
    return skins != nullptr ? skins->SkinAt(index) : nullptr;
}

// Lets optional scene references stay unset: a null object is skipped.
void Show(Platform::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

void SkinPanel::Awake() {
    TakeDescriptionPlaces();
}

void SkinPanel::OnEnable() {
    InfoPanelBase::OnEnable();
    GameEvents::OnPromoSkinReward.Add<&SkinPanel::OnPromoSkinReward>(this);
    GameEvents::OnPromoSkinNotReward.Add<&SkinPanel::OnPromoSkinNotReward>(this);
}

void SkinPanel::Start() {
    // Repeated for a rectangle that was still null in Awake. It has to come before the items are
    // built, because selecting an unlocked skin moves the description and the shifted place would
    // be taken for the normal one.
    TakeDescriptionPlaces();
    InfoPanelBase::Start();
}

// Mirrors OnEnable; without the removal a disabled panel would go on handling advertisement
// outcomes.
void SkinPanel::OnDisable() {
    GameEvents::OnPromoSkinReward.Remove<&SkinPanel::OnPromoSkinReward>(this);
    GameEvents::OnPromoSkinNotReward.Remove<&SkinPanel::OnPromoSkinNotReward>(this);
}

void SkinPanel::PopulateItems() {
    SkinController* skins = SkinController::controller;
    if (skins == nullptr) {
        Platform::Log::Warning("skins: no skin controller; the skins screen stays empty");
        return;
    }
    if (itemPrefab == nullptr && skinItemTemplate.valid()) {
        itemPrefab = &skinItemTemplate;
    }
    BuildItems(skins->skinsInfo.size());
    for (SkinScrollItem* item : scrollItems) {
        // The item's id doubles as the catalogue index and the picture index. There may be fewer
        // pictures than skins, so only the picture lookup is bounded here.
        const auto i = static_cast<std::size_t>(item->id);
        if (item->iconImage != nullptr && i < skins->skinSpritesCrewTab.size()) {
            item->iconImage->sprite = skins->skinSpritesCrewTab[i];
            if (auto* rect = item->iconImage->gameObject().GetComponent<Platform::RectTransform>()) {
                rect->SetSizeDelta(CrewIconSize(item->id, 0.7f));
            }
        }
        item->UpdateEquipGraphicElement();
        // A hidden skin's item is switched off rather than left out, so it keeps its entry in
        // `scrollItems` and the other items keep their ids.
        if (skins->skinsInfo[i].isHidden) {
            item->gameObject().SetActive(false);
        }
    }
    // Set before ResetSelection, whose equip step treats this as the outgoing skin. Left at its
    // default 0, it would make that step refresh and log skin 0 as the previous one.
    previousForEquip = skins->selectedSkinID;
    ResetSelection();
}

void SkinPanel::ResetSelection() {
    const SkinController* skins = SkinController::controller;
    if (scrollItems.empty() || skins == nullptr) {
        return;
    }
    const int selected = skins->selectedSkinID;
    currentPointer = selected;
    SelectItem(selected);
    UpdateLeftPanelInfo(selected);
}

// `currentForEquip` must be set before EquipItem, which reads it instead of taking an argument.
// For a locked skin EquipItem returns early, so the frame and the info area move on while the worn
// skin stays the same.
void SkinPanel::SelectItem(int id) {
    currentPointer = id;
    currentForEquip = id;
    EquipItem();
    MoveSelectFrame(id);
    UpdateLeftPanelInfo(id);
}

void SkinPanel::EquipItem() {
    SkinController* skins = SkinController::controller;
    const SkinInfo* skin = SkinAt(currentForEquip);
    if (skins == nullptr || skin == nullptr || !skin->isUnlocked) {
        return;
    }
    // The controller's selection changes before any marker is refreshed, since each item compares
    // its own id with `selectedSkinID`. Going from skin 2 to skin 5, item 2 then finds 5 and hides
    // its marker, and item 5 shows its own.
    skins->selectedSkinID = currentForEquip;
    skins->SelectSkin();
    if (SkinScrollItem* previous = ItemAt(previousForEquip)) {
        previous->UpdateEquipGraphicElement();
    }
    // Kept only for the log line, as `previousForEquip` is overwritten next.
    const int previousId = previousForEquip;
    previousForEquip = currentForEquip;
    if (SkinScrollItem* current = ItemAt(currentForEquip)) {
        current->UpdateEquipGraphicElement();
    }
    Platform::Log::Info("EQUIP current id: " + std::to_string(currentForEquip) +
                        ", previous id: " + std::to_string(previousId));
    SaveDataController::Save();
}

void SkinPanel::UnlockItem() {
    const StoreAuthentication* auth = StoreAuthentication::controller;
    if (auth == nullptr || !auth->isSocialLoggedIn || !auth->isLoggedInBackend) {
        return;
    }
    const SkinInfo* skin = SkinAt(currentPointer);
    if (skin == nullptr) {
        return;
    }
    if (skin->isPromo) {
        const AdsController* ads = AdsController::controller;
        RewardAdController* rewarded = RewardAdController::controller;
        if (ads == nullptr || !ads->initialized || rewarded == nullptr) {
            UI_AudioController::Play(&UI_AudioController::GuiAudioPool::cantBuy);
            return;
        }
        // The menu is locked and the reward kind and skin index are stored before ShowAd, so the
        // outcome handlers find them ready. OnPromoSkinNotReward unlocks the menu again when no
        // reward is given.
        SetMenuInput(false);
        rewarded->currentReward = RewardType::PromoSkin;
        currentPromoSkinIndex = currentPointer;
        Platform::Log::Info("unlock skin show ad");
        rewarded->ShowAd();
        return;
    }
    const GameController* game = GameController::controller;
    // A balance equal to the price is enough: at a price of 50, 49 gems open the buy-gems panel
    // and 50 go on to the request.
    if (game == nullptr || static_cast<int>(game->gemsSum) < skin->gemPrice) {
        if (menuPanels != nullptr) {
            menuPanels->OpenBuyGemsPanelMainMenu();
        }
        return;
    }
    Platform::Analytics::CustomEvent("Skin_Purchased_For_Gems");
    UnlockSkinBack(currentPointer);
}

void SkinPanel::UpdateLeftPanelInfo(int id) {
    const SkinController* skins = SkinController::controller;
    const SkinInfo* skin = SkinAt(id);
    if (skins == nullptr || skin == nullptr) {
        return;
    }
    if (icon != nullptr && id >= 0 && static_cast<std::size_t>(id) < skins->skinSpritesCrewTab.size()) {
        icon->sprite = skins->skinSpritesCrewTab[static_cast<std::size_t>(id)];
        if (auto* rect = icon->gameObject().GetComponent<Platform::RectTransform>()) {
            rect->SetSizeDelta(CrewIconSize(id, 1.2f));
        }
    }
    if (title != nullptr) {
        title->SetText(skin->name);
    }
    if (description != nullptr) {
        description->SetText(skin->description);
    }
    if (priceText != nullptr) {
        priceText->SetText(std::to_string(skin->gemPrice));
    }
    UpdateUnlockButton(id);
}

// Picks one of three looks: unlocked hides the button and uses the raised description place,
// promotional shows the advertisement label without the gem, and the rest show the unlock label
// with the gem. Unlocked is tested first, so a promotional skin already owned no longer offers an
// advertisement.
void SkinPanel::UpdateUnlockButton(int id) {
    const SkinInfo* skin = SkinAt(id);
    if (skin == nullptr) {
        return;
    }
    Platform::GameObject* gem =
        unlockButtonGemImage != nullptr ? &unlockButtonGemImage->gameObject() : nullptr;
    // Starts from the normal place each time, so the description comes back down when a locked
    // skin follows an unlocked one.
    Platform::Vector2 descriptionAt = descriptionNormalPos;
    if (skin->isUnlocked) {
        Show(unlockButtonGob, false);
        Show(gem, true);
        descriptionAt = descriptionUnlockedPos;
    } else if (skin->isPromo) {
        Show(unlockButtonGob, true);
        if (unlockButtonText != nullptr) {
            unlockButtonText->SetText(kWatchAdLabel);
        }
        Show(gem, false);
        Platform::Log::Info("name: " + skin->name + ", price: " + std::to_string(skin->gemPrice));
    } else {
        Show(unlockButtonGob, true);
        if (unlockButtonText != nullptr) {
            unlockButtonText->SetText(kUnlockLabel);
        }
        Show(gem, true);
    }
    if (descriptionRect != nullptr) {
        descriptionRect->SetAnchoredPosition(descriptionAt);
    }
}

void SkinPanel::UnlockSkinBack(int currentSkinIndex) {
    const StoreAuthentication* auth = StoreAuthentication::controller;
    SkinController* skins = SkinController::controller;
    // A skin that was found implies a skin controller, which is why `skins` has no null test of
    // its own below.
    const SkinInfo* skin = SkinAt(currentSkinIndex);
    if (auth == nullptr || (!auth->isSocialLoggedIn && !auth->isLoggedInBackend) || skin == nullptr ||
        BackController::controller == nullptr) {
        return;
    }
    SetUnlockInteractable(false);
    SetMenuInput(false);
    // The request carries the backend's id, not the catalogue index; the index is passed to the
    // routine separately for the local update afterwards.
    skins->skinBackInfo.skinPost.skinId = skin->skinIdBack;
    StartRoutine(SendUnlock(currentSkinIndex));
}

Platform::Routine SkinPanel::SendUnlock(int currentSkinIndex) {
    SkinController* skins = SkinController::controller;
    bool succeeded = false;
    // `succeeded` is captured by reference, which works because it lives in the coroutine's frame
    // and the frame outlasts the wait. It stays false unless the success callback runs.
    co_await BackController::controller->MakeRequest(
        BackController::Url(SkinController::UnlockSkinUrl), &skins->skinBackInfo.skinPost,
        NS_BackEnd::RequestMethods::post, skins->skinBackInfo, true, {}, [&succeeded] { succeeded = true; });
    if (succeeded) {
        SkinUnlockBackSuccess(currentSkinIndex);
        co_return;
    }
    // Controls are released before choosing between retry and giving up, so giving up leaves the
    // screen usable. A retry locks them again in UnlockSkinBack.
    SetUnlockInteractable(true);
    SetMenuInput(true);
    const std::string text = SkinController::controller != nullptr
                                 ? SkinController::controller->skinBackInfo.responseJson
                                 : std::string();
    // Counting from 0, the first three failures raise the counter to 3 and each starts a recovery.
    // The fourth finds 3, resets it, plays the refusal sound and stops, so one run makes at most
    // four requests.
    if (skinBackErrorCounter > 2) {
        skinBackErrorCounter = 0;
        Platform::Log::Info("error unlocking skin, counter: " + std::to_string(skinBackErrorCounter) + ", " +
                            text);
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::cantBuy);
        co_return;
    }
    ++skinBackErrorCounter;
    // The recovery runs on this panel, so the retry never outlives it.
    const BackController::Action again = [this, currentSkinIndex] { UnlockSkinBack(currentSkinIndex); };
    if (BackController* back = BackController::controller) {
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

void SkinPanel::SkinUnlockBackSuccess(int currentSkinIndex) {
    if (AchievementController* achievements = AchievementController::controller) {
        achievements->CheckAchievements(Assemble, true);
        achievements->StoreAchievement(Assemble, {});
    }
    if (achievementPanel != nullptr) {
        achievementPanel->UpdateMenuButtonNotificationIcon();
    }
    // Restored ahead of the skin lookup, because its early return would otherwise leave the menu
    // locked. Clearing the counter gives the next unlock its full set of retries.
    SetMenuInput(true);
    SetUnlockInteractable(true);
    skinBackErrorCounter = 0;
    SkinController* skins = SkinController::controller;
    Platform::Log::Info("item unlocking skin: " + (skins != nullptr ? skins->skinBackInfo.responseJson : ""));
    SkinInfo* skin = SkinAt(currentSkinIndex);
    if (skin == nullptr) {
        return;
    }
    if (GameController* game = GameController::controller) {
        game->AddToGemsAll(-skin->gemPrice);
        game->UpdateGemsText();
    }
    // Must come before SelectItem, as EquipItem turns away a locked skin; this is what makes a
    // newly unlocked skin worn at once.
    skin->isUnlocked = true;
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::buy);
    UpdateUnlockButton(currentSkinIndex);
    SelectItem(currentSkinIndex);
    if (GameController* game = GameController::controller) {
        game->SaveProgress();
    }
}

void SkinPanel::OnPromoSkinReward() {
    UnlockSkinBack(currentPromoSkinIndex);
    // The index stored when the advertisement started is used, not `currentPointer`. The flag is
    // set before SelectItem so that the equip step accepts the skin.
    if (SkinInfo* skin = SkinAt(currentPromoSkinIndex)) {
        skin->isUnlocked = true;
    }
    UpdateLeftPanelInfo(currentPromoSkinIndex);
    SelectItem(currentPromoSkinIndex);
    SetMenuInput(true);
}

void SkinPanel::OnPromoSkinNotReward() {
    SetMenuInput(true);
}

void SkinPanel::TakeDescriptionPlaces() {
    // Runs its body once. A second reading after the description had moved up would take the
    // raised place as normal and add the shift again: from y 20 the raised place is 120, and a
    // repeat would give 220.
    if (descriptionPlaced || descriptionRect == nullptr) {
        return;
    }
    descriptionPlaced = true;
    descriptionNormalPos = descriptionRect->anchoredPosition();
    descriptionUnlockedPos = descriptionNormalPos + Platform::Vector2{0, kDescriptionShift};
}

void SkinPanel::SetMenuInput(bool on) {
    if (menuGprahicRaycaster != nullptr) {
        menuGprahicRaycaster->raycasterEnabled = on;
    }
}

void SkinPanel::SetUnlockInteractable(bool on) {
    if (unlockButton != nullptr) {
        unlockButton->SetInteractable(on);
    }
}

// One non-positive side is enough to drop `crewIconSize` and use the picture's pixel size, if
// there is a picture. A 200 by 300 picture becomes 140 by 210 in the list and 240 by 360 in the
// info area.
Platform::Vector2 SkinPanel::CrewIconSize(int id, float scale) const {
    Platform::Vector2 size = crewIconSize;
    const SkinController* skins = SkinController::controller;
    if ((size.x <= 0 || size.y <= 0) && skins != nullptr && id >= 0 &&
        static_cast<std::size_t>(id) < skins->skinSpritesCrewTab.size() &&
        skins->skinSpritesCrewTab[static_cast<std::size_t>(id)] != nullptr) {
        size = skins->skinSpritesCrewTab[static_cast<std::size_t>(id)]->pixelSize;
    }
    return size * scale;
}

} // namespace QuorvexAstronaut::NS_Core
