#include "meta/BackLeaderboard.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Core {

using Platform::RectTransform;
using Platform::Vector2;

void BackLeaderboard::Start() {
    ResetMask();
    PopulateInfo();
}

void BackLeaderboard::OnEnable() {
    OnEnableConfig({});
}

void BackLeaderboard::ResetMask() {
    Platform::GameObject& self = gameObject();
    if (scrollRect == nullptr) {
        scrollRect = self.GetComponentInChildren<Platform::ScrollRect>(true);
    }
    if (scrollRect == nullptr) {
        return;
    }
    if (contentRectTransform == nullptr) {
        contentRectTransform = scrollRect->content;
    }
    if (scrollRectTransform == nullptr) {
        scrollRectTransform = scrollRect->viewport != nullptr
                                  ? scrollRect->viewport
                                  : scrollRect->gameObject().GetComponent<RectTransform>();
    }
    if (maskTransform == nullptr) {
        if (const auto* mask = scrollRect->gameObject().GetComponentInChildren<Platform::RectMask>(true)) {
            maskTransform = mask->gameObject().GetComponent<RectTransform>();
        }
    }
}

void BackLeaderboard::OnEnableConfig(Action onComplete) {
    ResetMask();
    if (contentRectPosXDefault == -1 && contentRectTransform != nullptr) {
        contentRectPosXDefault = contentRectTransform->anchoredPosition().x;
    }
    backErrorCounter = 0;
    if (onComplete) {
        RefreshData(std::move(onComplete));
    } else {
        RefreshData();
    }
}

void BackLeaderboard::ScrollDownToUserOnLeaderboard(RectTransform* target) {
    if (target == nullptr) {
        return;
    }
    Platform::Log::Info("log target: {0}", target->gameObject().name());
    CenterOnItem(*target);
}

Vector2 BackLeaderboard::GetWidgetWorldPoint(const RectTransform& target) {
    Vector2 corners[4];
    target.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

Vector2 BackLeaderboard::GetWorldPointInWidget(const RectTransform& target, Vector2 worldPoint) {
    return target.CanvasToLocal(worldPoint);
}

void BackLeaderboard::CenterOnItem(RectTransform& target) {
    if (scrollRect == nullptr || scrollRectTransform == nullptr || maskTransform == nullptr ||
        contentRectTransform == nullptr) {
        return;
    }
    if (Platform::Canvas* canvas = target.canvas()) {
        canvas->ForceLayout();
    }
    const Vector2 itemCenter = GetWorldPointInWidget(*scrollRectTransform, GetWidgetWorldPoint(target));
    const Vector2 maskCenter =
        GetWorldPointInWidget(*scrollRectTransform, GetWidgetWorldPoint(*maskTransform));
    itemPositionFinal = itemCenter;
    const Vector2 difference = maskCenter - itemCenter;
    const Vector2 room = contentRectTransform->size() - scrollRectTransform->size();
    Vector2 position = scrollRect->normalizedPosition();
    const bool clamped = scrollRect->movementType != Platform::ScrollRect::MovementType::Unrestricted;
    auto move = [clamped](float& value, bool scrolls, float offset, float span) {
        // Content that fits in the view has no scroll position to move.
        if (!scrolls || span <= 0) {
            return;
        }
        value -= offset / span;
        if (clamped) {
            value = std::clamp(value, 0.0f, 1.0f);
        }
    };
    move(position.x, scrollRect->horizontal, difference.x, room.x);
    move(position.y, scrollRect->vertical, difference.y, room.y);
    scrollRect->SetNormalizedPosition(position);
}

} // namespace QuorvexAstronaut::NS_Core
