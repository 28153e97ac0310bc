/*
 * Fills the star hunt prize panel when it opens and hands over to the event screen when it closes.
 * Both paths update the currency info first and then write the balance through `ShowBalance`,
 * which reads the profile held by the backend controller. `gemPrize` has to be set before the
 * panel is switched on, because only `OnEnable` writes it to the text.
 */
#include "meta/ClaimPrizeStarHunt.h"

#include "backend/BackController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/GraphicController.h"
#include "core/UI_AudioController.h"
#include "meta/StarHuntCanvas.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::UI_AudioController;

void ClaimPrizeStarHunt::Awake() {
    // A `sideGemText` that is already set is kept; the lookup is only a fallback.
    if (!gemGroup.empty() && gemGroup.front() != nullptr && sideGemText == nullptr) {
        sideGemText = gemGroup.front()->gameObject().GetComponentInChildren<Platform::Text>(true);
    }
}

void ClaimPrizeStarHunt::OnEnable() {
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::claimAchievement);
    NS_Singleton::SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack();
    if (gemText != nullptr) {
        gemText->SetText(std::to_string(gemPrize));
    }
    ShowBalance();
    NS_Singleton::GraphicController::ForceUpdateTextMesh(gemText);
}

void ClaimPrizeStarHunt::UpdateInfo() {}

void ClaimPrizeStarHunt::OnClickCloseButton() {
    NS_Singleton::SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack();
    ShowBalance();
    if (starHuntCanvas != nullptr) {
        starHuntCanvas->OpenStartingSoonPanel();
    }
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::close);
    gameObject().SetActive(false);
}

void ClaimPrizeStarHunt::ShowBalance() {
    const auto* back = NS_Singleton::BackController::controller;
    // Without a backend controller the text keeps what it showed.
    if (sideGemText != nullptr && back != nullptr) {
        sideGemText->SetText(std::to_string(back->loginInfo.loginResponse.user.honorPoints));
    }
}

} // namespace QuorvexAstronaut::NS_Core
