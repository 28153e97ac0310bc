#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// One button of the main menu's button bar, as the carousel sees it: its object and its
/// rectangle, found when it wakes.
class MenuButtonScrollItem : public Platform::Component {
public:
    void Awake() override;

    Platform::GameObject* Gob() const { return gob; }
    Platform::RectTransform* RectTransform() const { return rectTransform; }

    Platform::GameObject* gob = nullptr;
    Platform::RectTransform* rectTransform = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
