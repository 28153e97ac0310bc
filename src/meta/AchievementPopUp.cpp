#include "meta/AchievementPopUp.h"

#include "core/GraphicController.h"
#include "meta/AchievementItem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <functional>
#include <string>

namespace QuorvexAstronaut::NS_Core {

namespace {

using Action = std::function<void()>;

/// The fade overshoots a little, so the last step surely reaches full opacity.
constexpr float kFadeTarget = 1.002f;

} // namespace

void AchievementPopUp::OnEnable() {
    ConfigButtonCanvasGroup();
    UpdatePopUpInfo();
}

void AchievementPopUp::OnDisable() {
    StopButtonFade();
}

void AchievementPopUp::OnClickCloseButton() {
    if (achievementItem != nullptr) {
        achievementItem->AnimateCurrency();
    }
    gameObject().SetActive(false);
}

void AchievementPopUp::UpdatePopUpInfo() {
    if (achievementItem == nullptr) {
        return;
    }
    if (achievementName != nullptr && achievementItem->titleText != nullptr) {
        achievementName->SetText(achievementItem->titleText->text());
    }
    if (rewardText != nullptr) {
        rewardText->SetText("+" + std::to_string(achievementItem->rewardBeforeAnimationStorage));
    }
    if (icon == nullptr) {
        return;
    }
    // The card's downloaded picture is the cache's: it is asked for by its address, so this image
    // holds it too and keeps it however the card changes.
    if (!achievementItem->IconUrl().empty()) {
        NS_Singleton::GraphicController::LoadImage(achievementItem->IconUrl(), icon, {});
    } else if (achievementItem->cup != nullptr) {
        icon->sprite = achievementItem->cup->sprite;
    }
    icon->color.a = 1;
}

void AchievementPopUp::ConfigButtonCanvasGroup() {
    if (closeButton != nullptr) {
        closeButton->SetEnabled(true);
        closeButton->gameObject().SetActive(true);
    }
    StopButtonFade();
    if (closeButtonCanvasGroup != nullptr) {
        closeButtonCanvasGroup->alpha = 0;
        closeButtonCanvasGroup->interactable = false;
    }
    ++showing;
    refetchAnswered = false;
    fadeRoutine = StartRoutine(CloseButtonAnimation());
}

Platform::Routine AchievementPopUp::CloseButtonAnimation() {
    const int mine = showing;
    co_await Platform::RealSeconds{kCloseButtonDelay};
    if (closeButtonCanvasGroup != nullptr) {
        closeButtonCanvasGroup->interactable = false;
    }
    alphaRoutine = StartRoutine(Fade(0, kFadeTarget, kCloseButtonFade));
    Refetch(mine);
    co_await Platform::RealSeconds{kCloseButtonFade};
    // The fetch gives up its callbacks when it retries, so its answer may never come: the
    // pop-up takes presses by now whatever the fetch does.
    if (closeButtonCanvasGroup != nullptr && (closeButtonCanvasGroup->alpha < 0.5f || !refetchAnswered)) {
        MakeClosable();
        closeButtonCanvasGroup->alpha = 1;
    }
}

void AchievementPopUp::Refetch(int mine) {
    NS_Core::AchievementItem* card = achievementItem;
    if (card == nullptr) {
        return;
    }
    // An answer that comes after the pop-up was shown again belongs to the earlier showing.
    const Action answered = [this, mine] {
        if (mine == showing) {
            refetchAnswered = true;
            MakeClosable();
        }
    };
    card->GetAchievementInfoFromBack(
        [answered, card] {
            answered();
            card->UpdateElements();
        },
        answered);
}

void AchievementPopUp::StopButtonFade() {
    StopRoutine(fadeRoutine);
    StopRoutine(alphaRoutine);
    fadeRoutine = {};
    alphaRoutine = {};
}

Platform::Routine AchievementPopUp::Fade(float fromAlpha, float toAlpha, float seconds) {
    float elapsed = 0;
    while (closeButtonCanvasGroup != nullptr) {
        const float t = seconds > 0 ? std::min(elapsed / seconds, 1.0f) : 1.0f;
        closeButtonCanvasGroup->alpha = std::min(fromAlpha + (toAlpha - fromAlpha) * t, 1.0f);
        if (t >= 1) {
            closeButtonCanvasGroup->alpha = 1;
            co_return;
        }
        co_await Platform::NextFrame{};
        elapsed += Platform::Time::unscaledDeltaTime();
    }
}

void AchievementPopUp::MakeClosable() {
    if (closeButtonCanvasGroup != nullptr) {
        closeButtonCanvasGroup->interactable = true;
    }
}

} // namespace QuorvexAstronaut::NS_Core
