/*
 * Writes the changing parts of one board row: background colour, prize and passed mark.
 * ConfigLeaguePassedIndicator follows the shared league-finished flag, while the other methods do
 * just what the caller asks.
 */
#include "meta/LeagueScrollItem.h"

#include "core/UiGraphicAssets.h"
#include "meta/LeaderboardsController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

namespace {

// Switches the widget's whole game object, and takes the base type so that texts and images share
// it.
void SetShown(Platform::Component* widget, bool shown) {
    if (widget != nullptr) {
        widget->gameObject().SetActive(shown);
    }
}

// An amount of 0 or -5 empties the text, so a reused row does not keep its old prize; 250 gives
// "250".
void WritePrize(Platform::Text* text, int amount) {
    if (text != nullptr) {
        text->SetText(amount <= 0 ? std::string() : std::to_string(amount));
    }
}

} // namespace

void LeagueScrollItem::ChangeBackgroundImageColor(Platform::Color color) {
    if (bgImage != nullptr) {
        bgImage->color = color;
    }
}

void LeagueScrollItem::ConfigLeaguePassedIndicator(bool isLeaguePassed) {
    if (leaguePassedStatusIndicator == nullptr) {
        return;
    }
    const NS_Singleton::LeaderboardsController* boards = NS_Singleton::LeaderboardsController::controller;
    if (boards != nullptr && boards->isLeagueFinished) {
        // Without the assets the mark is still shown, with the picture it already had.
        if (const UiGraphicAssets* assets = UiGraphicAssets::Controller()) {
            leaguePassedStatusIndicator->sprite =
                isLeaguePassed ? assets->LeaguePassedIndicator() : assets->LeagueFailedIndicator();
        }
        // The prize view is left as it is here, so the caller turns it on for rows that won
        // something.
        EnableLeaguePassedIndicator(true);
        return;
    }
    EnableLeaguePassedIndicator(false);
    EnablePrizeView(false);
}

void LeagueScrollItem::EnableLeaguePassedIndicator(bool enable) {
    SetShown(leaguePassedStatusIndicator, enable);
}

void LeagueScrollItem::EnablePrizeView(bool enable) {
    SetShown(prizeText, enable);
    SetShown(gemIcon, enable);
}

void LeagueScrollItem::ConfigurePrizeAmount(int amount) {
    WritePrize(prizeText, amount);
}

// Writes to the same text as ConfigurePrizeAmount, so the later call wins.
void LeagueScrollItem::ConfigurePrizeAmountStarHunt(int amount) {
    WritePrize(prizeText, amount);
}

} // namespace QuorvexAstronaut::NS_Core
