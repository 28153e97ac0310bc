/*
 * Turns power-up actions into item stack presses: each frame, once the run state allows it, the
 * table of actions is walked and the paired member function is called on the stack.
 */
#include "player/ItemStackInput.h"

#include "core/GameController.h"
#include "platform/input/Input.h"
#include "player/ItemFunctioning.h"

namespace QuorvexAstronaut::NS_Player {

namespace {

using NS_Core::NS_Singleton::GameController;
using Platform::Action;

struct PowerUpKey {
    Action action;
    void (ItemFunctioning::*press)();
};

// The order follows the action numbers, not `ItemType`: the laser is third here but has value 1
// there.
constexpr PowerUpKey kKeys[] = {
    {Action::PowerUp1, &ItemFunctioning::ActivateBurstFireStackButton},
    {Action::PowerUp2, &ItemFunctioning::ActivateShieldStackButton},
    {Action::PowerUp3, &ItemFunctioning::ActivateLaserStackButton},
    {Action::PowerUp4, &ItemFunctioning::ActivateMatrixStackButton},
    {Action::PowerUp5, &ItemFunctioning::ActivateRocketStackButton},
};

bool RunGoingOn() {
    const GameController* game = GameController::controller;
    return game != nullptr && game->hasStarted && !game->isGameOver && !game->isGamePaused;
}

} // namespace

void ItemStackInput::Update() {
    if (items == nullptr || !RunGoingOn()) {
        return;
    }
    // There is no early exit: two actions pressed in one frame both act, in table order.
    for (const PowerUpKey& key : kKeys) {
        if (Platform::Input::GetActionDown(key.action)) {
            (items->*key.press)();
        }
    }
}

} // namespace QuorvexAstronaut::NS_Player
