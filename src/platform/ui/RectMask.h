#pragma once

#include "platform/scene/Component.h"

namespace Platform {

/// Clips everything under its object to its rectangle (scroll views' viewports): children
/// outside it are not drawn there and cannot be hit by pointers there.
class RectMask : public Component {
public:
    using ComponentKindOwner = RectMask;
    static constexpr std::uint32_t kComponentKind = kKindRectMask;
    std::uint32_t kinds() const override { return kKindRectMask; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Platform
