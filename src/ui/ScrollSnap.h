#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Platform {
class Button;
class GameObject;
class ObjectTemplate;
class RectTransform;
class ScrollRect;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// One card of the skins carousel: its object, its rectangle and its button.
struct ScrollSnapObjects {
    Platform::GameObject* gob = nullptr;
    Platform::RectTransform* rectTransform = nullptr;
    Platform::Button* button = nullptr;
};

/// The skins carousel's layout and state, laid out by the skins screen: the cards in a row
/// inside `panel` (the content of `scrollRect`), the centre marker, the frame pictures, the
/// measured spacing and the snapping state, as the main menu's carousel keeps them. It holds the
/// direct-jump tween so that it can be cancelled.
class ScrollSnap : public Platform::Component {
public:
    /// A tween still running would move a panel whose owner is gone.
    void OnDestroy() override;

    /// Cancels the held tween, if any.
    void CancelTween();
    /// The tween's completion.
    void OnCompleteLean();

    /// Size of one card, reference pixels.
    Platform::Vector2 itemSize;
    /// Gap between two cards, reference pixels.
    float itemSpacing = 0;
    Platform::RectTransform* panel = nullptr;
    const Platform::ObjectTemplate* ItemPrefab = nullptr;
    std::vector<ScrollSnapObjects> skinScrollItems;
    const Platform::Sprite* lockImage = nullptr;
    const Platform::Sprite* squareFrameImage = nullptr;
    const Platform::Sprite* squareSelectImage = nullptr;
    const Platform::Sprite* glowFrameImage = nullptr;
    const Platform::Sprite* frameImage = nullptr;
    Platform::RectTransform* center = nullptr;
    std::vector<float> distance;
    std::vector<float> distReposition;
    bool dragging = false;
    int distanceBetweenItems = 0;
    int closestButtonToCenter = 0;
    int itemsLength = 0;
    bool canUpdate = false;
    float lerpSpeed = 5;
    float positionCheckValue = 0;
    /// The skins screen's object.
    Platform::GameObject* skinPanel = nullptr;
    int centeredButton = 0;
    bool targetNearestButton = true;
    bool firstTime = true;
    Platform::ScrollRect* scrollRect = nullptr;
    int previousSelected = 0;
    int previousIndexWithGlowFrame = 0;
    Platform::TweenHandle moveXTween;
};

} // namespace QuorvexAstronaut::NS_Core
