/*
 * Sets up the event screen each time it is enabled, from the hunt's finished flag and the prize in
 * the profile. Opening it can also send a request: with a prize waiting, `OpenRewardPanel` starts
 * the claim through `StarHuntController`. Nothing here waits for an answer, so the texts show the
 * profile as it stands at opening.
 */
#include "meta/StarHuntCanvas.h"

#include "backend/BackController.h"
#include "core/CanvasController.h"
#include "core/GraphicController.h"
#include "meta/ClaimPrizeStarHunt.h"
#include "meta/StarHuntController.h"
#include "platform/math/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::BackController;
using NS_Singleton::GraphicController;
using NS_Singleton::StarHuntController;

namespace {

const NS_BackEnd::User& Profile() {
    static const NS_BackEnd::User kNobody;
    const BackController* back = BackController::controller;
    return back != nullptr ? back->loginInfo.loginResponse.user : kNobody;
}

bool Finished() {
    return StarHuntController::controller != nullptr && StarHuntController::controller->isStarHuntFinished;
}

void Show(Platform::GameObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

} // namespace

void StarHuntCanvas::OnEnable() {
    // This and the next call test opposite prize conditions on a finished hunt, so at most one
    // acts; while the hunt is unfinished both return without touching a panel.
    OpenStartingSoonPanel();
    OpenRewardPanel();
    UpdateLeftPanelInfo();
    ConfigureTimeLapsePanel();
}

void StarHuntCanvas::OpenStartingSoonPanel() {
    // With the hunt finished, a prize of 0 (claimed) or below (none) goes on to the coming-soon
    // panel; a prize of 50 returns here and is handled by `OpenRewardPanel`.
    if (!Finished() || Profile().gemPrize > 0) {
        return;
    }
    Show(starHuntRewardPanel, false);
    Show(comingSoonPanel, true);
    GraphicController::ConfigCanvasGroup(playersPanel, 0, false);
}

void StarHuntCanvas::OpenRewardPanel() {
    // Read once, before the claim is sent, so the panel gets the same amount that passed the
    // check.
    const int prize = Profile().gemPrize;
    if (!Finished() || prize <= 0) {
        return;
    }
    GraphicController::ConfigCanvasGroup(playersPanel, 1, true);
    if (starHuntRewardPanelScript != nullptr) {
        starHuntRewardPanelScript->GemPrize(prize);
    }
    // Sent every time the screen opens while the profile still shows the prize: a claim that
    // failed is made again here.
    if (StarHuntController* hunt = StarHuntController::controller) {
        hunt->StarHuntClaimRewardBack();
    }
    Show(starHuntRewardPanel, true);
}

void StarHuntCanvas::UpdateLeftPanelInfo() {
    const NS_BackEnd::User& user = Profile();
    if (usernameText != nullptr) {
        usernameText->SetText(user.username);
    }
    if (currentScoreText != nullptr) {
        currentScoreText->SetText(std::to_string(user.currentStarHuntScore));
    }
    if (positionText != nullptr) {
        positionText->SetText(Platform::Format("POS. {0}#", user.starHuntRank));
    }
}

void StarHuntCanvas::ConfigureTimeLapsePanel() {
    // True only for a finished hunt with a prize above 0, so the countdown panel also stays on
    // after a hunt that left no prize.
    const bool reward =
        StarHuntController::controller != nullptr && StarHuntController::controller->StarHuntHasReward();
    Show(timeLapseInfoPanel, !reward);
}

void StarHuntBackButton::OnClickStarHuntBackButton() {
    if (CanvasObjects* canvases = NS_Singleton::CanvasController::Objects()) {
        Show(canvases->homeCanvas, true);
        Show(canvases->starHuntCanvas, false);
    }
}

} // namespace QuorvexAstronaut::NS_Core
