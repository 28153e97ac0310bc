#pragma once

#include "meta/BackLeaderboard.h"

namespace Platform {
class Image;
class Text;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The league board (the galaxy competition): the first 100 players of the player's division by
/// stars this week, with prize and relegation marks once the league has ended. Shown only while
/// a league runs and the player is signed in; otherwise `errorBg` says why.
class LeagueBackLeaderboard : public BackLeaderboard {
public:
    static constexpr const char* kComingSoonText = "GALAXY COMPETITION STARTING SOON.";
    static constexpr const char* kSignInText = "PLEASE SIGN IN";

    /// The prize column heading only on an ended league; `errorBg` with the lock and "GALAXY
    /// COMPETITION STARTING SOON." while no league runs; "PLEASE SIGN IN" with the warning
    /// picture when `show` is false while one runs.
    void ShowLeague(bool show) override;
    void GetItems() override;
    void GetItemsInternal() override;
    void PopulateInfo() override;
    /// Signed in with a league running: the league and its list shown and `GetItems()`.
    /// Otherwise the list hidden, the tabs clickable and `ShowLeague(false)`.
    void RefreshData() override;
    void RefreshData(Action onComplete) override;

    Platform::Image* comingSoonIcon = nullptr;
    Platform::Text* comingSoonText = nullptr;
    /// The column headings over the list.
    Platform::GameObject* columns = nullptr;
    const Platform::Sprite* warningSprite = nullptr;
    const Platform::Sprite* lockSprite = nullptr;
    /// The prize column's heading.
    Platform::GameObject* prizeColumnText = nullptr;

private:
    void ShowReason(const char* text, const Platform::Sprite* picture);
};

} // namespace QuorvexAstronaut::NS_Core
