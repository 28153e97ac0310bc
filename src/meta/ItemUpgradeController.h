#pragma once

#include "backend/BackItemsInfo.h"
#include "core/Singleton.h"
#include "meta/ItemUpgradeInfo.h"
#include "platform/routine/Routine.h"

#include <string_view>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The power-ups' slot upgrades. The list starts as the scene sets it, is replaced by the save
/// file's at load, and takes the backend's levels at every sign-in. The item stack reads each
/// power-up's `currentItemNoOfSlots` as its capacity when a run starts. Main thread only.
class ItemUpgradeController : public Singleton<ItemUpgradeController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetUserItemsUpgradeInfoUrl = "/api/v1/items";
    static constexpr const char* UpgradeUserItemUrl = "/api/v1/items/upgrade-item";

    static ItemUpgradeController* Controller() { return controller; }

    void OnEnable() override;
    void OnDisable() override;

    /// Fetches the player's levels; on success merges them into `itemsUpgradeInfo`. A failure
    /// recovers the token and fetches again, up to three times in a row.
    void LoadUpgradesInfoFromBack();
    /// Takes the backend's answer (`text`, a JSON array of items) as `itemsUpgradeInfoBack` and
    /// merges it; an answer without items changes nothing. False when it held none.
    bool OnItemsReceived(std::string_view text);
    /// Merges `itemsUpgradeInfoBack` into the local items by name: the first backend entry whose
    /// name, in lower case, is a part of the local name in lower case gives the item its backend
    /// id, its slot count and the price of the next slot. Other fields stay local.
    void PopulateItemInfo();
    /// The price of the slot after `slots`, in gems.
    int PriceFor(int slots) const { return itemStartingPrice * (slots - 1); }

    const std::vector<ItemUpgradeInfo>& ItemsUpgradeInfo() const { return itemsUpgradeInfo; }
    void SetItemsUpgradeInfo(std::vector<ItemUpgradeInfo> items) { itemsUpgradeInfo = std::move(items); }

    std::vector<ItemUpgradeInfo> itemsUpgradeInfo;
    std::vector<NS_BackEnd::ItemResponse> itemsUpgradeInfoBack;
    int itemBackErrorCounter = 0;
    int itemStartingPrice = 80;
    NS_BackEnd::BackItemsInfo backItemsInfo;

private:
    void OnUserLoggedInBack();
    void OnUserLoggedInAgain();
    Platform::Routine FetchItems();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
