/*
 * Sends the game's backend requests as routines, stores the answer's text in a BackInfo record and
 * then runs the success or the error action, which may parse that text. Recovery goes from the
 * cheapest step to the dearest: RefreshJwt asks for the profile, then spends the refresh token,
 * then falls back to a full login with the games-service identity. Tokens from a login or a
 * refresh enter through TakeTokens, and GetValidJwtAccess picks the one an authenticated request
 * carries. The base address has to be in place before the first request, either through SetBaseUrl
 * or from the settings in Awake.
 */
#include "backend/BackController.h"

#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Settings.h"
#include "platform/time/Time.h"

#include <cstdint>
#include <random>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_BackEnd::BackInfo;
using NS_BackEnd::RequestMethods;
using QuorvexAstronaut::NS_Events::NetworkEvents;

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// The record in `text`, or a record of defaults (and a log line) when the text is not one.
template <class T> T Parse(const std::string& text, std::string_view what) {
    std::string error;
    if (std::optional<T> parsed = Platform::FromJsonText<T>(text, &error)) {
        return std::move(*parsed);
    }
    Platform::Log::Warning("back: the {0} answer is not readable ({1}): {2}", what, error, text);
    return T{};
}

// Calling an empty std::function throws, so optional actions go through this test.
void Run(const BackController::Action& action) {
    if (action) {
        action();
    }
}

// May be null, so callers test the pointer, directly or through SocialLoggedIn.
StoreAuthentication* Store() {
    return StoreAuthentication::controller;
}

bool SocialLoggedIn() {
    const StoreAuthentication* store = Store();
    return store != nullptr && store->isSocialLoggedIn;
}

// Sets both flags together, so after a call they are opposites; without a store it does nothing.
void MarkBackendLogin(bool good) {
    if (StoreAuthentication* store = Store()) {
        store->isLoggedInBackend = good;
        store->loginErrorBackend = !good;
    }
}

} // namespace

bool BackController::SetBaseUrl(std::string_view url, std::string* error) {
    std::string base(url);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    // The check is made on a whole endpoint address, the form real requests have, rather than on
    // the bare base.
    std::string problem = base.empty() ? "no address" : Platform::CheckRequestUrl(base + MeURL);
    if (problem.empty() && (Contains(base, "?") || Contains(base, "#"))) {
        problem = "the base address holds a query or a fragment";
    }
    if (!problem.empty()) {
        if (error != nullptr) {
            *error = problem;
        }
        return false;
    }
    BaseUrl = std::move(base);
    return true;
}

std::string BackController::Url(std::string_view path) {
    return BaseUrl + std::string(path);
}

void BackController::Awake() {
    ConfigSingleton(this);
    // `BaseUrl` is static, so an address set before this object woke is still here and the
    // settings are not read.
    if (!BaseUrl.empty()) {
        return;
    }
    const Platform::JsonValue backend = Platform::Settings::Section("backend");
    const Platform::JsonValue* url = backend.Find("url");
    if (url == nullptr) {
        Platform::Log::Info("back: no backend address in the settings; the game plays offline");
        return;
    }
    // This text survives only when the value is not a string, because the `||` then skips
    // SetBaseUrl; otherwise SetBaseUrl replaces it with its own reason.
    std::string error = "it is not a text";
    if (!url->IsString() || !SetBaseUrl(url->AsString(), &error)) {
        Platform::Log::Error("settings: backend.url cannot be used ({0}); the game plays offline", error);
    }
}

// The url, body and actions are taken by value and live in the routine's frame, but `backInfo` is
// a reference, so the record must outlive the request. `after` runs last, whichever way the
// request ended.
Platform::Routine BackController::Send(std::string url, std::optional<std::string> body, std::string method,
                                       BackInfo& backInfo, bool needAuth, Action onError, Action onSuccess,
                                       Action after, std::string requestKey) {
    // The web layer sends the verb in upper case, whatever case it is given in.
    Platform::WebRequest request(std::move(url), std::move(method));
    if (body) {
        // Copied before the next line moves the text into the request.
        backInfo.jsonToSend = *body;
        request.SetBody(std::move(*body));
    }
    SetRequestHeader(request, needAuth);
    if (!requestKey.empty()) {
        request.SetRequestHeader("Idempotency-Key", requestKey);
    }
    co_await request;
    ActionBasedOnError(request, backInfo, onError, onSuccess);
    Run(after);
}

// Shares ownership of the request, so it stays alive across the wait while the caller's actions
// read the answer from it. Unlike Send it fills no BackInfo record. A null request ends the
// routine without running either action.
Platform::Routine BackController::GetRequest(std::shared_ptr<Platform::WebRequest> request, bool needAuth,
                                             Action onSuccess, Action onError) {
    if (!request) {
        co_return;
    }
    SetRequestHeader(*request, needAuth);
    co_await *request;
    Run(request->result() == Platform::WebResult::Success ? onSuccess : onError);
}

std::string BackController::NewRequestKey() {
    std::random_device source;
    std::string key;
    key.reserve(32);
    constexpr char kDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        // Eight digits come from each of the four words, lowest four bits first: 0x1A2B3C4D adds
        // "d4c3b2a1". Leading zeros are kept, so the length is 32 for every draw.
        for (int digit = 0; digit < 8; ++digit, bits >>= 4) {
            key.push_back(kDigits[bits & 0xF]);
        }
    }
    return key;
}

void BackController::SetRequestHeader(Platform::WebRequest& request, bool needAuth) {
    if (needAuth) {
        request.SetRequestHeader("Authorization", "Bearer " + GetValidJwtAccess());
    }
    request.SetRequestHeader("Content-Type", "application/json");
}

std::string BackController::GetValidJwtAccess() {
    std::string token = jwtAccess;
    if (!loginInfo.loginResponse.access_token.empty()) {
        token = loginInfo.loginResponse.access_token;
        Platform::Log::Info("login reponse jwt choosen");
    }
    if (!backTokenInfo.refreshTokenResponse.access_token.empty()) {
        token = backTokenInfo.refreshTokenResponse.access_token;
        Platform::Log::Info("token reponse jwt choosen");
    }
    jwtAccess = token;
    return token;
}

// Stores the answer before running the action, because the actions read `responseJson`. A failure
// is stored with the prefix "error: ", and RefreshJwt relies on finding that word in the text.
void BackController::ActionBasedOnError(const Platform::WebRequest& request, BackInfo& backInfo,
                                        const Action& onError, const Action& onSuccess) {
    // The download itself has no error of its own apart from the request's.
    const std::string handlerError;
    const bool failed = request.result() != Platform::WebResult::Success;
    const std::string detail = handlerError + " " + request.error() + ", text: " + request.text();
    if (failed) {
        Platform::Log::Warning("error: {0}, back info: {1}", detail, backInfo.TypeName());
        backInfo.responseJson = "error: " + detail;
        Run(onError);
    } else {
        Platform::Log::Info("not error: {0}, back info: {1}", detail, backInfo.TypeName());
        backInfo.responseJson = request.text();
        Run(onSuccess);
    }
}

// On failure the routine ends after `onError`, leaving the stored profile and the login flags as
// they were; the error text stays in `loginInfo.responseJson`, where RefreshJwt looks for it.
Platform::Routine BackController::GetUserInfo(bool raiseOnUserLoggedInBack, Action onError,
                                              Action onSuccess) {
    Platform::Log::Info("Getting user info");
    bool succeeded = false;
    // The action captures a local by reference, which holds because this routine's frame stays
    // alive until the awaited request has finished.
    co_await MakeRequest(Url(MeURL), nullptr, RequestMethods::get, loginInfo, true, onError,
                         [&succeeded] { succeeded = true; });
    if (!succeeded) {
        co_return;
    }
    // Only the user is replaced, so the tokens of the login response are kept. An unreadable
    // answer leaves a default user.
    loginInfo.loginResponse.user = Parse<NS_BackEnd::User>(loginInfo.responseJson, "profile");
    const StoreAuthentication* store = Store();
    Platform::Log::Info("social login: {0}, back login: {1}", store != nullptr && store->isSocialLoggedIn,
                        store != nullptr && store->isLoggedInBackend);
    MarkBackendLogin(true);
    // The newest pair the backend issued this session (a refresh's after the login it renewed),
    // so the pair saved is one the backend still takes: the login's refresh token is spent once a
    // refresh has rotated it. Without a login or refresh since the app started, the saved pair
    // that just answered stays in use: emptying it would send the requests that follow the
    // profile without a token, and their recoveries would race each other to rotate the one
    // refresh token, the losers signing the player in again from scratch.
    if (!issuedAccess.empty() && !issuedRefresh.empty()) {
        jwtAccess = issuedAccess;
        jwtRefresh = issuedRefresh;
    }
    Run(onSuccess);
    if (raiseOnUserLoggedInBack) {
        NetworkEvents::RaiseOnUserLoggedInBack();
    }
}

// Ends once the refresh request has been started, not once it is answered: awaiting this routine
// does not mean new tokens are in place, and callers learn the outcome through the actions.
Platform::Routine BackController::RefreshJwt(bool raiseOnUserLoggedInBack, Action onSuccess, Action onError) {
    if (!SocialLoggedIn()) {
        Platform::Log::Info("Social login error, entering the game (jwt refresh request)");
        Run(onError);
        co_return;
    }
    co_await GetUserInfo(false);
    const std::string answer = Platform::ToLowerAscii(loginInfo.responseJson);
    // GetUserInfo was given no actions, so its outcome is read from the stored text. A failed
    // request always matches "error" through the prefix ActionBasedOnError adds, and lowering the
    // text first lets "E100" match too.
    if (!Contains(answer, "e100") && !Contains(answer, "unauthenticated") && !Contains(answer, "error")) {
        Run(onSuccess);
        co_return;
    }
    Platform::Log::Info("Can't get user info, trying to take refresh code.");
    // Captures copies of the actions, since this routine's frame may be gone by the time the
    // refresh is answered.
    auto fallBack = [this, onSuccess, onError] {
        Platform::Log::Info("No refresh token, entering the game");
        Platform::Log::Info("refresh call : {0}", backTokenInfo.responseJson);
        StartRoutine(LoginOrRegisterToBack(onSuccess, onError));
    };
    auto refreshed = [this, onSuccess, onError, raiseOnUserLoggedInBack, fallBack] {
        backTokenInfo.refreshTokenResponse =
            Parse<NS_BackEnd::RefreshTokenResponse>(backTokenInfo.responseJson, "refresh");
        const NS_BackEnd::RefreshTokenResponse& tokens = backTokenInfo.refreshTokenResponse;
        // Both tokens are needed, as they are stored and used as a pair; an answer lacking either
        // goes on to the full login.
        if (tokens.refresh_token.empty() || tokens.access_token.empty()) {
            fallBack();
            return;
        }
        Platform::Log::Info("Got refresh token, entering the game");
        Platform::Log::Info("refresh call : {0}", backTokenInfo.responseJson);
        MarkBackendLogin(true);
        // GetUserInfo copies the issued pair when it succeeds, so the new pair has to be taken
        // before that routine starts.
        TakeTokens(tokens.access_token, tokens.refresh_token);
        // Started rather than awaited, so `onSuccess` does not wait for the profile to arrive.
        StartRoutine(GetUserInfo(false));
        Run(onSuccess);
        if (raiseOnUserLoggedInBack) {
            NetworkEvents::RaiseOnUserLoggedInBack();
        }
    };
    auto failed = [fallBack, raiseOnUserLoggedInBack] {
        fallBack();
        if (raiseOnUserLoggedInBack) {
            NetworkEvents::RaiseOnUserLoggedInBack();
        }
    };
    // Sent without an Authorization header: the refresh token in the body is what identifies the
    // player here.
    StartRoutine(MakeRequest(Url(GETNewKeyURL), &backTokenInfo.tokenPost, RequestMethods::post, backTokenInfo,
                             false, failed, refreshed));
}

Platform::Routine BackController::CheckSocialLogin() {
    const float start = Platform::Time::unscaledTime();
    for (;;) {
        // Looked up afresh on each pass, since the pointer may change between frames; a missing
        // store ends the wait at once.
        const StoreAuthentication* store = Store();
        if (store == nullptr || store->socialLoginState != SocialLoginState::None) {
            break;
        }
        // Unscaled time keeps the limit in real seconds even if game time is slowed or paused.
        if (Platform::Time::unscaledTime() - start >= kSocialLoginWait) {
            if (StoreAuthentication* waiting = Store()) {
                waiting->ConfigLoginCheckState(false);
            }
            break;
        }
        co_await Platform::NextFrame{};
    }
    // Every way out of the loop passes through this wait, so the caller resumes at least one frame
    // later even when the sign-in was already decided.
    co_await Platform::NextFrame{};
}

// Only the code e118 marks the provider as invalid, whether it comes with a failed request or
// inside a successful answer. Other failures and unknown answers count as valid and run
// `onSuccess`.
Platform::Routine BackController::CheckProviderIdValidity(Action onSuccess, Action onError) {
    const StoreAuthentication* store = Store();
    const std::string id = store != nullptr ? store->GetSocialLoginInfo().providerId : "";
    Platform::Log::RegisterSecret(id);
    providerInfo.providerPost.providerId = id;
    Platform::Log::Info("Sending the provider id check");
    bool succeeded = false;
    bool failed = false;
    co_await MakeRequest(
        Url(CheckProviderIdUrl), &providerInfo.providerPost, RequestMethods::post, providerInfo, true,
        [&failed] { failed = true; }, [&succeeded] { succeeded = true; });
    const std::string& response = providerInfo.responseJson;
    const bool notRegistered = Contains(Platform::ToLowerAscii(response), "e118");
    if (failed) {
        Platform::Log::Info("OnError - Error: {0}, provider id sent: {1}", response, id);
        if (notRegistered) {
            isProviderValid = false;
            Run(onError);
        } else {
            // A server that fails says nothing against the player: the provider counts as valid.
            Platform::Log::Info("OnError - Server error: {0}, provider id sent: {1}", response, id);
            isProviderValid = true;
            Run(onSuccess);
        }
        co_return;
    }
    // Neither flag is set when the request ended without an action; the previous verdict then
    // stands and no action runs.
    if (!succeeded) {
        co_return;
    }
    providerInfo.providerResponse = Parse<NS_BackEnd::ProviderResponse>(response, "provider check");
    // The status is tested before the code, so an answer whose status contains "success" is valid
    // even if "e118" appears elsewhere in its text.
    if (Contains(Platform::ToLowerAscii(providerInfo.providerResponse.status), "success")) {
        Platform::Log::Info("OnSuccess - Provider is valid (success): {0}",
                            providerInfo.providerResponse.status);
        isProviderValid = true;
        Run(onSuccess);
    } else if (notRegistered) {
        Platform::Log::Info("OnSuccess - Provider is not valid (e118): {0}, provider id sent: {1}", response,
                            id);
        isProviderValid = false;
        Run(onError);
    } else {
        Platform::Log::Info("OnSuccess - Server error: {0}, provider id sent: {1}", response, id);
        isProviderValid = true;
        Run(onSuccess);
    }
}

Platform::Routine BackController::LoginOrRegisterToBack(Action onSuccess, Action onError) {
    // The login body is the games-service identity, so that sign-in has to be decided first.
    co_await CheckSocialLogin();
    if (!SocialLoggedIn()) {
        Platform::Log::Info("Social login error, entering the game");
        Run(onError);
        co_return;
    }
    Platform::Log::Info("Logging in to back, trying to register as well");
    // The store cannot be null here: SocialLoggedIn has just tested it, with no wait in between.
    loginInfo.loginPost = Store()->GetSocialLoginInfo();
    Platform::Log::RegisterSecret(loginInfo.loginPost.providerId);
    bool succeeded = false;
    bool failed = false;
    co_await MakeRequest(
        Url(LoginURL), &loginInfo.loginPost, RequestMethods::post, loginInfo, true,
        [&failed] { failed = true; }, [&succeeded] { succeeded = true; });
    if (failed) {
        Platform::Log::Info("Can't login to back");
        MarkBackendLogin(false);
        Run(onError);
        co_return;
    }
    if (!succeeded) {
        co_return;
    }
    loginInfo.loginResponse = Parse<NS_BackEnd::LoginResponseInfo>(loginInfo.responseJson, "login");
    TakeTokens(loginInfo.loginResponse.access_token, loginInfo.loginResponse.refresh_token);
    MarkBackendLogin(true);
    // Passes false because the logged-in event is raised just below, and the profile request
    // should not raise it a second time.
    StartRoutine(GetUserInfo(false));
    if (StoreAuthentication::IsSignedIn()) {
        NetworkEvents::RaiseOnUserLoggedInBack();
    }
    Platform::Log::Info("Logged in to back");
    Platform::Log::Info("Login response: {0}", loginInfo.responseJson);
    Run(onSuccess);
}

bool BackController::CheckIfAuthenticated(std::string_view response) {
    if (Contains(Platform::ToLowerAscii(response), "e100") || Contains(response, "unauthenticated")) {
        return false;
    }
    return !Contains(response, "error");
}

// Writes the pair twice: the `jwt` members are the working copy, and the `issued` members are what
// GetUserInfo restores it from after a profile succeeds.
void BackController::TakeTokens(const std::string& access, const std::string& refresh) {
    Platform::Log::RegisterSecret(access);
    Platform::Log::RegisterSecret(refresh);
    jwtAccess = access;
    jwtRefresh = refresh;
    issuedAccess = access;
    issuedRefresh = refresh;
    // The next refresh spends the newest refresh token: the backend rotates them, so the one read
    // from the save file at start is no good once it has been used.
    if (!refresh.empty()) {
        // Skipped for an empty token, so the post keeps the last refresh token it had instead of
        // losing it.
        backTokenInfo.tokenPost.refreshToken = refresh;
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
