/*
 * Builds the pool of coin pictures for a reward flight and hands it, set up, to the animator that
 * moves them. The coins are created hidden under a stretched area, listed in the animator with
 * start, target, label and timings, and then queued. Nothing flies yet: the caller gets the
 * animator back and starts it.
 */
#include "scene/CurrencyFlight.h"

#include "meta/CurrencyFillAnimator.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

// A coin a little smaller than the counters' gem, so the flight reads as going into it.
constexpr Platform::Vector2 kCoinSize{68, 68};
constexpr float kSpread = 60;
constexpr float kDuration = 0.55f;
constexpr float kDelayBetween = 0.09f;

} // namespace

NS_Core::CurrencyFillAnimator& BuildCurrencyFlight(Platform::Scene& scene, Platform::RectTransform& over,
                                                   Platform::RectTransform& target, int coins) {
    // Looked up once: each coin's Image gets the same sprite pointer, so the library's sprite has
    // to outlive them.
    const Platform::Sprite& gem = Platform::RenderWorld::Of(scene.engine()).sprites().Get("ui_icon_gem");
    Platform::RectTransform& area = Platform::UiBuilder::Element(over, "CurrencyFlight");
    area.Stretch();
    auto& animator = area.gameObject().AddComponent<NS_Core::CurrencyFillAnimator>();
    // A count of zero or less makes no coins and leaves the list empty.
    for (int i = 0; i < coins; ++i) {
        Platform::RectTransform& coin =
            Platform::UiBuilder::Element(area, "FlyingGem" + std::to_string(i), kCoinSize);
        auto& image = coin.gameObject().AddComponent<Platform::Image>(&gem);
        image.preserveAspect = true;
        // Flying coins never take a press meant for the screen below.
        image.raycastTarget = false;
        coin.gameObject().SetActive(false);
        animator.gemsToAnimateList.push_back(&coin.gameObject());
    }
    animator.gemStartingPos = &area;
    animator.targetGemPos = &target;
    animator.gemTextSum = target.gameObject().GetComponentInChildren<Platform::Text>(true);
    animator.spread = kSpread;
    animator.duration = kDuration;
    animator.delayBetween = kDelayBetween;
    // Comes last, so the queue is prepared with the list complete and the positions and timings
    // set.
    animator.PrepareQueue();
    return animator;
}

} // namespace QuorvexAstronaut::Scene
