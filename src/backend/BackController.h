#pragma once

#include "backend/BackChangeUsernameInfo.h"
#include "backend/BackCheckUsernameInfo.h"
#include "backend/BackInfo.h"
#include "backend/BackLoginInfo.h"
#include "backend/BackProviderInfo.h"
#include "backend/BackTokenInfo.h"
#include "backend/JsonHelper.h"
#include "backend/RequestMethods.h"
#include "core/Singleton.h"
#include "platform/json/JsonFields.h"
#include "platform/routine/Routine.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {
class WebRequest;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The backend client: every feature's requests go through it. It holds the player's two tokens,
/// sends requests as routines on the caller's behalf and turns each finished one into exactly one
/// of two actions, and runs the token recovery (profile, refresh, full login) that a feature runs
/// after a failed request. Every endpoint is `BaseUrl` followed by a path constant. Main thread
/// only; a request in flight ends without an action when the routine that sent it is stopped.
class BackController : public Singleton<BackController> {
public:
    using Action = std::function<void()>;

    static constexpr const char* LoginURL = "/api/v1/auth/login";
    static constexpr const char* ChangeUsernameURL = "/api/v1/profile/change-username";
    static constexpr const char* ChangeCountryURL = "/api/v1/profile/change-country";
    static constexpr const char* MeURL = "/api/v1/profile/me";
    static constexpr const char* IsUsernameAvailableURL = "/api/v1/profile/check-username-availability";
    static constexpr const char* GETNewKeyURL = "/api/v1/auth/refresh-token";
    static constexpr const char* CheckProviderIdUrl = "/api/v1/auth/check-provider-id";

    /// The backend's base address ("https://host[:port]", no trailing slash); "" while none is
    /// set, and then every request fails at once. Taken from the settings file's
    /// "backend.url" as the client wakes, unless the command line set one first.
    static inline std::string BaseUrl;
    /// Sets `BaseUrl` when `url` may be requested (https, or http to this machine); otherwise
    /// leaves it, and says in `error` what is wrong.
    static bool SetBaseUrl(std::string_view url, std::string* error = nullptr);
    /// `BaseUrl` followed by `path`.
    static std::string Url(std::string_view path);

    void Awake() override;

    /// POST requests with a JSON body, and the profile GET: the body is written from `jsonObject`
    /// only when `method` is exactly "POST" (the verb is sent in upper case either way). A
    /// `requestKey` goes as the request's Idempotency-Key: the backend applies a change once per
    /// key, so every retry of one change sends the key of its first try.
    template <class Body>
    Platform::Routine MakeRequest(std::string url, const Body* jsonObject, std::string method,
                                  NS_BackEnd::BackInfo& backInfo, bool needAuth, Action onError,
                                  Action onSuccess, Action after = {}, std::string requestKey = {}) {
        std::optional<std::string> body;
        if (method == NS_BackEnd::RequestMethods::post && jsonObject != nullptr) {
            body = Platform::ToJsonText(*jsonObject);
        }
        return Send(std::move(url), std::move(body), std::move(method), backInfo, needAuth,
                    std::move(onError), std::move(onSuccess), std::move(after), std::move(requestKey));
    }
    /// A fresh Idempotency-Key: 32 hexadecimal digits from the system's random source.
    static std::string NewRequestKey();
    /// The same without a body (the profile GET).
    Platform::Routine MakeRequest(std::string url, std::nullptr_t, std::string method,
                                  NS_BackEnd::BackInfo& backInfo, bool needAuth, Action onError,
                                  Action onSuccess, Action after = {}) {
        return Send(std::move(url), std::nullopt, std::move(method), backInfo, needAuth, std::move(onError),
                    std::move(onSuccess), std::move(after));
    }
    /// Every other GET: the caller built `request` and reads its answer in the actions.
    Platform::Routine GetRequest(std::shared_ptr<Platform::WebRequest> request, bool needAuth,
                                 Action onSuccess, Action onError);
    void SetRequestHeader(Platform::WebRequest& request, bool needAuth);
    /// The access token to send: the refresh response's, else the login response's, else the one
    /// held; kept as `jwtAccess`.
    std::string GetValidJwtAccess();
    void ActionBasedOnError(const Platform::WebRequest& request, NS_BackEnd::BackInfo& backInfo,
                            const Action& onError, const Action& onSuccess);

    Platform::Routine GetUserInfo(bool raiseOnUserLoggedInBack, Action onError = {}, Action onSuccess = {});
    /// The token recovery every feature runs after a failed request.
    Platform::Routine RefreshJwt(bool raiseOnUserLoggedInBack, Action onSuccess = {}, Action onError = {});
    /// Waits for the games-service sign-in to decide, at most 10 seconds of real time.
    Platform::Routine CheckSocialLogin();
    Platform::Routine CheckProviderIdValidity(Action onSuccess, Action onError);
    /// Logs in with the games-service identity; the backend registers a player it does not know.
    Platform::Routine LoginOrRegisterToBack(Action onSuccess, Action onError);
    /// False for a response that says the player is not signed in, or any error.
    static bool CheckIfAuthenticated(std::string_view response);

    /// Takes a new pair of tokens (login or refresh) as the ones to send and to save.
    void TakeTokens(const std::string& access, const std::string& refresh);

    std::string jwtAccess;
    std::string jwtRefresh;
    bool isProviderValid = false;
    NS_BackEnd::BackLoginInfo loginInfo;
    NS_BackEnd::BackTokenInfo backTokenInfo;
    NS_BackEnd::BackChangeUsernameInfo changeUsernameInfo;
    NS_BackEnd::BackCheckUsernameInfo checkUsernameInfo;
    NS_BackEnd::BackProviderInfo providerInfo;

    /// How long CheckSocialLogin waits for the games service, in real seconds.
    static constexpr float kSocialLoginWait = 10;

private:
    /// The newest pair of tokens the backend issued this session (login or refresh); "" before.
    std::string issuedAccess;
    std::string issuedRefresh;

    Platform::Routine Send(std::string url, std::optional<std::string> body, std::string method,
                           NS_BackEnd::BackInfo& backInfo, bool needAuth, Action onError, Action onSuccess,
                           Action after, std::string requestKey = {});
    void StartLogin(Action onSuccess, Action onError, bool raiseOnUserLoggedInBack);
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
