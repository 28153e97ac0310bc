#pragma once

#include "meta/BackLeaderboard.h"

namespace Platform {
class Image;
class Text;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The star hunt's board: the first 100 hunters by the stars of the running hunt, each with the
/// gems their rank wins, and the player's own row below them when they rank further down. Shown
/// only while the hunt runs and the player is signed in; otherwise `errorBg` says why.
class StarHuntBackLeaderboard : public BackLeaderboard {
public:
    static constexpr const char* kComingSoonText = "STAR HUNT STARTING SOON.";
    static constexpr const char* kSignInText = "PLEASE SIGN IN";
    /// The rows the board fetches, and the player's row after the separator.
    static constexpr int kBlockSize = 100;

    /// Signed in with the hunt running: the list shown and fetched, then `onComplete` after the
    /// answer (never on a failed fetch). Otherwise `onComplete` at once, the list hidden and
    /// `ShowLeague(false)`.
    void RefreshData(Action onComplete) override;
    void RefreshData() override;
    /// `CheckLeagueStarted`, then the sign-in reason when `show` is false while the hunt runs.
    void ShowLeague(bool show) override;
    void GetItems() override;
    void GetItems(Action onComplete);
    void GetItemsInternal(Action onComplete);
    void GetItemsInternal() override;
    /// Row `index`'s prize from the received list (-1 past its end): the gem icon faint for none,
    /// the amount written, the league's passed mark hidden.
    void ConfigurePrizeInfoInternal(int index) override;
    void PopulateInfo() override;

    /// The lock and "STAR HUNT STARTING SOON." unless the hunt runs with its prize unclaimed.
    void CheckLeagueStarted();
    /// True when signed in; otherwise the sign-in reason shown and false.
    bool CheckLeagueConnectivity();
    void SetGemColor(int prizeAmount, int index);

    Platform::Image* comingSoonIcon = nullptr;
    Platform::Text* comingSoonText = nullptr;
    /// The column headings over the list.
    Platform::GameObject* columns = nullptr;
    const Platform::Sprite* warningSprite = nullptr;
    const Platform::Sprite* lockSprite = nullptr;

private:
    void ShowReason(const char* text, const Platform::Sprite* picture);
    void OnBoard(std::string_view answer);
    Platform::Routine Fetch(Action onComplete);
};

} // namespace QuorvexAstronaut::NS_Core
