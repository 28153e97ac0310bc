#pragma once

#include "platform/scene/Component.h"
#include "platform/services/Advertisements.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform {
class Button;
class GameObject;
class Image;
class Scene;
struct Sprite;
class Text;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::Scene {

/// The advertisements of a platform without an advertisement network (the desktop): the game's
/// own full-screen cards about its features, one after another, with a countdown in real
/// seconds. A rewarded card cannot be skipped before its end but can be closed, which pays
/// nothing; an interstitial can be skipped after `skippableAfter` seconds. Closed after its end,
/// a card reports COMPLETED. While one shows the game is in the background (no focus, paused
/// application), as behind a phone's advertisement. Its builder attaches it to the installed
/// advertisement service; it leaves it when destroyed.
class AdCards : public Platform::Component, public Platform::AdPresenter {
public:
    /// One feature's card.
    struct Promo {
        std::string title;
        std::string body;
        const Platform::Sprite* picture = nullptr;
    };

    ~AdCards() override;
    /// Draws the installed advertisement service's advertisements from now on.
    void AttachToService();
    /// The countdown, in real seconds: game time stands still behind a card.
    void Update() override;

    /// Shows the next feature's card; a card still on screen ends first as skipped.
    void Present(std::string_view adUnitId, bool rewarded,
                 std::function<void(Platform::ShowCompletionState state)> done) override;
    /// The card's button: before the end a rewarded card closes unpaid and an interstitial is
    /// skipped (once it may be); after the end the card reports it was watched.
    void OnClickClose();
    /// A card is on screen.
    bool IsShowing() const { return static_cast<bool>(done); }

    /// Seconds a card plays.
    float rewardedSeconds = 15;
    float interstitialSeconds = 8;
    /// Seconds before an interstitial can be skipped.
    float skippableAfter = 3;
    std::vector<Promo> promos;

    Platform::GameObject* card = nullptr;
    Platform::Text* kindText = nullptr;
    Platform::Text* countdownText = nullptr;
    Platform::Text* titleText = nullptr;
    Platform::Text* bodyText = nullptr;
    Platform::Text* hintText = nullptr;
    Platform::Image* picture = nullptr;
    Platform::Image* progressFill = nullptr;
    Platform::Button* closeButton = nullptr;
    Platform::Text* closeLabel = nullptr;

private:
    void ShowState();
    void End(Platform::ShowCompletionState state);

    std::function<void(Platform::ShowCompletionState)> done;
    bool rewarded = false;
    float elapsed = 0;
    float lastRealtime = 0;
    float length = 0;
    std::size_t nextPromo = 0;
    /// Non-owning: the service this screen draws for, or nullptr.
    Platform::AdvertisementService* attachedTo = nullptr;
};

/// Builds the cards' screen (hidden) in `order`, above every screen of the game, with the
/// cards of the star hunt, the skins and the album.
AdCards& BuildAdCards(Platform::Scene& scene, const Platform::UiBuilder& ui, int order);

} // namespace QuorvexAstronaut::Scene
