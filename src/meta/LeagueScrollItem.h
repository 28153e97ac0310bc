#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Platform {
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// One prepared row of a board: rank, name, the value column (best distance or stars), the
/// player's flag, a background that marks the player's own row, and, on a finished league, the
/// passed or relegated mark with the prize won. Any widget may be missing; what is missing is
/// skipped.
class LeagueScrollItem : public Platform::Component {
public:
    void ChangeBackgroundImageColor(Platform::Color color);
    /// With a finished league: the passed or the failed picture, shown. Otherwise the mark and the
    /// prize are hidden. Nothing without a mark.
    void ConfigLeaguePassedIndicator(bool isLeaguePassed);
    void EnableLeaguePassedIndicator(bool enable);
    /// Shows or hides the prize text and its gem icon together.
    void EnablePrizeView(bool enable);
    /// The prize text: "" for 0 or less, else the amount.
    void ConfigurePrizeAmount(int amount);
    void ConfigurePrizeAmountStarHunt(int amount);

    Platform::Text* RankText() const { return rankText; }
    Platform::Text* PlayerNameText() const { return playerNameText; }
    Platform::Text* StarPointsText() const { return starPointsText; }
    Platform::Image* FlagImage() const { return flagImage; }
    Platform::Image* BgImage() const { return bgImage; }
    Platform::Image* LeaguePassedStatusIndicator() const { return leaguePassedStatusIndicator; }
    Platform::Image* GemIcon() const { return gemIcon; }

    Platform::Text* rankText = nullptr;
    Platform::Text* playerNameText = nullptr;
    /// The value column.
    Platform::Text* starPointsText = nullptr;
    Platform::Image* flagImage = nullptr;
    Platform::Image* bgImage = nullptr;
    Platform::Image* leaguePassedStatusIndicator = nullptr;
    Platform::Text* prizeText = nullptr;
    Platform::Image* gemIcon = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
