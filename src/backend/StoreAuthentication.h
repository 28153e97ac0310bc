#pragma once

#include "backend/BackLoginInfo.h"
#include "core/Singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {
class GamesServiceClient;
}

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
    /// Signs in to the games service as the game starts.
    void Start() override;
    void OnDisable() override;

    /// Both the games-service sign-in and the backend login succeeded: online with an account.
    static bool IsSignedIn() {
        return controller != nullptr && controller->isSocialLoggedIn && controller->isLoggedInBackend;
    }
    bool IsLoggedInBackend() const { return isLoggedInBackend; }
    bool LoginErrorBackend() const { return loginErrorBackend; }

    /// Without a network: nothing is asked and neither action runs (the state says Error). With
    /// one: takes the games service as the game's on the first call, then signs in (SocialLogin).
    void ConfigGooglePlatform(Action onSuccess, Action onError);
    /// True when the network is reachable; otherwise the sign-in counts as failed (state Error,
    /// both login flags down), `onError` runs, and false.
    bool ShouldContinueWithSignIn(const Action& onError);
    /// Asks the games service to sign the player in; its answer sets the state, then one action.
    void SocialLogin(Action onSuccess, Action onError);
    /// Signed in: state SignedIn. Not: state Error and both login flags down.
    void ConfigLoginCheckState(bool signedIn);
    /// Back to undecided: the backend flags down, the games-service flag kept.
    void ResetFields();
    /// The games-service identity for the backend login, with the push token already held.
    NS_BackEnd::LoginPost GetSocialLoginInfo() const;
    /// Signs in again (the retry after a failed start).
    void LoginSocialAgain(Action onSuccess, Action onError);
    /// True, and the time taken as `lastCallTime`, when `difference` seconds of game time have
    /// passed since the last call that answered true.
    bool CheckTimeForUpdate(float difference);

    /// The games service the game signs in with; taken on the first sign-in, not owned.
    static inline Platform::GamesServiceClient* platform = nullptr;
    std::string providerType;
    bool isLoggedInBackend = false;
    bool loginErrorBackend = false;
    bool isSocialLoggedIn = false;
    SocialLoginState socialLoginState = SocialLoginState::None;
    float lastCallTime = 0;

private:
    void OnUserGoneOffline();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
