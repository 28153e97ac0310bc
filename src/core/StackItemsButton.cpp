/*
 * Mirrors the game controller's flag onto two objects, the item buttons and the check mark. A
 * click flips the flag first, so both the display and the save come after the change.
 */
#include "core/StackItemsButton.h"

#include "backend/SaveDataController.h"
#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GameController;
using NS_Singleton::SaveDataController;
using NS_Singleton::UI_AudioController;

void StackItemsButton::OnEnable() {
    const GameController* game = GameController::controller;
    // Without a game controller the stack is shown, while a click then does nothing at all.
    Show(game == nullptr || game->stackItems);
}

void StackItemsButton::OnClick() {
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    game->stackItems = !game->stackItems;
    Show(game->stackItems);
    SaveDataController::Save();
}

void StackItemsButton::Show(bool on) {
    Platform::SetActive(stackButtons, on);
    Platform::SetActive(squareImageGob, on);
}

} // namespace QuorvexAstronaut::NS_Core
