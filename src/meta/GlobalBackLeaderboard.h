#pragma once

#include "meta/BackLeaderboard.h"

namespace QuorvexAstronaut::NS_Core {

/// The global board by best distance: the first 200 players, and the player's own row below them when they
/// rank lower. Fetched again only after the run controller has asked for a refresh of this board.
class GlobalBackLeaderboard : public BackLeaderboard {
public:
    void GetItems() override;
    void GetItemsInternal() override;
    void PopulateInfo() override;
    /// Signed in: the list shown and `GetItems()`. Otherwise `errorBg` instead of the list.
    void RefreshData() override;
    void RefreshData(Action onComplete) override;
    /// True, with `lastCallTime` taken as now, once `difference` seconds of game time have
    /// passed since the last true answer.
    virtual bool CheckTimeForUpdate(float difference);

private:
    Platform::Routine ShowKeptRowsNextFrame();
};

} // namespace QuorvexAstronaut::NS_Core
