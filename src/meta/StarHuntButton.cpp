/*
 * Chooses what the home screen shows for the hunt from three sources: the connection, the hunt's
 * flags and the player's profile. `UpdateStarHuntInfo` starts the fetches, and their callbacks
 * lead to `ConfigButton`, which may therefore run several times for one refresh and has to work
 * from whatever has arrived so far. The two `Open...Panel` methods only answer questions and open
 * nothing; `ConfigButton` and the click handler share them, so a click is refused in the same
 * states that show a blocking panel.
 */
#include "meta/StarHuntButton.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/GraphicController.h"
#include "core/NetworkEvents.h"
#include "core/UIEvents.h"
#include "meta/StarHuntBackLeaderboard.h"
#include "meta/StarHuntController.h"
#include "platform/math/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Events::NetworkEvents;
using NS_Events::UIEvents;
using NS_Singleton::BackController;
using NS_Singleton::StarHuntController;

namespace {

const NS_BackEnd::User& Profile() {
    // Static because the function returns a reference, which must stay valid after the call when
    // there is no backend client.
    static const NS_BackEnd::User kNobody;
    const BackController* back = BackController::controller;
    return back != nullptr ? back->loginInfo.loginResponse.user : kNobody;
}

void Show(Platform::GameObject* panel, bool show) {
    if (panel != nullptr) {
        panel->SetActive(show);
    }
}

} // namespace

void StarHuntButton::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&StarHuntButton::UpdateStarHuntInfo>(this);
    NetworkEvents::OnUserGoneOffline.Add<&StarHuntButton::UpdateStarHuntInfo>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&StarHuntButton::UpdateStarHuntInfo>(this);
    UIEvents::OnClickQuitGame.Add<&StarHuntButton::UpdateStarHuntInfo>(this);
    UpdateStarHuntInfo();
}

void StarHuntButton::OnDisable() {
    // Mirrors `OnEnable` one for one; an event added there needs its removal here, or it would
    // still call this object while it is disabled.
    NetworkEvents::OnUserLoggedInBack.Remove<&StarHuntButton::UpdateStarHuntInfo>(this);
    NetworkEvents::OnUserGoneOffline.Remove<&StarHuntButton::UpdateStarHuntInfo>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&StarHuntButton::UpdateStarHuntInfo>(this);
    UIEvents::OnClickQuitGame.Remove<&StarHuntButton::UpdateStarHuntInfo>(this);
}

void StarHuntButton::UpdateStarHuntInfo() {
    if (StarHuntController* hunt = StarHuntController::controller) {
        hunt->GetStarHuntInfo([this] {
            if (BackController* back = BackController::controller) {
                // Passed as both callbacks of the profile request, so the button is configured
                // whichever of them runs. `GetStarHuntInfo` can call back twice, once for each
                // answer, and each call requests the profile again.
                const auto configure = [this] { ConfigButton(); };
                back->StartRoutine(back->GetUserInfo(false, configure, configure));
            } else {
                ConfigButton();
            }
        });
    }
    if (starHuntBackLeaderboard != nullptr) {
        starHuntBackLeaderboard->OnEnableConfig([this] { ConfigButton(); });
    }
}

void StarHuntButton::ConfigButton() {
    const StarHuntController* hunt = StarHuntController::controller;
    const bool hasReward = hunt != nullptr && hunt->StarHuntHasReward();
    // Checked first, so a missing connection or sign-in wins over the hunt's state.
    if (OpenNoInternetPanel()) {
        Show(noInternetPanel, true);
        Show(starHuntStartingSoon, false);
        Show(starHuntFinished, false);
        NS_Singleton::GraphicController::ConfigCanvasGroups(starHuntCanvasGroups, 0, false);
        return;
    }
    if (OpenStartingSoonPanel()) {
        Show(noInternetPanel, false);
        Show(starHuntStartingSoon, true);
        Show(starHuntFinished, false);
        NS_Singleton::GraphicController::ConfigCanvasGroups(starHuntCanvasGroups, 0, false);
        return;
    }
    // Past both checks the hunt exists, the rank is not 0 and the hunt is active or finished. A
    // finished one must then have a prize above 0, since 0 and negative prizes were caught as
    // starting soon. That leaves two cases: prize waiting or hunt running.
    Show(noInternetPanel, false);
    Show(starHuntStartingSoon, false);
    if (hasReward) {
        Show(starHuntFinished, true);
        NS_Singleton::GraphicController::ConfigCanvasGroups(starHuntCanvasGroups, 0, true);
    } else {
        NS_Singleton::GraphicController::ConfigCanvasGroups(starHuntCanvasGroups, 1, true);
    }
    PopulateInfo();
}

void StarHuntButton::PopulateInfo() {
    const NS_BackEnd::User& user = Profile();
    if (username != nullptr) {
        username->SetText(user.username);
    }
    if (starHuntCurrentHighScore != nullptr) {
        starHuntCurrentHighScore->SetText(std::to_string(user.currentStarHuntScore));
    }
    if (userStarHuntPosition != nullptr) {
        userStarHuntPosition->SetText(Platform::Format("POS. {0}", user.starHuntRank));
    }
    // The old rank must be saved before the new one replaces it, and both before
    // `ConfigNotification` compares them. Going from 12 to 9 shows the mark; a further fill with 9
    // compares 9 with 9 and hides it unless a prize waits. On the first fill the previous value is
    // 0, so rank 12 shows no mark.
    lastStarhuntPosition = currentStarhuntPosition;
    currentStarhuntPosition = user.starHuntRank;
    ConfigNotification();
}

void StarHuntButton::ConfigNotification() {
    if (notificationImage == nullptr) {
        return;
    }
    const StarHuntController* hunt = StarHuntController::controller;
    const bool show =
        currentStarhuntPosition < lastStarhuntPosition || (hunt != nullptr && hunt->StarHuntHasReward());
    notificationImage->gameObject().SetActive(show);
}

void StarHuntButton::OnClickStarHuntButton() {
    // Evaluated afresh at the click, so a connection lost since the last `ConfigButton` still
    // blocks the screen.
    if (OpenStartingSoonPanel() || OpenNoInternetPanel()) {
        return;
    }
    if (CanvasObjects* canvases = NS_Singleton::CanvasController::Objects()) {
        Show(canvases->starHuntCanvas, true);
        Show(canvases->homeCanvas, false);
    }
}

bool StarHuntButton::OpenNoInternetPanel() const {
    auto* internet = NS_Singleton::InternetController::controller;
    // A missing internet controller counts as no connection.
    const bool connected = internet != nullptr && internet->HasInternetConnection();
    return !connected || !NS_Singleton::StoreAuthentication::IsSignedIn();
}

bool StarHuntButton::OpenStartingSoonPanel() const {
    const StarHuntController* hunt = StarHuntController::controller;
    if (hunt == nullptr) {
        return true;
    }
    // A claimed prize (0) and no prize (negative) count only once the hunt has finished; the last
    // test catches a hunt that is neither active nor finished.
    return Profile().starHuntRank == 0 || hunt->StarHuntRewardClaimed() || hunt->StarHuntFinishedNoReward() ||
           (!hunt->isStarHuntActive && !hunt->isStarHuntFinished);
}

} // namespace QuorvexAstronaut::NS_Core
