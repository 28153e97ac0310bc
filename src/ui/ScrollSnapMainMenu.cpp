#include "ui/ScrollSnapMainMenu.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/MenuButtonScrollItem.h"

#include <algorithm>
#include <cmath>

namespace QuorvexAstronaut::NS_Core {

void ScrollSnapMainMenu::Awake() {
    PopulateItems();
}

void ScrollSnapMainMenu::OnEnable() {
    if (scrollRect != nullptr) {
        scrollRect->onBeginDrag = [this] { StartDrag(); };
        scrollRect->onEndDrag = [this] { EndDrag(); };
    }
    previousSelected = 1;
    GoToItem(1);
}

void ScrollSnapMainMenu::Start() {
    previousSelected = 1;
    StartRoutine(DelayStart());
}

void ScrollSnapMainMenu::Update() {
    if (canUpdate) {
        Scroll();
    }
}

void ScrollSnapMainMenu::OnDisable() {
    if (scrollRect != nullptr) {
        scrollRect->onBeginDrag = nullptr;
        scrollRect->onEndDrag = nullptr;
    }
}

void ScrollSnapMainMenu::OnDestroy() {
    // The tween's completion points at this component.
    CancelTween();
}

void ScrollSnapMainMenu::PopulateItems() {
    scrollItems.clear();
    Platform::Transform* row = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    if (row == nullptr) {
        return;
    }
    for (int i = 0; i < row->childCount(); ++i) {
        if (auto* item = row->GetChild(i)->gameObject().GetComponent<MenuButtonScrollItem>()) {
            scrollItems.push_back(item);
        }
    }
}

Platform::Routine ScrollSnapMainMenu::DelayStart() {
    co_await Platform::EndOfFrame{};
    AtStart();
    canUpdate = true;
    firstTime = false;
}

void ScrollSnapMainMenu::AtStart() {
    itemsLength = static_cast<int>(scrollItems.size());
    distance.assign(scrollItems.size(), 0);
    distReposition.assign(scrollItems.size(), 0);
    if (itemsLength < 2 || scrollItems.front()->rectTransform == nullptr ||
        scrollItems[1]->rectTransform == nullptr || scrollItems.back()->rectTransform == nullptr) {
        // A row of fewer than two buttons has no spacing to wrap by.
        distanceBetweenItems = 0;
        positionCheckValue = 0;
        return;
    }
    distanceBetweenItems = static_cast<int>(std::fabs(scrollItems[1]->rectTransform->anchoredPosition().x -
                                                      scrollItems[0]->rectTransform->anchoredPosition().x));
    positionCheckValue = scrollItems.back()->rectTransform->anchoredPosition().x / 100 * 0.7f;
}

void ScrollSnapMainMenu::Scroll() {
    if (panel == nullptr || center == nullptr || scrollItems.empty() ||
        distance.size() != scrollItems.size()) {
        return;
    }
    // Positions read below are the laid-out ones, and the scroll view moves the panel before
    // Update: lay out now so this frame's drag is already in them.
    if (Platform::Canvas* canvas = panel->canvas()) {
        canvas->ForceLayout();
    }
    const float centreX = WorldX(*center);
    const float wrap = static_cast<float>(itemsLength * distanceBetweenItems);
    for (std::size_t i = 0; i < scrollItems.size(); ++i) {
        Platform::RectTransform* button = scrollItems[i]->rectTransform;
        if (button == nullptr) {
            continue;
        }
        distReposition[i] = centreX - WorldX(*button);
        distance[i] = std::fabs(distReposition[i]);
        // Only a row with a spacing wraps; with none every button would jump each frame.
        if (wrap <= 0) {
            continue;
        }
        const Platform::Vector2 position = button->anchoredPosition();
        if (distReposition[i] > positionCheckValue) {
            button->SetAnchoredPosition({position.x + wrap, position.y});
        } else if (distReposition[i] < -positionCheckValue) {
            button->SetAnchoredPosition({position.x - wrap, position.y});
        }
    }

    if (targetNearestButton) {
        const float minDistance = *std::min_element(distance.begin(), distance.end());
        for (std::size_t i = 0; i < distance.size(); ++i) {
            // On a tie the later button wins.
            if (distance[i] == minDistance) {
                closestButtonToCenter = static_cast<int>(i);
            }
        }
    }

    if (!dragging && closestButtonToCenter >= 0 && closestButtonToCenter < itemsLength) {
        Platform::RectTransform* nearest =
            scrollItems[static_cast<std::size_t>(closestButtonToCenter)]->rectTransform;
        if (nearest != nullptr && nearest->anchoredPosition().x + panel->anchoredPosition().x != 0) {
            LerpToPos(-nearest->anchoredPosition().x);
        }
    }
}

void ScrollSnapMainMenu::LerpToPos(float position) {
    if (panel == nullptr) {
        return;
    }
    const float fraction = std::clamp(lerpSpeed * Platform::Time::fixedDeltaTime(), 0.0f, 1.0f);
    const Platform::Vector2 current = panel->anchoredPosition();
    panel->SetAnchoredPosition({current.x + (position - current.x) * fraction, current.y});

    if (previousSelected != closestButtonToCenter) {
        ShowMenuPanel(closestButtonToCenter);
    }
    if (std::fabs(std::fabs(panel->anchoredPosition().x) - std::fabs(position)) <= 1) {
        centeredButton = closestButtonToCenter;
    }
}

void ScrollSnapMainMenu::StartDrag() {
    dragging = true;
    targetNearestButton = true;
}

void ScrollSnapMainMenu::EndDrag() {
    dragging = false;
}

void ScrollSnapMainMenu::GoToItem(int index) {
    if (index < 0 || index >= static_cast<int>(scrollItems.size()) ||
        scrollItems[static_cast<std::size_t>(index)]->rectTransform == nullptr || panel == nullptr) {
        return;
    }
    const bool hasPanel =
        index < static_cast<int>(menuPanels.size()) && menuPanels[static_cast<std::size_t>(index)] != nullptr;
    if (previousSelected == index && hasPanel && menuPanels[static_cast<std::size_t>(index)]->activeSelf()) {
        return;
    }
    dragging = true;
    targetNearestButton = false;
    closestButtonToCenter = index;
    ShowMenuPanel(index);
    if (scrollRect != nullptr) {
        scrollRect->SetHorizontalNormalizedPosition(0);
    }
    CancelTween();
    const float target = -scrollItems[static_cast<std::size_t>(index)]->rectTransform->anchoredPosition().x;
    Platform::RectTransform* moved = panel;
    moveXTween = Platform::Tween::Value(moved->anchoredPosition().x, target, kGoToItemSeconds,
                                        [moved](float x) {
                                            moved->SetAnchoredPosition({x, moved->anchoredPosition().y});
                                        })
                     .SetIgnoreTimeScale()
                     .OnComplete([this] { CancelTween(); });
}

void ScrollSnapMainMenu::CancelTween() {
    if (moveXTween.IsValid()) {
        Platform::Tween::Cancel(moveXTween);
    }
    moveXTween = {};
}

void ScrollSnapMainMenu::ShowMenuPanel(int index) {
    const int count = static_cast<int>(menuPanels.size());
    if (previousSelected >= 0 && previousSelected < count &&
        menuPanels[static_cast<std::size_t>(previousSelected)]) {
        menuPanels[static_cast<std::size_t>(previousSelected)]->SetActive(false);
    }
    if (index >= 0 && index < count && menuPanels[static_cast<std::size_t>(index)] != nullptr) {
        menuPanels[static_cast<std::size_t>(index)]->SetActive(true);
    }
    previousSelected = index;
}

float ScrollSnapMainMenu::WorldX(const Platform::RectTransform& rect) {
    Platform::Vector2 corners[4];
    rect.GetWorldCorners(corners);
    return (corners[0].x + corners[2].x) * 0.5f / kPixelsPerWorldUnit;
}

} // namespace QuorvexAstronaut::NS_Core
