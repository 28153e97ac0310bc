#pragma once

#include "meta/BackLeaderboard.h"

namespace QuorvexAstronaut::NS_Core {

/// The country board by best distance: the first 200 players of the player's country, each row with that
/// country's flag, and the player's own row below them when they rank lower. Fetched again only after the run
/// controller has asked for a refresh of this board.
class CountryBackLeaderboard : public BackLeaderboard {
public:
    void GetItems() override;
    void GetItemsInternal() override;
    void PopulateInfo() override;
    /// Signed in: the list shown and `GetItems()`. Otherwise `errorBg` instead of the list.
    void RefreshData() override;
    void RefreshData(Action onComplete) override;
    /// True, with `lastCallTime` taken as now, once `difference` seconds of game time have
    /// passed since the last true answer.
    bool CheckTimeForUpdate(float difference);

    /// The player's flag position when the last fetch was sent: every row shows it.
    int fetchedCountryFlagArrayId = 0;

private:
    Platform::Routine ShowKeptRowsNextFrame();
};

} // namespace QuorvexAstronaut::NS_Core
