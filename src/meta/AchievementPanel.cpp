/*
 * Builds the achievement cards once, from the controller's list, and keeps the list in order while
 * the tab is open. The build happens in Start or, if the controller had no records then, at a
 * later OnEnable; later showings only scroll to the top and reveal hidden cards that have been
 * reached. A claim guard made of a flag, a deadline and a routine is shared by the cards and
 * picked up again when the panel is shown anew. Each frame LateUpdate looks for a newly selected
 * claim button and scrolls its card into view.
 */
#include "meta/AchievementPanel.h"

#include "meta/AchievementController.h"
#include "meta/AchievementItem.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::AchievementController;

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) {
        // The cast matters: a byte above 127 may be a negative char, and passing that to toupper
        // is undefined.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

void AchievementPanel::OnEnable() {
    if (!canUseClaimButton) {
        // The guard's routine ended with the panel: whatever is left of it runs again.
        const float left = claimsAllowedAt - Platform::Time::unscaledTime();
        if (left <= 0) {
            canUseClaimButton = true;
        } else {
            // With a deadline of 10.5, a panel shown again at 10.3 waits only the remaining 0.2 s.
            StartRoutine(AllowClaimsAfter(left));
        }
    }
    // Until Start has run, the build is left to it. Populating scrolls to the top itself, so this
    // branch returns without doing so.
    if (fistScrollRectConfig) {
        // Shown before with no list to build from (a first login's list still on its way).
        if (started) {
            PopulateWithAchievements();
        }
        return;
    }
    ScrollToTop();
    CheckHiddenAchievements();
}

void AchievementPanel::Start() {
    started = true;
    PopulateWithAchievements();
}

void AchievementPanel::LateUpdate() {
    // Keys and controllers move between the claim buttons beyond the view's edges: the card they
    // reach comes into view. A card pressed with a finger is in view already.
    const AchievementItem* selected = nullptr;
    for (const AchievementItem* item : items) {
        if (item->claimButtonBtn != nullptr && item->claimButtonBtn->isSelected() &&
            item->gameObject().activeInHierarchy()) {
            selected = item;
            break;
        }
    }
    // Scrolling only when the selection changes lets the player drag the list away from a selected
    // card without being pulled back each frame.
    if (selected != nullptr && selected != followedItem) {
        if (const auto* card = selected->gameObject().GetComponent<Platform::RectTransform>()) {
            KeepInView(*card);
        }
    }
    // Becomes null when nothing is selected, so selecting the same card again brings it back into
    // view.
    followedItem = selected;
}

void AchievementPanel::PopulateWithAchievements() {
    AchievementController* achievements = AchievementController::controller;
    if (achievements == nullptr || !achievementItem.valid() || contentPanelRectTransform == nullptr) {
        Platform::Log::Warning("achievements: the panel has no list, card or content area to fill");
        return;
    }
    if (achievements->achievementInfo.empty()) {
        // Nothing to show yet: the list is built at a later showing, once there is one.
        return;
    }
    Platform::Scene& scene = gameObject().scene();
    for (std::size_t i = 0; i < achievements->achievementInfo.size(); ++i) {
        const int index = static_cast<int>(i);
        Platform::GameObject& card =
            scene.Instantiate(achievementItem, &contentPanelRectTransform->transform());
        auto* item = card.GetComponent<AchievementItem>();
        if (item == nullptr) {
            Platform::Log::Warning("achievements: the card template makes no AchievementItem");
            continue;
        }
        item->achievementPanel = this;
        items.push_back(item);
        // Must come before ConfigProgress: it sets arrayId, by which the card finds its record.
        PopulateAchievementDescription(*item, index);
        item->isFirstUpdate = false;
        item->ConfigProgress();
        const AchievementInfo& a = achievements->achievementInfo[i];
        if (a.isHidden && !a.isDone) {
            hiddenAchievements.push_back(item);
            // Only a first level reached shows at once; a later one waits for the next showing.
            card.SetActive(achievements->IsLevelDone(index) && a.currentLevel <= 1);
        }
    }
    ScrollToTop();
    // The early returns above leave this flag set, so a later showing tries again; clearing it
    // here prevents a second set of cards.
    fistScrollRectConfig = false;
}

void AchievementPanel::PopulateAchievementDescription(AchievementItem& ai, int index) {
    const AchievementController* achievements = AchievementController::controller;
    // A bad index leaves the card's texts and ids as they were.
    if (achievements == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= achievements->achievementInfo.size()) {
        return;
    }
    const AchievementInfo& a = achievements->achievementInfo[static_cast<std::size_t>(index)];
    if (ai.rewardText != nullptr) {
        ai.rewardText->SetText(std::to_string(a.reward));
    }
    ai.arrayId = index;
    ai.achievementId = a.id;
    if (ai.titleText != nullptr) {
        ai.titleText->SetText(UpperCase(a.title));
    }
    if (ai.descriptionText != nullptr) {
        ai.descriptionText->SetText(a.description);
    }
}

void AchievementPanel::CheckHiddenAchievements() {
    const AchievementController* achievements = AchievementController::controller;
    if (achievements == nullptr) {
        return;
    }
    // Cards stay in this list after being revealed, so each showing activates and refreshes them
    // again. Nothing here hides a card.
    for (AchievementItem* item : hiddenAchievements) {
        const AchievementInfo* a = item->Info();
        if (a == nullptr || !(achievements->IsLevelDone(item->arrayId) || a->currentLevel > 1)) {
            continue;
        }
        item->gameObject().SetActive(true);
        item->ConfigProgress();
    }
}

void AchievementPanel::UpdateMenuButtonNotificationIcon() {
    AchievementController* achievements = AchievementController::controller;
    if (achievements == nullptr) {
        return;
    }
    const bool show = achievements->ShouldNotifyForAchievement(-1);
    if (achievementNotificationImage != nullptr &&
        achievementNotificationImage->gameObject().activeSelf() != show) {
        achievementNotificationImage->gameObject().SetActive(show);
    }
}

void AchievementPanel::ResetCanUseClaimButton() {
    canUseClaimButton = false;
    // The deadline outlives the routine, which lets OnEnable work out how much of the guard is
    // left.
    claimsAllowedAt = Platform::Time::unscaledTime() + kClaimGuardSeconds;
    StartRoutine(AllowClaimsAfter(kClaimGuardSeconds));
}

Platform::Routine AchievementPanel::AllowClaimsAfter(float seconds) {
    co_await Platform::RealSeconds{seconds};
    canUseClaimButton = true;
}

void AchievementPanel::ScrollToTop() {
    if (scrollRect != nullptr) {
        // Stopped first so that leftover scrolling does not carry the list away from the top.
        scrollRect->StopMovement();
        scrollRect->SetVerticalNormalizedPosition(1);
    }
}

void AchievementPanel::KeepInView(const Platform::RectTransform& card) {
    if (scrollRect == nullptr || scrollRect->content == nullptr || scrollRect->viewport == nullptr) {
        return;
    }
    const Platform::RectTransform& view = *scrollRect->viewport;
    Platform::Vector2 cardCorners[4];
    Platform::Vector2 viewCorners[4];
    card.GetWorldCorners(cardCorners);
    view.GetWorldCorners(viewCorners);
    // In the viewport's space, where the content's position is measured.
    const float cardTop = view.CanvasToLocal(cardCorners[1]).y;
    const float cardBottom = view.CanvasToLocal(cardCorners[0]).y;
    const float viewTop = view.CanvasToLocal(viewCorners[1]).y;
    const float viewBottom = view.CanvasToLocal(viewCorners[0]).y;
    float shift = 0;
    // The top edge is tested first, so a card sticking out at both ends is aligned by its top.
    // With a view from 0 down to -600, a card from -550 to -700 gives -600 + 700 = 100, moving the
    // content up by 100.
    if (cardTop > viewTop) {
        shift = viewTop - cardTop;
    } else if (cardBottom < viewBottom) {
        shift = viewBottom - cardBottom;
    }
    if (shift == 0) {
        return;
    }
    Platform::RectTransform& content = *scrollRect->content;
    scrollRect->StopMovement();
    content.SetAnchoredPosition({content.anchoredPosition().x, content.anchoredPosition().y + shift});
    // The shift may push the content past either end of its range; writing back the clamped
    // position returns it to the nearest end.
    scrollRect->SetVerticalNormalizedPosition(
        std::clamp(scrollRect->verticalNormalizedPosition(), 0.0f, 1.0f));
}

} // namespace QuorvexAstronaut::NS_Core
