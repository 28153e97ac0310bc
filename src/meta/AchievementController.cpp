/*
 * Counts the player's progress in achievementInfo and exchanges that list with the backend. It
 * starts from the built-in catalogue unless a list is already there, gameplay raises counts
 * through CheckAchievements, and the first login event fetches the backend's list and merges the
 * offline counts into it. A repeated login sends the counts instead. The requests are coroutines
 * sharing one error counter and one holder for bodies and answers; a failed one asks for a new
 * token, and gives up once the counter has passed 2.
 */
#include "meta/AchievementController.h"

#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "backend/RequestMethods.h"
#include "backend/SaveDataController.h"
#include "core/GameController.h"
#include "core/NetworkEvents.h"
#include "core/UIEvents.h"
#include "meta/AchievementNames.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/services/GamesService.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_BackEnd::AchievementPostInfo;
using NS_BackEnd::JsonHelper;
using NS_Events::NetworkEvents;
using NS_Events::UIEvents;

namespace {

/// One line of the offline catalogue: the first level's target and the number of levels. The
/// backend's list replaces it at the first login; until then the ids match the backend's, so a
/// store made with them reaches the right achievements.
struct CatalogueLine {
    const char* title;
    const char* description;
    int firstTarget;
    int firstReward;
    int maxLevels;
    bool isHidden;
    const char* serviceName;
};

// The position is the key: line i becomes list entry i with id i + 1, and callers reach it by the
// matching AchievementNames value. Inserting or moving a line shifts the ids and indexes of
// others.
constexpr CatalogueLine kCatalogue[] = {
    {"So it begins", "Destroy hazards", 50, 5, 5, false, "so_it_begins"},
    {"Space miner", "Destroy meteors", 40, 5, 5, false, "space_miner"},
    {"Rock 'n' roll", "Destroy spiral meteors", 15, 10, 5, false, "rock_n_roll"},
    {"Space ops", "Destroy flying saucers", 10, 10, 5, false, "space_ops"},
    {"Anti-air", "Destroy rotating cannons", 10, 10, 5, false, "anti_air"},
    {"Gravel grind", "Destroy meteor fragments", 60, 5, 5, false, "gravel_grind"},
    {"Mah laser", "Hit hazards with the laser", 30, 5, 5, false, "mah_laser"},
    {"Supremacy", "Destroy hazards during a fire barrage", 25, 10, 5, false, "supremacy"},
    {"Rocket fuel", "Launch rockets", 5, 10, 5, false, "rocket_fuel"},
    {"No match", "Let the shield take a hit", 10, 10, 5, false, "no_match"},
    {"Right round", "Get caught by a black hole", 3, 10, 5, true, "right_round"},
    {"Mayday", "Crash into rocks", 10, 5, 5, true, "mayday"},
    {"Ana vis", "Get knocked out in the first 10 meters", 3, 5, 3, true, "ana_vis"},
    {"K.O.", "Get knocked out", 25, 5, 5, false, "ko"},
    {"Assemble", "Unlock skins", 1, 10, 6, false, "assemble"},
    {"Journeyman", "Fly far in one run", 1000, 10, 5, false, "journeyman"},
    {"Jumpernaut", "Start runs", 20, 5, 5, false, "jumpernaut"},
};
// Compares the count only: Jumpernaut has the value 16, so 17 lines are needed. Two swapped lines
// would still compile.
static_assert(std::size(kCatalogue) == Jumpernaut + 1, "one catalogue line per achievement name");

} // namespace

std::vector<AchievementInfo> AchievementController::DefaultCatalogue() {
    std::vector<AchievementInfo> list;
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        const CatalogueLine& line = kCatalogue[i];
        AchievementInfo a;
        // Ids start at 1 and codes at 0: the first line gets id 1, code 0 and level id 101, the
        // last one id 17, code 16 and level id 1701.
        a.id = static_cast<int>(i) + 1;
        a.achievementCode = static_cast<int>(i);
        a.title = line.title;
        a.description = line.description;
        a.reward = line.firstReward;
        // The backend numbers levels after their achievement: id * 100 + level.
        a.currentLevelId = a.id * 100 + 1;
        a.currentLevel = 1;
        a.maxLevels = line.maxLevels;
        a.maxCount = line.firstTarget;
        a.isHidden = line.isHidden;
        a.googlePlayString = std::string("astronaut_") + line.serviceName;
        a.gameCenterString = std::string("astronaut.") + line.serviceName;
        // Up to here maxCount holds the first level's target. The copy moves it to currentMaxCount
        // and works out the last level's: 50 with 5 levels becomes 50 and 50 / 1 * 5 = 250.
        // Without this step currentMaxCount would stay 0 and IsLevelDone would be true from the
        // start.
        list.push_back(a.DeepCopyFromBack());
    }
    return list;
}

void AchievementController::Awake() {
    Singleton<AchievementController>::Awake();
    if (achievementInfo.empty()) {
        achievementInfo = DefaultCatalogue();
    }
}

void AchievementController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&AchievementController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&AchievementController::OnLoggedInAgain>(this);
    UIEvents::OnClickStartButton.Add<&AchievementController::OnStartButtonClick>(this);
}

void AchievementController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&AchievementController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&AchievementController::OnLoggedInAgain>(this);
    UIEvents::OnClickStartButton.Remove<&AchievementController::OnStartButtonClick>(this);
}

void AchievementController::CheckAchievements(int id, bool update) {
    if (id < 0 || static_cast<std::size_t>(id) >= achievementInfo.size()) {
        return;
    }
    // The count is not capped at the target: after 50 of 50 comes 51 of 50, and the level stays
    // done because the tests for it use >=.
    ++achievementInfo[static_cast<std::size_t>(id)].currentCount;
    if (update) {
        UpdateAchievements(id);
    }
}

void AchievementController::UpdateAchievements(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= achievementInfo.size()) {
        Platform::Log::Warning("achievements: no achievement {0}", id);
    }
}

bool AchievementController::IsLevelDone(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= achievementInfo.size()) {
        return false;
    }
    const AchievementInfo& a = achievementInfo[static_cast<std::size_t>(id)];
    // Also true for a target of 0 with a count of 0. It says nothing about the claim, so a caller
    // offering one must test the level and isClaimed as well.
    return a.currentCount >= a.currentMaxCount;
}

bool AchievementController::NeedsAttention(const AchievementInfo& a) const {
    // The level test still admits the last level, 5 of 5, and leaves out a record already past it,
    // 6 of 5. A level whose reward was taken does not light the badge again.
    return a.currentCount >= a.currentMaxCount && a.maxLevels >= a.currentLevel && !a.isClaimed && !a.isDone;
}

bool AchievementController::ShouldNotifyForAchievement(int index) {
    if (index == -1) {
        // Starts from false so that a badge lit earlier goes out once nothing waits. This -1 pass
        // is the only branch of the function that can clear the flag.
        isNotificationEnabled = false;
        for (const AchievementInfo& a : achievementInfo) {
            if (NeedsAttention(a)) {
                isNotificationEnabled = true;
                break;
            }
        }
        return isNotificationEnabled;
    }
    // One achievement can only light the badge: the others may still need it lit.
    if (index >= 0 && static_cast<std::size_t>(index) < achievementInfo.size() &&
        NeedsAttention(achievementInfo[static_cast<std::size_t>(index)])) {
        isNotificationEnabled = true;
        return true;
    }
    return false;
}

void AchievementController::UpdateJourneymanAchievement() {
    const GameController* game = GameController::controller;
    if (game == nullptr || achievementInfo.size() <= static_cast<std::size_t>(Journeyman)) {
        return;
    }
    AchievementInfo& journeyman = achievementInfo[Journeyman];
    // The best distance stands in for a count, but the count is set to the target: with a target
    // of 1000 and a best of 2500 it becomes 1000. Should the target then grow to 2000, the next
    // call raises the count to 2000 from the same best distance.
    if (game->metersPassedHighscore >= static_cast<float>(journeyman.currentMaxCount)) {
        journeyman.currentCount = journeyman.currentMaxCount;
    }
}

void AchievementController::UnlockGoogleAchievement(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= achievementInfo.size()) {
        return;
    }
    Platform::GamesService::ReportProgress(achievementInfo[static_cast<std::size_t>(id)].googlePlayString,
                                           100);
}

// Expects maxCount to hold the current level's target, as in a fresh backend record, because
// DeepCopyFromBack reads it as that and then overwrites it with the last level's. At level 1 of 5
// a maxCount of 50 gives 50 and 250; a record already converted would have its 250 read as the
// current target.
void AchievementController::ConfigureAchievementsSetting(int index) {
    for (std::size_t i = 0; i < achievementInfo.size(); ++i) {
        if (index == -1 || static_cast<std::size_t>(index) == i) {
            achievementInfo[i] = achievementInfo[i].DeepCopyFromBack();
        }
    }
}

void AchievementController::GetAllUserAchievementsFromBack() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("achievements: no backend client; the list stays as it is");
        return;
    }
    StartRoutine(FetchAll());
}

Platform::Routine AchievementController::FetchAll() {
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(GetUserAchievementsUrl), "GET");
    bool succeeded = false;
    // The lambda may refer to the local because the coroutine's frame lives on while it is
    // suspended here. No error callback is passed: a flag still false after the wait means
    // failure.
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        OnSuccessGetUserAchievements(request->text());
        co_return;
    }
    const std::string text = request->error() + " " + request->text();
    // Failures one to three raise the counter to 1, 2 and 3 and each ask for a new token; the
    // fourth finds 3 > 2, resets the counter and stops. FetchOne and SendStore use the same
    // counter, so their failures spend the same allowance and a success in one of them renews it.
    if (achievementBackErrorCounter > 2) {
        achievementBackErrorCounter = 0;
        Platform::Log::Info("get all user achievements error: " + text);
        co_return;
    }
    ++achievementBackErrorCounter;
    Platform::Log::Info("get all user achievements error: (counter: " +
                        std::to_string(achievementBackErrorCounter) + "), " + text);
    // Looked up again when the recovery ends: this component may be gone by then.
    const Action again = [] {
        if (AchievementController* self = controller) {
            self->GetAllUserAchievementsFromBack();
        }
    };
    if (BackController* back = BackController::controller) {
        // The same callback is given for both outcomes of the refresh, so the fetch is repeated
        // either way.
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

void AchievementController::OnSuccessGetUserAchievements(std::string_view text) {
    backAchievementsInfo.achievementsResponse.clear();
    achievementBackErrorCounter = 0;
    backAchievementsInfo.achievementsResponse =
        JsonHelper::FromJson<AchievementInfo>(JsonHelper::FixJson(text));
    // An empty result keeps the current list, so the catalogue or saved records survive an answer
    // without achievements.
    if (backAchievementsInfo.achievementsResponse.empty()) {
        return;
    }
    // Clearing the vector destroys its records: pointers taken earlier, such as those from
    // AchievementItem::Info, are invalid from here and must be looked up again.
    achievementInfo.clear();
    for (const AchievementInfo& received : backAchievementsInfo.achievementsResponse) {
        achievementInfo.push_back(received.DeepCopyFromBack());
    }
    // Counts made offline are never lost to a lower count on the backend.
    bool raised = false;
    // Matched by position, so both lists must be in AchievementNames order. A saved 12 against a
    // received 9 gives 12, while a received 20 stays 20; level and target are the backend's in
    // either case. The shorter list ends the merge.
    for (std::size_t i = 0; i < offlineModeAchievementsWithProgress.size() && i < achievementInfo.size();
         ++i) {
        if (achievementInfo[i].currentCount < offlineModeAchievementsWithProgress[i].currentCount) {
            achievementInfo[i].currentCount = offlineModeAchievementsWithProgress[i].currentCount;
            raised = true;
        }
    }
    if (raised) {
        Platform::Log::Info("Storing all achievements from offline mode.");
        StoreAllAchievements({});
    }
    Platform::Log::Info("get all user achievements success: " + std::string(text));
}

void AchievementController::GetOneUserAchievementFromBack(int arrayIndex, Action onSuccess, Action onError) {
    if (BackController::controller == nullptr || arrayIndex < 0 ||
        static_cast<std::size_t>(arrayIndex) >= achievementInfo.size()) {
        Platform::Log::Warning("achievements: achievement {0} cannot be fetched", arrayIndex);
        return;
    }
    StartRoutine(FetchOne(arrayIndex, std::move(onSuccess), std::move(onError)));
}

Platform::Routine AchievementController::FetchOne(int arrayIndex, Action onSuccess, Action onError) {
    // The backend is asked by id, not by position: in the built-in list index 0 has id 1, so its
    // path ends in /1.
    const std::string url = BackController::Url(GetUserAchievementsUrl) + "/" +
                            std::to_string(achievementInfo[static_cast<std::size_t>(arrayIndex)].id);
    auto request = std::make_shared<Platform::WebRequest>(url, "GET");
    bool succeeded = false;
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        achievementBackErrorCounter = 0;
        std::string error;
        const std::optional<AchievementInfo> received =
            Platform::FromJsonText<AchievementInfo>(request->text(), &error);
        // The list may have been replaced during the wait, so the index is tested again before it
        // is used.
        if (!received || static_cast<std::size_t>(arrayIndex) >= achievementInfo.size()) {
            Platform::Log::Warning("achievements: unreadable achievement, the old one is kept: " + error);
            co_return;
        }
        Platform::Log::Info("Get one achievement info: " + received->ToString());
        // Replaced and saved before onSuccess runs, so the callback already finds the new level
        // and target.
        achievementInfo[static_cast<std::size_t>(arrayIndex)] = received->DeepCopyFromBack();
        SaveDataController::Save();
        Platform::Log::Info("get user achievement success: " + request->text());
        if (onSuccess) {
            onSuccess();
        }
        co_return;
    }
    const std::string text = request->error() + " " + request->text();
    if (achievementBackErrorCounter > 2) {
        if (onError) {
            onError();
        }
        achievementBackErrorCounter = 0;
        Platform::Log::Info("get user achievement error: " + text);
        co_return;
    }
    ++achievementBackErrorCounter;
    Platform::Log::Info("get user achievement error: (counter: " +
                        std::to_string(achievementBackErrorCounter) + "), " + text);
    const Action again = [arrayIndex] {
        if (AchievementController* self = controller) {
            self->GetOneUserAchievementFromBack(arrayIndex, {}, {});
        }
    };
    if (BackController* back = BackController::controller) {
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

void AchievementController::StoreAllAchievements(Action onSuccess) {
    std::vector<AchievementPostInfo>& sent = backAchievementsInfo.storeStoreAchievementPost.achievements;
    // The holder's body is reused by each store; without the clear, entries of the previous one
    // would be sent again.
    sent.clear();
    for (const AchievementInfo& a : achievementInfo) {
        Platform::Log::Info(a.ToString());
        sent.push_back({a.id, a.currentLevelId, a.previousLevelId, a.currentCount});
    }
    // The error callback starts the whole store over instead of resending the body: another store
    // may have refilled it meanwhile, and counts made since then go along.
    SendStoreAchievementsRequest(onSuccess, [onSuccess] {
        if (AchievementController* self = controller) {
            self->StoreAllAchievements(onSuccess);
        }
    });
}

void AchievementController::StoreAchievement(int arrayIndex, Action onSuccess) {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) >= achievementInfo.size()) {
        Platform::Log::Warning("achievements: no achievement {0} to store", arrayIndex);
        return;
    }
    const AchievementInfo& a = achievementInfo[static_cast<std::size_t>(arrayIndex)];
    std::vector<AchievementPostInfo>& sent = backAchievementsInfo.storeStoreAchievementPost.achievements;
    sent.clear();
    sent.push_back({a.id, a.currentLevelId, a.previousLevelId, a.currentCount});
    SendStoreAchievementsRequest(onSuccess, [arrayIndex, onSuccess] {
        if (AchievementController* self = controller) {
            self->StoreAchievement(arrayIndex, onSuccess);
        }
    });
}

void AchievementController::SendStoreAchievementsRequest(Action onSuccess, Action onError) {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("achievements: no backend client; the counts go with a later store");
        return;
    }
    StartRoutine(SendStore(std::move(onSuccess), std::move(onError)));
}

Platform::Routine AchievementController::SendStore(Action onSuccess, Action onError) {
    BackController* back = BackController::controller;
    bool succeeded = false;
    // The answer lands in the same holder's responseJson. MakeRequest takes the error callback
    // before the success one, the reverse of GetRequest.
    co_await back->MakeRequest(
        BackController::Url(StoreAchievementUrl), &backAchievementsInfo.storeStoreAchievementPost,
        NS_BackEnd::RequestMethods::post, backAchievementsInfo, true, {}, [&succeeded] { succeeded = true; });
    if (succeeded) {
        achievementBackErrorCounter = 0;
        backAchievementsInfo.storeAchievementResponse = backAchievementsInfo.responseJson;
        Platform::Log::Info("store user achievement success: " + backAchievementsInfo.responseJson);
        co_return;
    }
    if (achievementBackErrorCounter > 2) {
        achievementBackErrorCounter = 0;
        Platform::Log::Info("store user achievement error: " + backAchievementsInfo.responseJson);
        co_return;
    }
    ++achievementBackErrorCounter;
    if (BackController* again = BackController::controller) {
        // A recovered token runs only `onSuccess`: the counts then go with the next store.
        StartRoutine(again->RefreshJwt(false, std::move(onSuccess), std::move(onError)));
    }
}

void AchievementController::OnUserLoggedInBack() {
    // The counter is not set back here, so a later login event does not fetch the list again over
    // counts made since the first.
    if (loginLoadCounter == 0) {
        loginLoadCounter = 1;
        GetAllUserAchievementsFromBack();
    }
}

void AchievementController::OnLoggedInAgain() {
    StoreAllAchievements({});
}

void AchievementController::OnStartButtonClick() {
    CheckAchievements(Jumpernaut, true);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
