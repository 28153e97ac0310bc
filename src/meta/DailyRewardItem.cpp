/*
 * Draws one tile of the reward week and runs the claim that starts from it. A refresh works in
 * layers: the reward amounts, then the claimed or claimable look from the home screen's details,
 * then the look of a day not reached yet, with one opacity applied at the end. A click sends the
 * claim through the home screen and opens the claim frame, which points back to the clicked tile.
 * Closing that frame redraws the tile and starts the currency flights towards the balance texts.
 */
#include "meta/DailyRewardItem.h"

#include "backend/InternetController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "meta/CurrencyFillAnimator.h"
#include "meta/CurrentBalanceView.h"
#include "meta/DailyRewardsController.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::DailyRewardsController;
using NS_Singleton::GraphicController;
using NS_Singleton::UI_AudioController;

namespace {

// A group that is too short or has an empty slot gives null, so a tile without a currency icon
// still works as long as callers check the result.
template <class Widget> Widget* FromGroup(const std::vector<Platform::RectTransform*>& group, std::size_t i) {
    return group.size() > i && group[i] != nullptr ? group[i]->gameObject().GetComponent<Widget>() : nullptr;
}

// The pointer leads into the screen's own list, which a details refresh replaces, so use it at
// once and do not keep it. With seven entries, id 6 is the last one found and id 7 gives null.
const NS_BackEnd::DailyRewardsClaimDetails* EntryOf(const DailyRewardsHomeScreen* screen, int id) {
    if (screen == nullptr || id < 0 ||
        static_cast<std::size_t>(id) >= screen->dailyRewardsClaimDetails.size()) {
        return nullptr;
    }
    return &screen->dailyRewardsClaimDetails[static_cast<std::size_t>(id)];
}

// Both arguments must agree on Widget, so an Image goes with an image setter and a Text with a
// text setter. The widget's present colour is handed on together with the new opacity.
template <class Widget>
void Fade(Widget* widget, float opacity, void (*set)(Widget*, Platform::Color, float)) {
    if (widget != nullptr) {
        set(widget, widget->color, opacity);
    }
}

} // namespace

void DailyRewardItem::OnEnable() {
    UpdateElements();
}

// Runs on enable and again whenever the home screen hands out ids and days, so it has to bear
// repeating: a pointer is looked up only while it is null, and one set beforehand is kept. The
// lookups come before UpdateGraphics because that call fades the same widgets.
void DailyRewardItem::UpdateElements() {
    if (dayText != nullptr) {
        dayText->SetText("Day " + std::to_string(dayNumber));
    }
    if (starText == nullptr) {
        starText = FromGroup<Platform::Text>(starGroup, 0);
    }
    if (gemText == nullptr) {
        gemText = FromGroup<Platform::Text>(gemGroup, 0);
    }
    if (starIcon == nullptr) {
        starIcon = FromGroup<Platform::Image>(starGroup, 1);
    }
    if (gemIcon == nullptr) {
        gemIcon = FromGroup<Platform::Image>(gemGroup, 1);
    }
    if (rewardDeviderText == nullptr && rewardDivider != nullptr) {
        rewardDeviderText = rewardDivider->gameObject().GetComponentInChildren<Platform::Text>();
    }
    UpdateGraphics();
}

void DailyRewardItem::UpdateGraphics() {
    // Each refresh starts from full opacity, so a tile that was faded comes back once its day is
    // reached.
    float opacity = 1;
    DailyRewardsHomeScreen::ConfigPriceArea(id, icon, starGroup, gemGroup, rewardDivider);
    // Must run before ConfigDayReached, which overrides it. With streak day 3, the unclaimed tile
    // of day 5 first gets the bright frame, flares and button, then loses them and ends at opacity
    // 0.3, while the tile of day 3 keeps them at opacity 1.
    ConfigClaimArea();
    ConfigDayReached(opacity);
    Fade(frameImage, opacity, &GraphicController::SetImageOpacity);
    Fade(icon, opacity, &GraphicController::SetImageOpacity);
    Fade(dayText, opacity, &GraphicController::SetTextOpacity);
    Fade(starText, opacity, &GraphicController::SetTextOpacity);
    Fade(gemText, opacity, &GraphicController::SetTextOpacity);
    Fade(starIcon, opacity, &GraphicController::SetImageOpacity);
    Fade(gemIcon, opacity, &GraphicController::SetImageOpacity);
    Fade(statusText, opacity, &GraphicController::SetTextOpacity);
    Fade(rewardDeviderText, opacity, &GraphicController::SetTextOpacity);
}

// Without a details entry the claim area stays as it was. The claimed flag comes from the screen's
// entry and not from the tile's isClaimed, so what the claim callback writes there shows at the
// next redraw.
void DailyRewardItem::ConfigClaimArea() {
    const NS_BackEnd::DailyRewardsClaimDetails* entry = EntryOf(dailyRewardsHomeScreen, id);
    if (entry == nullptr) {
        return;
    }
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    const bool claimed = entry->isClaimed;
    EnableFlares(!claimed);
    if (frameImage != nullptr && assets != nullptr) {
        const Platform::Sprite* frame =
            claimed ? assets->DailyRewardsDayFrameDefault() : assets->DailyRewardsDayFrameBright();
        // A missing sprite leaves the current frame picture in place instead of blanking it.
        if (frame != nullptr) {
            frameImage->sprite = frame;
        }
    }
    if (claimRewardButton != nullptr) {
        claimRewardButton->gameObject().SetActive(!claimed);
    }
    if (statusText != nullptr) {
        statusText->gameObject().SetActive(claimed);
        if (claimed) {
            statusText->SetText(kClaimedText);
        }
    }
}

void DailyRewardItem::ConfigDayReached(float& opacity) {
    // A reached day keeps both the caller's opacity and the look set by ConfigClaimArea.
    if (IsDayReached()) {
        return;
    }
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (frameImage != nullptr && assets != nullptr && assets->DailyRewardsDayFrameDefault() != nullptr) {
        frameImage->sprite = assets->DailyRewardsDayFrameDefault();
    }
    EnableFlares(false);
    opacity = kLaterOpacity;
    if (claimRewardButton != nullptr) {
        claimRewardButton->gameObject().SetActive(false);
    }
    if (statusText != nullptr) {
        // ConfigClaimArea hides this text for an unclaimed day, so it has to be switched on again
        // here.
        statusText->gameObject().SetActive(true);
        statusText->SetText(kLaterText);
    }
}

void DailyRewardItem::EnableFlares(bool enable) {
    for (Platform::Image* flare : claimFlareAdditions) {
        if (flare != nullptr) {
            flare->gameObject().SetActive(enable);
        }
    }
}

void DailyRewardItem::OnClickClaimButton() {
    if (dailyRewardsHomeScreen != nullptr) {
        DailyRewardItem* self = this;
        const int entry = id;
        DailyRewardsHomeScreen* screen = dailyRewardsHomeScreen;
        // The claim sends the day number, counted from 1, while the callback marks the entry by
        // index, counted from 0: day 3 sends 3 and marks entry 2. Marking the local entry lets the
        // redraw and HasClaim see the claim without another details request.
        screen->ClaimAchievementBack(dayNumber, [self, screen, entry] {
            // The list may have been replaced while the request was under way, so the index is
            // checked against its present size.
            if (entry >= 0 && static_cast<std::size_t>(entry) < screen->dailyRewardsClaimDetails.size()) {
                screen->dailyRewardsClaimDetails[static_cast<std::size_t>(entry)].isClaimed = true;
            }
            self->UpdateGraphics();
        });
    }
    if (dailyRewardClaimFrame != nullptr) {
        // Has to be set before UpdateInfo, which finds the reward through this pointer and does
        // nothing while it is null.
        dailyRewardClaimFrame->dailyRewardItem = this;
        dailyRewardClaimFrame->UpdateInfo();
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::openMenuSound);
        dailyRewardClaimFrame->gameObject().SetActive(true);
    }
}

void DailyRewardItem::OnClaimStarted() {
    if (dailyRewardClaimFrame != nullptr) {
        // Takes the same path as the close button, so the tile's redraw and the flights follow
        // from here too.
        dailyRewardClaimFrame->OnClickCloseButton();
    }
}

void DailyRewardItem::CurrencyFx() {
    const DailyRewardsController* daily = DailyRewardsController::controller;
    // An id outside the week ends here with neither a flight nor a completion.
    if (daily == nullptr || id < 0 || static_cast<std::size_t>(id) >= daily->dailyRewards.size()) {
        return;
    }
    const DailyReward& reward = daily->dailyRewards[static_cast<std::size_t>(id)];
    Platform::Log::Info("gems to add daily {0}", reward.gems);
    // With no animator the completion runs directly, so the tile and the gem text are still
    // refreshed.
    if (currencyFillAnimator == nullptr) {
        OnClaimCompleted();
        return;
    }
    // The backend has credited the day: the flights only show it arriving, and their zero
    // points request brings the true balances back.
    CurrencyFillAnimator& flight = *currencyFillAnimator;
    // Only the targets that are found are overwritten; without a balance view the animator keeps
    // those it already has.
    if (const CurrentBalanceView* balance =
            dailyRewardsHomeScreen != nullptr ? dailyRewardsHomeScreen->currentBalanceView : nullptr) {
        if (Platform::Text* gems = balance->Gems()) {
            flight.targetGemPos = gems->gameObject().GetComponent<Platform::RectTransform>();
            flight.gemTextSum = gems;
        }
        if (Platform::Text* stars = balance->Stars()) {
            flight.targetStarPos = stars->gameObject().GetComponent<Platform::RectTransform>();
            flight.starTextSum = stars;
        }
    }
    if (gemIcon != nullptr) {
        flight.gemStartingPos = gemIcon->gameObject().GetComponent<Platform::RectTransform>();
    }
    if (starIcon != nullptr) {
        flight.starStartingPos = starIcon->gameObject().GetComponent<Platform::RectTransform>();
    }
    currencyFillAnimator->gemPrizeAmount = 0;
    currencyFillAnimator->starPrizeAmount = 0;
    const Platform::ObjectTemplate* sound = nullptr;
    if (const NS_Singleton::FXAudioController* fx = NS_Singleton::FXAudioController::controller) {
        sound = fx->fxPool.gemPickUp;
    }
    DailyRewardItem* self = this;
    // A day with 5 gems and 3 stars starts two flights, stars first, and each gets its own
    // completion callback, so OnClaimCompleted has to stand being run once per flight.
    if (reward.numberOfStars > 0) {
        currencyFillAnimator->AnimateCurrency(CurrencyType::Stars, reward.numberOfStars, sound, true, true,
                                              [self] { self->OnClaimCompleted(); });
    }
    if (reward.gems > 0) {
        currencyFillAnimator->AnimateCurrency(CurrencyType::Gems, reward.gems, sound, true, true,
                                              [self] { self->OnClaimCompleted(); });
    }
}

void DailyRewardItem::OnClaimCompleted() {
    UpdateGraphics();
    if (NS_Singleton::GameController* game = NS_Singleton::GameController::controller) {
        game->UpdateGemsText();
    }
}

// Days count from 1, so a streak day still at 0 leaves the whole week unreached, and so does a
// missing controller.
bool DailyRewardItem::IsDayReached() const {
    const DailyRewardsController* daily = DailyRewardsController::controller;
    return daily != nullptr && daily->currentDayId >= dayNumber;
}

void DailyRewardClaimFrame::OnEnable() {
    UpdateInfo();
}

void DailyRewardClaimFrame::UpdateInfo() {
    if (dailyRewardItem != nullptr) {
        // The frame keeps no amounts of its own: it looks them up by the tile's id and so shows
        // the same figures as the tile.
        DailyRewardsHomeScreen::ConfigPriceArea(dailyRewardItem->id, iconImage, starGroup, gemGroup, divider);
    }
}

void DailyRewardClaimFrame::OnClickCloseButton() {
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::close);
    if (dailyRewardItem != nullptr) {
        dailyRewardItem->UpdateGraphics();
        dailyRewardItem->CurrencyFx();
    }
    gameObject().SetActive(false);
}

} // namespace QuorvexAstronaut::NS_Core
