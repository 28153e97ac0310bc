#pragma once

#include "backend/BackLoginInfo.h"
#include "core/Singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QuorvexAstronaut::NS_Core {

/// Where the games-service sign-in stands.
enum class SocialLoginState : std::uint8_t { None = 0, SignedIn = 1, Error = 2 };

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The games-service sign-in and the sign-in flags the whole game reads. The platform's games
/// service answers through Platform::GamesService; the login screen drives the flow.
class StoreAuthentication : public Singleton<StoreAuthentication> {
public:
    using Action = std::function<void()>;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Both the games-service sign-in and the backend login succeeded: online with an account.
    static bool IsSignedIn() {
        return controller != nullptr && controller->isSocialLoggedIn && controller->isLoggedInBackend;
    }
    bool IsLoggedInBackend() const { return isLoggedInBackend; }
    bool LoginErrorBackend() const { return loginErrorBackend; }

    /// Asks the games service to sign the player in; its answer sets the state, then one action.
    void SocialLogin(Action onSuccess, Action onError);
    /// Signed in: state SignedIn. Not: state Error and both login flags down.
    void ConfigLoginCheckState(bool signedIn);
    /// Back to undecided: the backend flags down, the games-service flag kept.
    void ResetFields();
    /// The games-service identity for the backend login, with the push token already held.
    NS_BackEnd::LoginPost GetSocialLoginInfo() const;

    std::string providerType;
    bool isLoggedInBackend = false;
    bool loginErrorBackend = false;
    bool isSocialLoggedIn = false;
    SocialLoginState socialLoginState = SocialLoginState::None;

private:
    void OnUserGoneOffline();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
