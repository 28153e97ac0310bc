/*
 * Runs the start of the app as two routines side by side: the splash, and a login that CheckForJwt
 * begins and steers by the saved access token. The login routines await the backend client, then
 * read shared state (its loginInfo and tokens, and the StoreAuthentication flags) to choose the
 * next step. Failed logins come to ShowOfflineMode, whose buttons retry or go on without the
 * backend, while a first login passes through the username screens. The ways into the game meet in
 * EnterTheGame, which hides the panels and leaves the rest to EnterWhenReady.
 */
#include "backend/LoadingScreen.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/SaveDataController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/FXAudioController.h"
#include "core/MusicController.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/NetworkReachability.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {

using NS_BackEnd::RequestMethods;
using NS_Singleton::AchievementController;
using NS_Singleton::BackController;
using NS_Singleton::FXAudioController;
using NS_Singleton::InternetController;
using NS_Singleton::MusicController;
using NS_Singleton::SaveDataController;
using NS_Singleton::SaveDataControllerBackEnd;
using NS_Singleton::StoreAuthentication;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kButtonVibration = 100;

void SetAlpha(Platform::Image* image, float alpha) {
    if (image != nullptr) {
        // The splash fades aim slightly past the range, so the clamp is needed: 1.002 is stored as
        // 1 and -0.002 as 0.
        image->color.a = Platform::Mathf::Clamp01(alpha);
    }
}

void SetActive(Platform::Component* component, bool active) {
    Platform::SetActive(component != nullptr ? &component->gameObject() : nullptr, active);
}

void ClickFeedback() {
    VibrationController::Vibrate(kButtonVibration);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
}

void BackFeedback() {
    VibrationController::Vibrate(kButtonVibration);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::backButton);
}

// Looked up anew on each call, so the answer is current after an await. A missing
// StoreAuthentication counts as not logged in.
bool SocialLoggedIn() {
    const StoreAuthentication* store = StoreAuthentication::controller;
    return store != nullptr && store->isSocialLoggedIn;
}

bool LoggedInBackend() {
    const StoreAuthentication* store = StoreAuthentication::controller;
    return store != nullptr && store->isLoggedInBackend;
}

bool NetworkReachable() {
    // The controller is preferred because its check also updates the shared connection flag and
    // may raise the offline event; the plain platform query does neither.
    if (InternetController* internet = InternetController::controller) {
        return internet->HasInternetConnection();
    }
    return Platform::NetworkReachability::IsReachable();
}

} // namespace

void LoadingScreen::Start() {
    StartLoader();
}

void LoadingScreen::StartLoader() {
    // With a save controller the token check is not called from here: this screen is registered
    // first, so LoadJwtConfig can already reach it. A screen registered earlier is kept. Without a
    // save controller, the check runs directly on whatever tokens the backend client holds.
    if (SaveDataController* save = SaveDataController::controller) {
        if (save->loadingScreen == nullptr) {
            save->loadingScreen = this;
        }
        save->LoadJwtConfig();
    } else {
        CheckForJwt();
    }
    StartRoutine(StartSplashScreen());
}

Platform::Routine LoadingScreen::Fade(Platform::Image* image, float from, float to, float seconds) {
    float elapsed = 0;
    // A duration of zero or less skips the loop, which also avoids dividing by zero. Fading 0 to 1
    // over 0.6 s with frames of 0.25 s sets about 0, 0.42 and 0.83; the line after the loop then
    // sets the exact end value, which the steps themselves need not hit.
    while (elapsed < seconds) {
        SetAlpha(image, Platform::Mathf::Lerp(from, to, elapsed / seconds));
        co_await Platform::NextFrame{};
        elapsed += Platform::Time::deltaTime();
    }
    SetAlpha(image, to);
}

Platform::Routine LoadingScreen::StartSplashScreen() {
    FXAudioController::Play(&FXAudioController::FxPool::logo);
    SetActive(splashBg, true);
    SetAlpha(splashBg, 1);
    // With the default times the whole sequence takes 0.6 + 1.2 + 0.5 + 0.2 + 0.6 = 3.1 seconds
    // plus frame rounding, which is within kEnterWait.
    co_await Fade(splashLogo, 0, 1.002f, logoFadeInTime);
    co_await Platform::Seconds{holdLogoTime};
    co_await Fade(splashLogo, 1, -0.002f, logoFadeOutTime);
    co_await Platform::Seconds{holdBgAfterLogoFadeOutTime};
    // Music and back story start while the backdrop is still opaque, so they are under way when
    // the last fade uncovers what lies behind it.
    if (MusicController* music = MusicController::Controller()) {
        music->PlayMainMenuMusic();
    }
    if (SaveDataController* save = SaveDataController::controller) {
        save->PlayBackStory();
    }
    co_await Fade(splashBg, 1, -0.002f, bgFadeOutTime);
    // EnterWhenReady watches this object's active state to learn that the splash is over.
    SetActive(splashBg, false);
}

void LoadingScreen::CheckForJwt() {
    const BackController* back = BackController::controller;
    if (back != nullptr && !back->jwtAccess.empty()) {
        Platform::Log::Info("Jwt is there, trying to login to backend");
        StartRoutine(CheckLoginBackend());
    } else {
        Platform::Log::Info("No jwt trying to register and login");
        StartRoutine(TryRegisterAndLogin());
    }
}

Platform::Routine LoadingScreen::CheckLoginBackend() {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        SocialLoginFailedConfig();
        co_return;
    }
    // The client reports the outcome through StoreAuthentication's flag, not through a return
    // value, so the flag is read right after the await.
    co_await back->CheckSocialLogin();
    if (!SocialLoggedIn()) {
        SocialLoginFailedConfig();
        co_return;
    }
    if (!back->isProviderValid) {
        bool notRegistered = false;
        co_await back->CheckProviderIdValidity({}, [&notRegistered] { notRegistered = true; });
        if (notRegistered) {
            // Emptying the tokens is what makes the following CheckForJwt take the registration
            // branch; with the access token still set it would start this same routine again.
            ClearSavedData();
            CheckForJwt();
            co_return;
        }
    }
    co_await back->GetUserInfo(true);
    if (BackController::CheckIfAuthenticated(back->loginInfo.responseJson)) {
        if (StoreAuthentication* store = StoreAuthentication::controller) {
            store->isLoggedInBackend = true;
        }
        EnterTheGame();
        co_return;
    }
    Platform::Log::Info("Can't get user info, trying to take refresh code.");
    // Reached only when the profile answer did not count as authenticated. Either outcome moves
    // the screen on: a renewed token enters the game, a failed renewal shows the offline choice.
    co_await back->RefreshJwt(
        true, [this] { EnterTheGame(); }, [this] { ShowOfflineMode(); });
}

void LoadingScreen::SocialLoginFailedConfig() {
    Platform::Log::Info("Social login error, entering the game");
    ShowOfflineMode();
}

Platform::Routine LoadingScreen::TryRegisterAndLogin() {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        ShowOfflineMode();
        co_return;
    }
    co_await back->CheckSocialLogin();
    if (!SocialLoggedIn()) {
        ShowOfflineMode();
        co_return;
    }
    co_await back->LoginOrRegisterToBack({}, {});
    int counter = 0;
    while (gameObject().activeInHierarchy() && !LoggedInBackend()) {
        Platform::Log::Info("Logging in");
        // The first attempt was made before the loop, so a retryCount of 3 gives up to five in
        // all: the loop tries with counter 0, 1, 2 and 3 and leaves at 4. Each pass adds 1.5
        // seconds of waiting to the time of its request.
        if (counter > retryCount) {
            break;
        }
        Platform::Log::Info("counter:{0}", counter);
        co_await Platform::Seconds{1};
        if (StoreAuthentication* store = StoreAuthentication::controller) {
            // Cleared before the new attempt, so an error left by the previous one is not carried
            // into it.
            store->loginErrorBackend = false;
        }
        co_await back->LoginOrRegisterToBack({}, {});
        ++counter;
        co_await Platform::Seconds{0.5f};
    }
    if (LoggedInBackend() && back->loginInfo.loginResponse.firstTimeLogin) {
        CheckFirstTimeLogin();
    } else if (LoggedInBackend()) {
        EnterTheGame();
    } else {
        ShowOfflineMode();
    }
}

void LoadingScreen::CheckFirstTimeLogin() {
    if (AchievementController* achievements = AchievementController::controller) {
        // The backend's list replaces whatever this device had: a new account starts from it.
        achievements->achievementInfo.clear();
        achievements->offlineModeAchievementsWithProgress.clear();
        achievements->GetAllUserAchievementsFromBack();
    }
    Platform::SetActive(offlineModeButtons, false);
    Platform::SetActive(loading, false);
    ChangeUsernameGui& gui = changeUsernameGui;
    Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, false);
    Platform::SetActive(gui.changeUsernameScreenGob, true);
    Platform::SetActive(gui.enterUsernameFrameGob, true);
    const BackController* back = BackController::controller;
    gui.initialUsername = back != nullptr ? back->loginInfo.loginResponse.user.username : "";
    if (gui.inputField != nullptr) {
        // Prefilling the field this way raises no change event, so the validation is called by
        // hand to set the message and the continue button for the initial name.
        gui.inputField->SetTextWithoutNotify(gui.initialUsername);
        OnFieldValueChanged();
    }
    Select(gui.inputField);
}

void LoadingScreen::OnFieldValueChanged() {
    IsUserNameValidated();
}

bool LoadingScreen::IsUserNameValidated() {
    ChangeUsernameGui& gui = changeUsernameGui;
    if (gui.inputField == nullptr) {
        return false;
    }
    std::string name = gui.inputField->text();
    if (!name.empty() && name.back() == ' ') {
        // One space only: the field shows the name without it, and a second one stays.
        name.pop_back();
        // Written back without a change event, so correcting the field does not lead into this
        // method again.
        gui.inputField->SetTextWithoutNotify(name);
    }
    // Counted after the space is removed and in code points, not bytes: "ab " becomes "ab" with
    // length 2, which is below the default minimum of 3.
    const int length = Platform::InputField::CodePointCount(name);
    // Tested before the lengths, because an empty name would otherwise get the message about being
    // too short.
    if (name.empty()) {
        ShowUsernameMessage(kNotValid);
        return false;
    }
    if (length > gui.usernameMaxLength) {
        ShowUsernameMessage("Username is longer than " + std::to_string(gui.usernameMaxLength) +
                            " characters.");
        return false;
    }
    if (length < gui.usernameMinCharacterLength) {
        ShowUsernameMessage("Username can't be less than " + std::to_string(gui.usernameMinCharacterLength) +
                            " characters.");
        return false;
    }
    if (gui.responseText != nullptr) {
        gui.responseText->SetText("");
    }
    SetActive(gui.responseText, false);
    if (gui.continueButton != nullptr) {
        gui.continueButton->SetInteractable(true);
    }
    return true;
}

void LoadingScreen::ShowUsernameMessage(const std::string& message) {
    ChangeUsernameGui& gui = changeUsernameGui;
    if (gui.responseText != nullptr) {
        gui.responseText->SetText(message);
    }
    SetActive(gui.responseText, true);
    if (gui.continueButton != nullptr) {
        gui.continueButton->SetInteractable(false);
    }
}

void LoadingScreen::OnClickContinueChangeUsernameButton() {
    ClickFeedback();
    SetActive(changeUsernameGui.responseText, false);
    Platform::SetActive(loading, true);
    const std::string name =
        changeUsernameGui.inputField != nullptr ? changeUsernameGui.inputField->text() : "";
    StartRoutine(CheckUsernameAvailability(name));
}

// The name is taken by value because the routine can outlive the caller's string once it suspends.
Platform::Routine LoadingScreen::CheckUsernameAvailability(std::string name) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    // A reference into the backend client's own record: the request body, the raw answer and the
    // parsed answer all live there, and the code after the await relies on the success action
    // having filled in the last.
    NS_BackEnd::BackCheckUsernameInfo& info = back->checkUsernameInfo;
    info.checkUsernamePost.username = name;
    co_await back->MakeRequest(
        BackController::Url(BackController::IsUsernameAvailableURL), &info.checkUsernamePost,
        RequestMethods::post, info, true, {}, [&info] {
            if (auto parsed = Platform::FromJsonText<NS_BackEnd::CheckUsernameResponse>(info.responseJson)) {
                info.checkUsernameResponse = *parsed;
            }
        });
    Platform::SetActive(loading, false);
    if (info.checkUsernameResponse.available) {
        if (changeUsernameWarningGui.usernameText != nullptr) {
            changeUsernameWarningGui.usernameText->SetText(name);
        }
        Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, true);
        Platform::SetActive(changeUsernameGui.enterUsernameFrameGob, false);
        Select(changeUsernameWarningGui.YesButton);
    } else {
        ShowUsernameMessage(kTaken);
    }
}

// Only the availability has been asked so far, so going back just swaps the two frames. The field
// keeps the typed name for further editing.
void LoadingScreen::OnClickNoAreYouSureButton() {
    BackFeedback();
    Platform::SetActive(changeUsernameGui.enterUsernameFrameGob, true);
    Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, false);
    Select(changeUsernameGui.inputField);
}

void LoadingScreen::OnClickYesAreYouSureButton() {
    ClickFeedback();
    const std::string name =
        changeUsernameGui.inputField != nullptr ? changeUsernameGui.inputField->text() : "";
    // Case is ignored: with the initial name "Player7", typing "player7" counts as keeping it and
    // enters the game without a request.
    if (Platform::ToLowerAscii(name) == Platform::ToLowerAscii(changeUsernameGui.initialUsername)) {
        EnterTheGame();
        return;
    }
    StartRoutine(ChangeUsername(name));
}

Platform::Routine LoadingScreen::ChangeUsername(std::string name) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    NS_BackEnd::BackChangeUsernameInfo& info = back->changeUsernameInfo;
    info.changeUsernamePost.username = std::move(name);
    bool changed = false;
    bool failed = false;
    co_await back->MakeRequest(
        BackController::Url(BackController::ChangeUsernameURL), &info.changeUsernamePost,
        RequestMethods::post, info, true, [&failed] { failed = true; }, [&changed] { changed = true; });
    if (changed) {
        std::string error;
        if (auto user = Platform::FromJsonText<NS_BackEnd::User>(info.responseJson, &error)) {
            // Copied here first and moved on the next line. The order matters, since the parsed
            // user may be left empty by the move.
            info.changeUsernameResponse.user = *user;
            back->loginInfo.loginResponse.user = std::move(*user);
        } else {
            // The request itself succeeded, so the player still enters the game; loginInfo just
            // keeps the profile it had before.
            Platform::Log::Warning("username: the changed profile is not readable ({0})", error);
        }
        EnterTheGame();
        co_return;
    }
    if (failed) {
        // Back on the entry frame with the message: the dialog alone would leave nothing to press.
        Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, false);
        Platform::SetActive(changeUsernameGui.enterUsernameFrameGob, true);
        ShowUsernameMessage(kChangeFailed);
        if (changeUsernameGui.continueButton != nullptr) {
            // ShowUsernameMessage has just made the button unclickable, so this has to come after
            // it. The player can then send the same name again without editing the field.
            changeUsernameGui.continueButton->SetInteractable(true);
        }
        Select(changeUsernameGui.inputField);
    }
}

void LoadingScreen::ShowOfflineMode() {
    Platform::Log::Info("not logged in");
    Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, false);
    Platform::SetActive(changeUsernameGui.changeUsernameScreenGob, false);
    Platform::SetActive(loading, false);
    if (StoreAuthentication* store = StoreAuthentication::controller) {
        // The flag must not stay set from an earlier login: after a retry, TryRegisterAndLogin
        // would read it as success and skip its further attempts.
        store->isLoggedInBackend = false;
    }
    Platform::SetActive(offlineModeButtons, true);
    // Comes after the buttons are shown, because Select ignores a control that is not active.
    Select(retryButton);
}

void LoadingScreen::OnClickRetryToConnect() {
    ClickFeedback();
    // This test and the next one come before anything is hidden, so a press that cannot lead to a
    // login leaves the offline buttons on screen.
    if (!NetworkReachable()) {
        return;
    }
    StoreAuthentication* store = StoreAuthentication::controller;
    if (store == nullptr) {
        return;
    }
    Platform::SetActive(offlineModeButtons, false);
    Platform::SetActive(changeUsernameGui.changeUsernameScreenGob, false);
    Platform::SetActive(loading, true);
    // A successful sign-in goes back to CheckForJwt, so the choice between saved tokens and
    // registration is made again from the current state.
    store->LoginSocialAgain([this] { CheckForJwt(); }, [this] { ShowOfflineMode(); });
}

void LoadingScreen::OnClickContinueOffline() {
    BackFeedback();
    // No login is attempted here. ShowOfflineMode has already cleared the backend login flag by
    // the time its buttons can be pressed.
    EnterTheGame();
}

void LoadingScreen::EnterTheGame() {
    Platform::SetActive(changeUsernameWarningGui.usernameWarningGob, false);
    Platform::SetActive(bgImage, false);
    Platform::SetActive(changeUsernameGui.changeUsernameScreenGob, false);
    Platform::SetActive(offlineModeButtons, false);
    Platform::SetActive(loading, false);
    Platform::Log::Info("Entering the game.");
    // Only the panels are hidden so far. This object has to stay active for now, because the
    // waiting routine runs on it.
    StartRoutine(EnterWhenReady());
}

Platform::Routine LoadingScreen::EnterWhenReady() {
    // A player who is not signed in has no profile to wait for and goes straight on, even if the
    // splash is still showing.
    if (StoreAuthentication::IsSignedIn()) {
        // The profile the login started fetching, and the end of the splash, for a moment at most.
        const float start = Platform::Time::unscaledTime();
        const auto waiting = [this] {
            const BackController* back = BackController::controller;
            // An empty lastLogin is taken as the sign that the profile has not arrived. If it
            // never does, the wait ends after 5 seconds; if it is already there, only the rest of
            // the splash is waited for.
            const bool noProfile = back != nullptr && back->loginInfo.loginResponse.user.lastLogin.empty();
            const bool splash = splashBg != nullptr && splashBg->gameObject().activeInHierarchy();
            return noProfile || splash;
        };
        while (waiting() && Platform::Time::unscaledTime() - start < kEnterWait) {
            co_await Platform::NextFrame{};
        }
    }
    SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack();
    if (SaveDataController* save = SaveDataController::controller) {
        save->LoadAtStart();
    }
    // Has to remain the last step, because switching the object off also stops this routine.
    gameObject().SetActive(false);
}

void LoadingScreen::ClearSavedData() {
    if (SaveDataController* save = SaveDataController::controller) {
        save->KeepSavedDataAside();
    }
    if (BackController* back = BackController::controller) {
        back->jwtAccess.clear();
        back->jwtRefresh.clear();
    }
}

void LoadingScreen::Select(Platform::Component* selectable) {
    // The cast gives null both for an unset reference and for a component that cannot be selected,
    // and either is ignored. Inactive targets are ignored too, so callers show the frame first and
    // select afterwards.
    auto* target = dynamic_cast<Platform::Selectable*>(selectable);
    if (target != nullptr && target->gameObject().activeInHierarchy()) {
        Platform::EventSystem::Of(gameObject().scene().engine()).SetSelected(target);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig
