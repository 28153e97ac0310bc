/*
 * Fetches the week's reward details, claims days and resets the week on the backend, and feeds the
 * results to the tiles and the home button. Fetched details are kept on the screen for the claimed
 * flags and merged into the controller's week for the amounts, after which the tiles are numbered
 * and redrawn. Details, claim and reset requests share one error counter and are sent again after
 * a token recovery. The home button shows whether a reached day is still unclaimed and opens the
 * content canvas.
 */
#include "meta/DailyRewardsHomeScreen.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/JsonHelper.h"
#include "backend/RequestMethods.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/GraphicController.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "meta/DailyRewardItem.h"
#include "meta/DailyRewardsController.h"
#include "meta/StarHuntController.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <utility>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::BackController;
using NS_Singleton::DailyRewardsController;
using NS_Singleton::UI_AudioController;

namespace {

/// A day outside the star hunt whose gems the backend left at 0 still gives this many.
constexpr int kFallbackGems = 8;

bool StarHuntActive() {
    const NS_Singleton::StarHuntController* hunt = NS_Singleton::StarHuntController::controller;
    return hunt != nullptr && hunt->isStarHuntActive;
}

// Relies on the amount text being the group's first element; an empty group or slot gives null,
// which ConfigPriceArea allows for.
Platform::Text* AmountText(const std::vector<Platform::RectTransform*>& group) {
    return group.empty() || group[0] == nullptr ? nullptr
                                                : group[0]->gameObject().GetComponent<Platform::Text>();
}

} // namespace

void DailyRewardsHomeScreen::Awake() {
    // The link is made only if the controller exists by now. Without it the controller's day
    // decision skips the details fetch and the weekly reset.
    if (DailyRewardsController* daily = DailyRewardsController::controller) {
        daily->dailyRewardsHomeScreen = this;
    }
}

void DailyRewardsHomeScreen::OnDestroy() {
    DailyRewardsController* daily = DailyRewardsController::controller;
    // Cleared only while it still points here, so a screen that has registered since keeps its
    // link.
    if (daily != nullptr && daily->dailyRewardsHomeScreen == this) {
        daily->dailyRewardsHomeScreen = nullptr;
    }
    // The home screen's button may outlive this screen when the scene is unloaded.
    if (dailyRewardsHomeScreenButton != nullptr &&
        dailyRewardsHomeScreenButton->dailyRewardsHomeScreen == this) {
        dailyRewardsHomeScreenButton->dailyRewardsHomeScreen = nullptr;
    }
}

// The details are also requested by the day decision and by the home button, when this screen may
// be inactive; the backend client then runs the routine. With neither available the routine is
// dropped and its completion callback does not run.
void DailyRewardsHomeScreen::Run(Platform::Routine routine) {
    if (gameObject().activeInHierarchy()) {
        StartRoutine(std::move(routine));
    } else if (BackController* back = BackController::controller) {
        back->StartRoutine(std::move(routine));
    }
}

bool DailyRewardsHomeScreen::RecoverThen(Action again) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        return false;
    }
    // Runs on the backend client and not on this screen, so the screen need not be active. Both
    // callbacks are the same action, so the request is repeated whichever one runs.
    back->StartRoutine(back->RefreshJwt(false, again, again));
    return true;
}

void DailyRewardsHomeScreen::GetDailyRewardsDetailsRequest(Action onComplete) {
    if (BackController::controller == nullptr) {
        return;
    }
    Run(FetchDetails(std::move(onComplete)));
}

// The callback runs only after an answered request, even one with an empty list; when the retries
// are spent it is not called.
Platform::Routine DailyRewardsHomeScreen::FetchDetails(Action onComplete) {
    auto request = std::make_shared<Platform::WebRequest>(
        BackController::Url(DailyRewardsController::DailyRewardsClaimDetailsUrl), "GET");
    bool succeeded = false;
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        const std::string body = request->error() + " " + request->text();
        // Failures at counter values 0, 1 and 2 each schedule another try. The fourth in a row
        // finds 3, resets the counter and gives up.
        if (backErrorCounter > 2) {
            backErrorCounter = 0;
            Platform::Log::Info("get daily reward details error: " + body);
            co_return;
        }
        ++backErrorCounter;
        Platform::Log::Info("get daily reward details error: (counter: " + std::to_string(backErrorCounter) +
                            "), " + body);
        RecoverThen([this, onComplete] { GetDailyRewardsDetailsRequest(onComplete); });
        co_return;
    }
    _dailyRewardDetailsInfo.dailyRewardsClaimDetailsResponse.clear();
    backErrorCounter = 0;
    _dailyRewardDetailsInfo.responseJson = request->text();
    _dailyRewardDetailsInfo.dailyRewardsClaimDetailsResponse =
        NS_BackEnd::JsonHelper::FromJson<NS_BackEnd::DailyRewardsClaimDetails>(
            NS_BackEnd::JsonHelper::FixJson(request->text()));
    const std::vector<NS_BackEnd::DailyRewardsClaimDetails>& received =
        _dailyRewardDetailsInfo.dailyRewardsClaimDetailsResponse;
    Platform::Log::Info("dr count: " + std::to_string(received.size()));
    // An empty list leaves the earlier details and amounts in place; the tiles are still redrawn
    // from them below.
    if (!received.empty()) {
        dailyRewardsClaimDetails = received;
        if (DailyRewardsController* daily = DailyRewardsController::controller) {
            std::vector<DailyReward>& days = daily->dailyRewards;
            // Matched by position only: entry i is day i + 1 whatever its ids say.
            for (std::size_t i = 0; i < days.size() && i < dailyRewardsClaimDetails.size(); ++i) {
                const NS_BackEnd::DailyRewardsClaimDetails& entry = dailyRewardsClaimDetails[i];
                // Take an entry with 0 gems and 20 stars: during the hunt the day pays just the 20
                // stars, and outside it the day shows 8 gems and no stars.
                if (StarHuntActive()) {
                    days[i].gems = entry.gemReward;
                    days[i].numberOfStars = entry.starReward;
                } else {
                    days[i].gems = entry.gemReward > 0 ? entry.gemReward : kFallbackGems;
                    days[i].numberOfStars = 0;
                }
            }
        }
    }
    // Comes after the merge because each tile reads its amounts from the controller's week while
    // it redraws.
    PopulateDailyRewardItemInfo();
    if (onComplete) {
        onComplete();
    }
}

// Takes the day number counted from 1, not the tile's id. The callback runs once the backend has
// accepted the claim or reports it as made before, and not when the claim is given up.
void DailyRewardsHomeScreen::ClaimAchievementBack(int dayIndex, Action onComplete) {
    if (BackController::controller == nullptr) {
        return;
    }
    Run(SendClaim(dayIndex, std::move(onComplete)));
}

Platform::Routine DailyRewardsHomeScreen::SendClaim(int dayIndex, Action onComplete) {
    _dailyRewardDetailsInfo.dailyRewardsClaimRewardPost.index = dayIndex;
    // Sent from a local copy that lives in the coroutine's frame: the request holds its address
    // across the await, and another claim started meanwhile may overwrite the shared member.
    const NS_BackEnd::DailyRewardsClaimRewardPost body = _dailyRewardDetailsInfo.dailyRewardsClaimRewardPost;
    bool succeeded = false;
    co_await BackController::controller->MakeRequest(
        BackController::Url(DailyRewardsController::DailyRewardsClaimRewardUrl), &body,
        NS_BackEnd::RequestMethods::post, _dailyRewardDetailsInfo, true, {},
        [&succeeded] { succeeded = true; });
    // A resend after an answer that never arrived finds the day claimed: the first one was
    // credited, so the claim is done rather than failed four times over.
    const bool claimedBefore =
        !succeeded && backErrorCounter > 0 &&
        _dailyRewardDetailsInfo.responseJson.find("\"already_claimed\"") != std::string::npos;
    if (succeeded || claimedBefore) {
        backErrorCounter = 0;
        if (onComplete) {
            onComplete();
        }
        co_return;
    }
    // Allows three resends, so a claim goes out four times at most. After that it ends without the
    // callback, and the day's entry is not marked as claimed.
    if (backErrorCounter < 3) {
        ++backErrorCounter;
        RecoverThen([this, dayIndex, onComplete] { ClaimAchievementBack(dayIndex, onComplete); });
        co_return;
    }
    backErrorCounter = 0;
}

void DailyRewardsHomeScreen::DailyRewardsResetRequest() {
    if (BackController* back = BackController::controller) {
        // Started on the backend client because the day decision can ask for a reset while this
        // screen is inactive.
        back->StartRoutine(SendReset());
    }
}

Platform::Routine DailyRewardsHomeScreen::SendReset() {
    const NS_BackEnd::DailyRewardsResetRewardsPost body;
    bool succeeded = false;
    co_await BackController::controller->MakeRequest(
        BackController::Url(DailyRewardsController::DailyRewardsClaimDetailsReset), &body,
        NS_BackEnd::RequestMethods::post, _dailyRewardDetailsInfo, true, {},
        [&succeeded] { succeeded = true; });
    if (succeeded) {
        backErrorCounter = 0;
        // The claimed flags held here still describe the old week, so they are fetched again once
        // the reset is done.
        GetDailyRewardsDetailsRequest({});
        co_return;
    }
    if (backErrorCounter > 2) {
        backErrorCounter = 0;
        co_return;
    }
    ++backErrorCounter;
    // The retry goes back through the public method, which checks for the backend client again
    // before sending.
    RecoverThen([this] { DailyRewardsResetRequest(); });
}

// Applies the amounts outside the hunt to the week from details already held, with no request.
// While the hunt is active it changes nothing, and it does not redraw the tiles, which show the
// new amounts at their next refresh.
void DailyRewardsHomeScreen::ConfigDailyRewardsBasedOnStarHunt() {
    DailyRewardsController* daily = DailyRewardsController::controller;
    if (dailyRewardsClaimDetails.empty() || daily == nullptr) {
        return;
    }
    std::vector<DailyReward>& days = daily->dailyRewards;
    for (std::size_t i = 0; i < days.size() && i < dailyRewardsClaimDetails.size(); ++i) {
        if (StarHuntActive()) {
            continue;
        }
        const int gems = dailyRewardsClaimDetails[i].gemReward;
        days[i].gems = gems > 0 ? gems : kFallbackGems;
        days[i].numberOfStars = 0;
    }
}

// Shared by the tiles and the claim frame, so both show a day alike. An id outside the week leaves
// the area as it was.
void DailyRewardsHomeScreen::ConfigPriceArea(int dailyRewardsId, Platform::Image* icon,
                                             const std::vector<Platform::RectTransform*>& starGroup,
                                             const std::vector<Platform::RectTransform*>& gemGroup,
                                             Platform::RectTransform* rewardDivider) {
    const DailyRewardsController* daily = DailyRewardsController::controller;
    if (daily == nullptr || dailyRewardsId < 0 ||
        static_cast<std::size_t>(dailyRewardsId) >= daily->dailyRewards.size()) {
        return;
    }
    const DailyReward& reward = daily->dailyRewards[static_cast<std::size_t>(dailyRewardsId)];
    Platform::Text* starText = AmountText(starGroup);
    Platform::Text* gemText = AmountText(gemGroup);
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    const Platform::Sprite* sprite = nullptr;
    bool stars = false;
    bool divider = false;
    bool gems = false;
    // A day with 5 gems and 3 stars shows both groups and the divider, one with 3 stars alone
    // shows the star group, and one with 5 gems alone shows the gem group. A day with neither
    // falls into the star case and shows 0.
    if (reward.gems > 0 && reward.numberOfStars > 0) {
        sprite = assets != nullptr ? assets->GemAndStarIcon() : nullptr;
        stars = divider = gems = true;
    } else if (reward.gems < 1) {
        sprite = assets != nullptr ? assets->StarIcon() : nullptr;
        stars = true;
    } else {
        sprite = assets != nullptr ? assets->GemIcon() : nullptr;
        gems = true;
    }
    // Without a sprite the icon keeps its picture, while the groups and texts are still updated.
    if (icon != nullptr && sprite != nullptr) {
        icon->sprite = sprite;
    }
    ActivateGroupInfo(starGroup, stars);
    ActivateGroupInfo(gemGroup, gems);
    if (rewardDivider != nullptr) {
        rewardDivider->gameObject().SetActive(divider);
    }
    if (starText != nullptr) {
        starText->SetText(std::to_string(reward.numberOfStars));
    }
    if (gemText != nullptr) {
        gemText->SetText(std::to_string(reward.gems));
    }
    // Hiding a group above also deactivates its amount text, so the forced update happens only for
    // a day with both currencies, and only while the area is visible.
    if (starText != nullptr && gemText != nullptr && starText->gameObject().activeInHierarchy() &&
        gemText->gameObject().activeInHierarchy()) {
        NS_Singleton::GraphicController::ForceUpdateTextMesh(starText);
        NS_Singleton::GraphicController::ForceUpdateTextMesh(gemText);
    }
}

void DailyRewardsHomeScreen::PopulateDailyRewardItemInfo() {
    // Tiles and entries are paired by position, and the shorter list sets the end: a tile without
    // an entry is not touched.
    for (std::size_t p = 0; p < dailyRewardItems.size() && p < dailyRewardsClaimDetails.size(); ++p) {
        DailyRewardItem* item = dailyRewardItems[p];
        if (item == nullptr) {
            continue;
        }
        // Has to be set, along with the id, before UpdateElements, because the tile finds its
        // claimed flag through the screen. Position 2 becomes id 2 and day 3.
        item->dailyRewardsHomeScreen = this;
        item->id = static_cast<int>(p);
        item->dayNumber = static_cast<int>(p) + 1;
        item->isClaimed = dailyRewardsClaimDetails[p].isClaimed;
        item->UpdateElements();
    }
    if (contentPanel != nullptr) {
        // Texts have changed and groups have been shown or hidden, so the canvas has to lay the
        // panel out again.
        if (Platform::Canvas* canvas = contentPanel->canvas()) {
            canvas->MarkLayoutDirty();
        }
    }
}

void DailyRewardsHomeScreen::ActivateGroupInfo(const std::vector<Platform::RectTransform*>& group,
                                               bool enable) {
    for (Platform::RectTransform* element : group) {
        if (element != nullptr) {
            element->gameObject().SetActive(enable);
        }
    }
}

void DailyRewardsHomeScreen::OnClickBackButton() {
    if (dailyRewardsHomeScreenButton != nullptr) {
        // A claim made on this screen may have been the last one waiting, so the icon is worked
        // out again before the home canvas returns.
        dailyRewardsHomeScreenButton->UpdateIcon();
    }
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::backButton);
    if (CanvasObjects* canvases = NS_Singleton::CanvasController::Objects()) {
        Platform::SetActive(canvases->homeCanvas, true);
    }
    Platform::SetActive(contentCanvas, false);
}

bool DailyRewardsHomeScreen::HasClaim() const {
    const DailyRewardsController* daily = DailyRewardsController::controller;
    const int day = daily != nullptr ? daily->currentDayId : 0;
    for (std::size_t i = 0; i < dailyRewardsClaimDetails.size(); ++i) {
        // An entry counts once its day is reached: with streak day 3, an unclaimed entry at index
        // 2 gives true, while one at index 3 needs day 4. Without a controller the day is 0 and
        // nothing can be claimed.
        if (!dailyRewardsClaimDetails[i].isClaimed && day >= static_cast<int>(i) + 1) {
            return true;
        }
    }
    return false;
}

void DailyRewardsHomeScreenButton::OnEnable() {
    // Shows what is already known at once; the request that follows redraws the icon when its
    // answer arrives.
    UpdateIcon();
    GetStarHuntInfo();
}

void DailyRewardsHomeScreenButton::OnDisable() {
    UpdateIcon();
    GetStarHuntInfo();
}

void DailyRewardsHomeScreenButton::OnDestroy() {
    // The counterpart of the screen's own OnDestroy: whichever of the two goes first clears the
    // other's pointer, provided it still points to itself.
    if (dailyRewardsHomeScreen != nullptr && dailyRewardsHomeScreen->dailyRewardsHomeScreenButton == this) {
        dailyRewardsHomeScreen->dailyRewardsHomeScreenButton = nullptr;
    }
}

void DailyRewardsHomeScreenButton::UpdateIcon() {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (icon == nullptr || assets == nullptr) {
        return;
    }
    // A missing screen, or one without content, shows the inactive icon, the same as when no claim
    // is waiting.
    const bool waiting = dailyRewardsHomeScreen != nullptr && dailyRewardsHomeScreen->HasContent() &&
                         dailyRewardsHomeScreen->HasClaim();
    const Platform::Sprite* sprite =
        waiting ? assets->DailyRewardsActiveIcon() : assets->DailyRewardsInactiveIcon();
    if (sprite != nullptr) {
        icon->sprite = sprite;
    }
}

void DailyRewardsHomeScreenButton::GetStarHuntInfo() {
    // The star hunt's controller keeps the event's state from its own requests; the details are
    // merged with whatever it knows now.
    if (dailyRewardsHomeScreen == nullptr || BackController::controller == nullptr ||
        !NS_Singleton::StoreAuthentication::IsSignedIn()) {
        return;
    }
    DailyRewardsHomeScreenButton* self = this;
    // The icon is redrawn in the callback because HasClaim reads the entries that the answer
    // brings.
    dailyRewardsHomeScreen->GetDailyRewardsDetailsRequest([self] { self->UpdateIcon(); });
}

void DailyRewardsHomeScreenButton::OnClickDailyRewardHomeScreenButton() {
    // The sound plays for every click, even one that opens nothing.
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::openMenuSound);
    NS_Singleton::InternetController* internet = NS_Singleton::InternetController::controller;
    const bool online = internet != nullptr && internet->HasInternetConnection();
    // Checked before any canvas is switched, so a click while offline or before the content is
    // there leaves the home canvas showing.
    if (!online || dailyRewardsHomeScreen == nullptr || !dailyRewardsHomeScreen->HasContent()) {
        return;
    }
    if (CanvasObjects* canvases = NS_Singleton::CanvasController::Objects()) {
        Platform::SetActive(canvases->homeCanvas, false);
    }
    Platform::SetActive(dailyRewardsContentCanvas, true);
}

} // namespace QuorvexAstronaut::NS_Core
