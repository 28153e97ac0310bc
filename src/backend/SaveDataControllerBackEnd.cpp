#include "backend/SaveDataControllerBackEnd.h"

#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "platform/log/Log.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

void SaveDataControllerBackEnd::UpdateCurrencyFromBack() {
    InternetController* internet = InternetController::controller;
    GameController* game = GameController::controller;
    BackController* back = BackController::controller;
    if (game == nullptr || back == nullptr || internet == nullptr || !internet->HasInternetConnection() ||
        !StoreAuthentication::IsSignedIn()) {
        return;
    }
    const NS_BackEnd::User& user = back->loginInfo.loginResponse.user;
    game->gemsSum = user.honorPoints;
    game->starsCollectedSum = user.currentStarHuntScore;
}

void SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack() {
    UpdateCurrencyFromBack();
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    Platform::Log::Info(
        "Update currency from back, gems: " + std::to_string(static_cast<int>(game->gemsSum)) +
        ", stars: " + std::to_string(game->starsCollectedSum));
    game->UpdateGemsText();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
