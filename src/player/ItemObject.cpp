#include "player/ItemObject.h"

#include "core/GameController.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Items {

void ItemObject::Update() {
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const auto* game = NS_Core::NS_Singleton::GameController::controller;
    const Platform::Camera* cam = Platform::Camera::main();
    if (game == nullptr || cam == nullptr) {
        return;
    }
    if (transform().position().x <= cam->transform().position().x - game->screenWidth - kBehindMargin) {
        gameObject().SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_Items
