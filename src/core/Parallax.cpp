/*
 * Scrolls a background layer with the camera and shifts its base by a whole row of tiles once the
 * camera has outrun it. Start measures the row, and Update relies on that length.
 */
#include "core/Parallax.h"

#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <cmath>

namespace QuorvexAstronaut {

void Parallax::Start() {
    const Platform::Vector3 own = transform().position();
    posMove = {0, own.y};
    offset = startPos = own.x;
    length = 0;
    if (Platform::Transform* tiles = transform().GetChild(0)) {
        if (Platform::Transform* first = tiles->GetChild(0)) {
            if (const auto* renderer = first->gameObject().GetComponent<Platform::SpriteRenderer>();
                renderer != nullptr && renderer->sprite != nullptr) {
                // The absolute value keeps the width positive for a mirrored tile. A sprite 10
                // wide, size 1 and scale 2 gives 20; three tiles make a length of 60.
                const float width = renderer->sprite->worldSize().x * renderer->size.x * std::fabs(first->lossyScale().x);
                length = width * static_cast<float>(tiles->childCount());
            }
        }
    }
}

void Parallax::Update() {
    if (cam == nullptr) {
        return;
    }
    const float c = cam->position().x;
    posMove.x = startPos + c * parallaxEffectValue + offset;
    transform().SetPosition({posMove.x, posMove.y, 0});
    // How far the camera has moved relative to the layer. With effect 0.5, base 0 and length 60, a
    // camera at 122 gives 61, so the base becomes 60 and shows in the next frame's position.
    const float d = c * (1 - parallaxEffectValue);
    if (d > startPos + length) {
        startPos += length;
    } else if (d < startPos - length) {
        startPos -= length;
    }
}

} // namespace QuorvexAstronaut
