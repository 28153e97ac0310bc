#pragma once

#include "meta/DistanceBackLeaderboard.h"

namespace QuorvexAstronaut::NS_Core {

/// The global board by best distance: the first 200 players, each row with its own country's
/// flag, and the player's own row below them when they rank lower.
class GlobalBackLeaderboard : public DistanceBackLeaderboard {
protected:
    const BoardKind& Kind() const override;
    bool* RefreshFlag() const override;
    int FlagOf(const NS_BackEnd::User& user) const override { return user.countryFlagArrayId; }
    void KeepAnswer(std::string wrapped) override;
};

} // namespace QuorvexAstronaut::NS_Core
