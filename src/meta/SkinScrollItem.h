#pragma once

#include "ui/ScrollItem.h"

namespace QuorvexAstronaut::NS_Core {

class SkinPanel;

/// One skin in the skins screen's list: its whole-figure icon, the selection frame and the
/// equipped marker (`backgroundGOB`).
class SkinScrollItem : public ScrollItem<SkinPanel> {
public:
    /// A short vibration and the select sound, then the panel selects this skin.
    void OnClickItem() override;
    /// The equipped marker shows exactly when this is the equipped skin.
    void UpdateEquipGraphicElement() override;
    void UpdateSelectFrame(bool isSelected) override;
};

} // namespace QuorvexAstronaut::NS_Core
