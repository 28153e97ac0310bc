#include "backend/StoreAuthentication.h"

#include "backend/BackController.h"
#include "core/NetworkEvents.h"
#include "platform/services/GamesService.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using QuorvexAstronaut::NS_Events::NetworkEvents;

void StoreAuthentication::Awake() {
    ConfigSingleton(this);
    providerType = "GOOGLE";
}

void StoreAuthentication::OnEnable() {
    NetworkEvents::OnUserGoneOffline.Add<&StoreAuthentication::OnUserGoneOffline>(this);
}

void StoreAuthentication::OnDisable() {
    NetworkEvents::OnUserGoneOffline.Remove<&StoreAuthentication::OnUserGoneOffline>(this);
}

void StoreAuthentication::SocialLogin(Action onSuccess, Action onError) {
    Platform::GamesService::Authenticate([this, onSuccess, onError](bool signedIn) {
        ConfigLoginCheckState(signedIn);
        const Action& next = signedIn ? onSuccess : onError;
        if (next) {
            next();
        }
    });
}

void StoreAuthentication::ConfigLoginCheckState(bool signedIn) {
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

void StoreAuthentication::OnUserGoneOffline() {
    ConfigLoginCheckState(false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
