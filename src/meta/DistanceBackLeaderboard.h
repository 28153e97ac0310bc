#pragma once

#include "meta/BackLeaderboard.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

/// A board by best distance (the global and the country one): the first 200 players and the
/// player's own row below them when they rank lower, fetched again only after the run controller
/// has asked for a refresh of the board. Each board says which list it is and where it keeps it.
class DistanceBackLeaderboard : public BackLeaderboard {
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

protected:
    virtual const BoardKind& Kind() const = 0;
    /// The run controller's flag for this board; null without a run controller, which means the
    /// board always fetches.
    virtual bool* RefreshFlag() const = 0;
    /// Runs as a fetch is sent.
    virtual void BeforeFetch() {}
    /// The flag position a received user's row shows.
    virtual int FlagOf(const NS_BackEnd::User& user) const = 0;
    /// Keeps the wrapped answer of a successful fetch where the rest of the game reads it.
    virtual void KeepAnswer(std::string wrapped) = 0;

private:
    Platform::Routine ShowKeptRowsNextFrame();
};

} // namespace QuorvexAstronaut::NS_Core
