#pragma once

#include "meta/ItemScrollItem.h"
#include "platform/routine/Routine.h"
#include "ui/InfoPanel.h"

#include <vector>

namespace Platform {
class Canvas;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

struct ItemUpgradeInfo;

/// The upgrades screen: the power-ups of `ItemUpgradeController` in a list, the selected one's
/// picture, name, description, level (filled slot marks) and the price of its next slot, and the
/// upgrade button that buys that slot from the backend. While a purchase is on its way the menu
/// takes no presses and the button cannot be used. Main thread only.
class ItemPanel : public InfoPanel<ItemScrollItem> {
public:
    static constexpr long kVibrationMilliseconds = 100;
    static constexpr const char* kUpgradeLabel = "Upgrade | ";
    static constexpr const char* kMaxLevelLabel = "Max level";

    /// Gives the menu its pointer input back when a pending purchase is cut off.
    void OnDisable() override;

    /// One item per upgradable power-up, each with the power-up's picture; then the selection.
    void PopulateItems() override;
    /// Sets up the item `i` of `items` (the list being built).
    void PopulateItemsInternal(int i, const std::vector<ItemScrollItem*>& items);
    void ResetSelection() override;
    void SelectItem(int id) override;
    /// Upgrades are not equipped.
    void EquipItem() override;
    /// The upgrade button: buys the selected item's next slot when the player is signed in and
    /// has the gems, opens the buy-gems prompt when the gems are short.
    void UnlockItem() override;
    void UpdateLeftPanelInfo(int id) override;
    void UpdateUnlockButton(int id) override;

    /// Usable with the upgrade label, or unusable reading "Max level".
    void UnlockButtonUpdateInteractable(bool enable);
    /// Sends the purchase of item `currentItemIndex`'s next slot.
    void UnlockItemBack(int currentItemIndex);
    /// The backend took the purchase: the gems go, the level rises, the next price shows.
    void ItemUpgradeBackSuccess(int currentItemIndex);

    /// The record item `id` shows, or nullptr without one.
    ItemUpgradeInfo* Info(int id) const;

    // Scene references, non-owning; any may be left empty.
    /// One mark per possible slot, in order.
    std::vector<Platform::Image*> levelIndicators;
    const Platform::Sprite* levelIndicatorEmptySprite = nullptr;
    const Platform::Sprite* levelIndicatorFilledSprite = nullptr;
    /// The currency icon beside the price.
    Platform::GameObject* starIcon = nullptr;
    /// The menu's canvas, whose pointer input is off while a purchase is pending.
    Platform::Canvas* menuGprahicRaycaster = nullptr;
    int unlockItemErrorCounter = 0;
    /// The list row's template, kept here for the panel's life; `itemPrefab` points at it.
    Platform::ObjectTemplate itemTemplate;

private:
    bool purchasePending = false;

    Platform::Routine SendUpgrade(int index);
    void SetPointerInput(bool enabled);
    void SetButtonUsable(bool usable);
    /// The power-up's picture of item `id`, or nullptr.
    const Platform::Sprite* ItemSprite(int id) const;
};

} // namespace QuorvexAstronaut::NS_Core
