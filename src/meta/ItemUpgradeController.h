#pragma once

#include "core/Singleton.h"
#include "meta/ItemUpgradeInfo.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The power-ups' slot upgrades. The list starts as set by the scene; the upgrades panel and the
/// backend come with the meta game, until then the starting levels hold.
class ItemUpgradeController : public Singleton<ItemUpgradeController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetUserItemsUpgradeInfoUrl = "/api/v1/items";
    static constexpr const char* UpgradeUserItemUrl = "/api/v1/items/upgrade-item";

    static ItemUpgradeController* Controller() { return controller; }

    const std::vector<ItemUpgradeInfo>& ItemsUpgradeInfo() const { return itemsUpgradeInfo; }

    std::vector<ItemUpgradeInfo> itemsUpgradeInfo;
    int itemStartingPrice = 80;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
