#pragma once

#include "meta/DistanceBackLeaderboard.h"

namespace QuorvexAstronaut::NS_Core {

/// The country board by best distance: the first 200 players of the player's country, each row
/// with that country's flag, and the player's own row below them when they rank lower.
class CountryBackLeaderboard : public DistanceBackLeaderboard {
public:
    /// The player's flag position when the last fetch was sent: every row shows it.
    int fetchedCountryFlagArrayId = 0;

protected:
    const BoardKind& Kind() const override;
    bool* RefreshFlag() const override;
    void BeforeFetch() override { fetchedCountryFlagArrayId = OwnProfile().countryFlagArrayId; }
    int FlagOf(const NS_BackEnd::User&) const override { return fetchedCountryFlagArrayId; }
    void KeepAnswer(std::string wrapped) override;
};

} // namespace QuorvexAstronaut::NS_Core
