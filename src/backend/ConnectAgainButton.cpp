#include "backend/ConnectAgainButton.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/NetworkEvents.h"
#include "core/VibrationController.h"
#include "platform/log/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::NetworkEvents;
using NS_Singleton::AdsController;
using NS_Singleton::BackController;
using NS_Singleton::CanvasController;
using NS_Singleton::InternetController;
using NS_Singleton::StoreAuthentication;

namespace {

/// Whether the device has a network now, asked through the controller that turns a loss into the
/// gone-offline event when there is one.
bool NetworkReachable() {
    if (InternetController* internet = InternetController::controller) {
        return internet->HasInternetConnection();
    }
    return Platform::NetworkReachability::IsReachable();
}

} // namespace

void ConnectAgainButton::OnEnable() {
    NetworkEvents::OnUserGoneOffline.Add<&ConnectAgainButton::UpdateStatus>(this);
    NetworkEvents::OnUserLoggedInBack.Add<&ConnectAgainButton::UpdateStatus>(this);
    UpdateStatus();
}

void ConnectAgainButton::OnDisable() {
    NetworkEvents::OnUserGoneOffline.Remove<&ConnectAgainButton::UpdateStatus>(this);
    NetworkEvents::OnUserLoggedInBack.Remove<&ConnectAgainButton::UpdateStatus>(this);
}

void ConnectAgainButton::UpdateStatus() {
    Platform::Log::Info("updating status");
    if (button != nullptr) {
        button->SetInteractable(true);
    }
    const bool signedIn = StoreAuthentication::IsSignedIn();
    if (signedIn) {
        ++loggedInCounter;
    }
    if (statusText != nullptr) {
        statusText->SetText(signedIn ? kSignedIn : kSignedOut);
        statusText->color = signedIn ? kSignedInColor : kSignedOutColor;
    }
}

void ConnectAgainButton::OnClickConnectAgainButton() {
    VibrationController::Vibrate(100);
    if (!StoreAuthentication::IsSignedIn() && NetworkReachable()) {
        ConnectAgain();
    }
}

void ConnectAgainButton::ConnectAgain() {
    if (button != nullptr) {
        button->SetInteractable(false);
    }
    if (AdsController* ads = AdsController::controller; ads != nullptr && !ads->initialized) {
        ads->InitializeAds();
    }
    StoreAuthentication* store = StoreAuthentication::controller;
    if (store == nullptr) {
        UpdateStatus();
        return;
    }
    if (loggedInCounter != 0) {
        store->LoginSocialAgain([this] { OnConnectAgainSuccess(); }, [this] { UpdateStatus(); });
        return;
    }
    // Never signed in since the app started: nothing of the player is loaded yet, so the whole
    // loading screen runs again. It starts first: it puts the sign-in back to undecided, and a
    // games service that answers at once would otherwise be forgotten, leaving the token check
    // waiting for an answer that has already come.
    if (CanvasController* canvases = CanvasController::controller) {
        canvases->StartLoadingProcessAgain();
    }
    store->LoginSocialAgain({}, {});
}

void ConnectAgainButton::OnConnectAgainSuccess() {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        UpdateStatus();
        return;
    }
    auto loggedInAgain = [this] {
        NetworkEvents::RaiseOnUserLoggedInAgain();
        UpdateStatus();
    };
    auto failed = [this, back, loggedInAgain] {
        if (serverErrorCounter > 2) {
            serverErrorCounter = 0;
            UpdateStatus();
            return;
        }
        ++serverErrorCounter;
        back->StartRoutine(back->RefreshJwt(false, loggedInAgain, [this] { UpdateStatus(); }));
    };
    // The fetch belongs to this button: closing the settings ends it, and opening them again
    // shows the state and unlocks the button.
    StartRoutine(back->GetUserInfo(false, failed, loggedInAgain));
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
