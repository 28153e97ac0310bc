#pragma once

#include "core/Singleton.h"
#include "meta/ItemUpgradeInfo.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The power-ups' slot upgrades. The list starts as set by the scene; the upgrades panel and the
/// backend come with the meta game, until then the starting levels hold.
class ItemUpgradeController : public Singleton<ItemUpgradeController> {
public:
    static ItemUpgradeController* Controller() { return controller; }

    const std::vector<ItemUpgradeInfo>& ItemsUpgradeInfo() const { return itemsUpgradeInfo; }

    std::vector<ItemUpgradeInfo> itemsUpgradeInfo;
    int itemStartingPrice = 80;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
