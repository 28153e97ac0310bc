#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Platform {
class GameObject;
class RectTransform;
class ScrollRect;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class MenuButtonScrollItem;

/// The main menu's button bar as a carousel without ends. The buttons are the children of this
/// object's first child, in a row inside `panel` (the content of `scrollRect`); a button that
/// drifts more than `positionCheckValue` world units from `center` is moved to the other end of
/// the row, and when nobody drags the panel glides until the button nearest the centre sits on
/// it. The centred button's menu panel (`menuPanels`, one per button) is the one shown.
/// `GoToItem` brings a button to the centre with a short tween instead; snapping then stays off
/// until the player's next drag ends.
///
/// World x here is a rectangle centre's canvas x over `kPixelsPerWorldUnit`, the scale the
/// reposition distance is measured in. The row is measured at the end of the first frame, so
/// the buttons must be laid out by then.
class ScrollSnapMainMenu : public Platform::Component {
public:
    static constexpr float kPixelsPerWorldUnit = 100;
    /// Seconds of the direct jump, on real time.
    static constexpr float kGoToItemSeconds = 0.15f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Collects the buttons' items from the first child's children, in order.
    void PopulateItems();
    /// Waits for the end of the first frame, then measures the row and starts the scrolling.
    Platform::Routine DelayStart();
    /// Measures the row: the number of buttons, their spacing and the reposition distance.
    void AtStart();
    /// One frame of the carousel: wraps far buttons, picks the nearest and glides to it.
    void Scroll();
    /// Moves the panel's x a step toward `position` and shows the panel of the nearest button.
    void LerpToPos(float position);
    void StartDrag();
    void EndDrag();
    /// Brings button `index` to the centre at once (a 0.15 s tween on real time) and shows its
    /// panel; nothing when that panel is already shown.
    void GoToItem(int index);
    void CancelTween();

    Platform::RectTransform* panel = nullptr;
    std::vector<MenuButtonScrollItem*> scrollItems;
    Platform::RectTransform* center = nullptr;
    std::vector<float> distance;
    std::vector<float> distReposition;
    bool dragging = false;
    int distanceBetweenItems = 0;
    int closestButtonToCenter = 0;
    int itemsLength = 0;
    bool canUpdate = false;
    /// Fraction of the way to the target per second of fixed steps.
    float lerpSpeed = 5;
    float positionCheckValue = 0;
    std::vector<Platform::GameObject*> menuPanels;
    int centeredButton = 0;
    bool targetNearestButton = true;
    bool firstTime = true;
    Platform::ScrollRect* scrollRect = nullptr;
    int previousSelected = 1;
    Platform::TweenHandle moveXTween;

private:
    /// Hides the panel at `previousSelected` and shows the one at `index`.
    void ShowMenuPanel(int index);
    static float WorldX(const Platform::RectTransform& rect);
};

} // namespace QuorvexAstronaut::NS_Core
