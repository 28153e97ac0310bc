#pragma once

#include "ui/ScrollItem.h"

namespace Platform {
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class ItemPanel;

/// One power-up in the upgrades list; a tap selects it in its panel.
class ItemScrollItem : public ScrollItem<ItemPanel> {
public:
    ItemPanel* InfoPanel1() const { return infoPanel; }
    int Id1() const { return id; }
    Platform::RectTransform* RectTransform1() const { return rectTransform; }
    Platform::Image* IconImage1() const { return iconImage; }
    Platform::GameObject* BackgroundGob1() const { return backgroundGOB; }
    Platform::Image* FrameImage1() const { return frameImage; }

    /// Vibrates, plays the selection sound and selects this item in its panel.
    void OnClickItem() override;
    /// Upgrades are not equipped: nothing to show.
    void UpdateEquipGraphicElement() override;
    void UpdateSelectFrame(bool isSelected) override;

    /// Every item of the upgrades list buys a slot.
    bool isSlotUpgrade = false;
    /// The power-up's name beside its picture; may be left empty.
    Platform::Text* nameText = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
