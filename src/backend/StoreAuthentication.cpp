/*
 * Runs the games-service sign-in and keeps the flags that describe its outcome. Start() opens the
 * flow with empty actions: a reachability check, then the service lookup, then an authentication
 * request whose callback stores the outcome before it runs the caller's action. Being offline,
 * being refused and the gone-offline event all end in the same four field values. A successful
 * answer does not by itself make IsSignedIn() true, because isLoggedInBackend is only ever lowered
 * here.
 */
#include "backend/StoreAuthentication.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/services/GamesService.h"
#include "platform/services/NetworkReachability.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using QuorvexAstronaut::NS_Events::NetworkEvents;

void StoreAuthentication::Awake() {
    ConfigSingleton(this);
    providerType = "GOOGLE";
}

void StoreAuthentication::OnEnable() {
    NetworkEvents::OnUserGoneOffline.Add<&StoreAuthentication::OnUserGoneOffline>(this);
}

void StoreAuthentication::Start() {
    ConfigGooglePlatform({}, {});
}

void StoreAuthentication::OnDisable() {
    NetworkEvents::OnUserGoneOffline.Remove<&StoreAuthentication::OnUserGoneOffline>(this);
}

void StoreAuthentication::ConfigGooglePlatform(Action onSuccess, Action onError) {
    if (!ShouldContinueWithSignIn({})) {
        return;
    }
    // The pointer is static, so it outlives this component and a later call skips the lookup.
    // While it is still null, each call looks again. Sign-in goes on either way, as SocialLogin()
    // does not use the pointer.
    if (platform == nullptr) {
        platform = Platform::GamesService::service();
        Platform::Log::Info("games service: {0}, asking for the player's e-mail address",
                            platform != nullptr ? "ready" : "none installed, so every sign-in fails");
    }
    SocialLogin(std::move(onSuccess), std::move(onError));
}

bool StoreAuthentication::ShouldContinueWithSignIn(const Action& onError) {
    InternetController* internet = InternetController::controller;
    const bool reachable = internet != nullptr ? internet->HasInternetConnection()
                                               : Platform::NetworkReachability::IsReachable();
    if (reachable) {
        return true;
    }
    // These are the same four writes as ConfigLoginCheckState(false), so a change to what failure
    // means has to be made in both places.
    socialLoginState = SocialLoginState::Error;
    isLoggedInBackend = false;
    loginErrorBackend = true;
    isSocialLoggedIn = false;
    if (onError) {
        onError();
    }
    return false;
}

void StoreAuthentication::SocialLogin(Action onSuccess, Action onError) {
    // The callback holds its own copies of both actions, so they remain usable if the answer comes
    // after this call has returned. The state is written first, which lets the chosen action read
    // the new flags.
    Platform::GamesService::Authenticate([this, onSuccess, onError](bool signedIn) {
        ConfigLoginCheckState(signedIn);
        const Action& next = signedIn ? onSuccess : onError;
        if (next) {
            next();
        }
    });
}

void StoreAuthentication::ConfigLoginCheckState(bool signedIn) {
    // The backend flags stay as they are: a loginErrorBackend raised by an earlier failure
    // survives this success until something such as ResetFields() clears it.
    if (signedIn) {
        socialLoginState = SocialLoginState::SignedIn;
        isSocialLoggedIn = true;
        return;
    }
    socialLoginState = SocialLoginState::Error;
    isLoggedInBackend = false;
    loginErrorBackend = true;
    isSocialLoggedIn = false;
}

void StoreAuthentication::ResetFields() {
    isLoggedInBackend = false;
    loginErrorBackend = false;
    socialLoginState = SocialLoginState::None;
}

NS_BackEnd::LoginPost StoreAuthentication::GetSocialLoginInfo() const {
    NS_BackEnd::LoginPost post;
    post.providerId = Platform::GamesService::LocalUserId();
    post.email = Platform::GamesService::Email();
    post.providerType = providerType;
    if (const BackController* back = BackController::controller) {
        post.fcm_token = back->loginInfo.loginPost.fcm_token;
    }
    return post;
}

void StoreAuthentication::LoginSocialAgain(Action onSuccess, Action onError) {
    ConfigGooglePlatform(std::move(onSuccess), std::move(onError));
}

bool StoreAuthentication::CheckTimeForUpdate(float difference) {
    const float now = Platform::Time::time();
    // A refused call leaves lastCallTime alone, so frequent polling does not push the next success
    // back. With a difference of 5 and lastCallTime at 0, a call at 3 is refused, one at 6 passes
    // and stores 6, and one at 10 is refused because just 4 seconds have gone by.
    if (now - lastCallTime < difference) {
        return false;
    }
    lastCallTime = now;
    return true;
}

void StoreAuthentication::OnUserGoneOffline() {
    // Losing the network counts as a failed sign-in, so IsSignedIn() turns false at once and
    // loginErrorBackend goes up.
    ConfigLoginCheckState(false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
