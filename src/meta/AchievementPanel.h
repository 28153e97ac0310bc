#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"

#include <vector>

namespace Platform {
class Canvas;
class GameObject;
class Image;
class LayoutGroup;
class RectTransform;
class ScrollRect;
struct Sprite;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class AchievementItem;
class AchievementPopUp;

/// The achievements tab: one card per achievement of the controller's list, made from the card
/// template before the panel's first frame, in the list's order. Cards of hidden achievements
/// wait off the list until they are reached. Claims from every card share one guard: after an
/// accepted click the panel refuses claims for 0.5 s of real time, so a double tap sends one
/// request. Main thread only.
class AchievementPanel : public Platform::Component {
public:
    /// Scrolls to the top and lists the hidden achievements reached since; builds the list now if
    /// the controller had none when the panel started.
    void OnEnable() override;
    /// Builds the list.
    void Start() override;
    /// Keeps the claim button that keys or a controller selected in view.
    void LateUpdate() override;

    /// One card per achievement of the controller, inside `contentPanelRectTransform`; nothing, and
    /// the list still to be built, while the controller has none.
    void PopulateWithAchievements();
    /// The card's fixed texts and ids from achievement `index`.
    void PopulateAchievementDescription(AchievementItem& ai, int index);
    /// Shows the waiting hidden cards whose level is done or past the first.
    void CheckHiddenAchievements();
    /// The menu's badge shows while some level waits to be claimed.
    void UpdateMenuButtonNotificationIcon();
    /// Refuses claims for `kClaimGuardSeconds` of real time.
    void ResetCanUseClaimButton();

    const std::vector<AchievementItem*>& Items() const { return items; }
    const Platform::Sprite* CupOutlineSprite() const { return cupOutlineSprite; }
    const Platform::Sprite* CupFullSprite() const { return cupFullSprite; }
    Platform::ScrollRect* ScrollRect() const { return scrollRect; }
    NS_Core::AchievementPopUp* AchievementPopUp() const { return achievementPopUp; }
    Platform::Image* GemMainMenuCurrencyViewImage() const { return gemMainMenuCurrencyViewImage; }
    Platform::Text* GemMainMenuCurrencyViewText() const { return gemMainMenuCurrencyViewText; }
    const std::vector<Platform::GameObject*>& GemList() const { return gemList; }
    bool CanUseClaimButton() const { return canUseClaimButton; }

    /// The card; its root carries an `AchievementItem` with every part wired.
    Platform::ObjectTemplate achievementItem;
    /// The level icon's frame before and once the level is reached.
    const Platform::Sprite* cupOutlineSprite = nullptr;
    const Platform::Sprite* cupFullSprite = nullptr;
    Platform::ScrollRect* scrollRect = nullptr;
    Platform::LayoutGroup* gridLayoutGroup = nullptr;
    Platform::RectTransform* contentPanelRectTransform = nullptr;
    /// Cards of hidden achievements, shown or not.
    std::vector<AchievementItem*> hiddenAchievements;
    NS_Core::AchievementPopUp* achievementPopUp = nullptr;
    /// The badge on the menu's achievements button.
    Platform::Image* achievementNotificationImage = nullptr;
    /// The list has not been built yet.
    bool fistScrollRectConfig = true;
    /// The menu's gem balance, where a claimed reward goes.
    Platform::Image* gemMainMenuCurrencyViewImage = nullptr;
    Platform::Text* gemMainMenuCurrencyViewText = nullptr;
    /// The gem pictures a claimed reward flies as.
    std::vector<Platform::GameObject*> gemList;
    /// The menu's input switch, off while gems fly.
    Platform::Canvas* menuGraphicRaycaster = nullptr;
    /// Claim clicks are accepted.
    bool canUseClaimButton = true;

    static constexpr float kClaimGuardSeconds = 0.5f;

private:
    Platform::Routine AllowClaimsAfter(float seconds);
    void ScrollToTop();
    void KeepInView(const Platform::RectTransform& card);

    std::vector<AchievementItem*> items;
    /// Start has run: a list that could not be built then is built at the next showing.
    bool started = false;
    /// Real time at which claims are accepted again.
    float claimsAllowedAt = 0;
    const AchievementItem* followedItem = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
