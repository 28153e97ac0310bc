/*
 * Handles a tap on a row of the upgrades list, passing the row's id to its panel's `SelectItem`,
 * and swaps the row's frame to show whether it is selected.
 */
#include "meta/ItemScrollItem.h"

#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/ItemPanel.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::UI_AudioController;

void ItemScrollItem::OnClickItem() {
    VibrationController::Vibrate(ItemPanel::kVibrationMilliseconds);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::selectItem);
    if (infoPanel != nullptr) {
        infoPanel->SelectItem(id);
    }
}

void ItemScrollItem::UpdateEquipGraphicElement() {}

void ItemScrollItem::UpdateSelectFrame(bool isSelected) {
    Platform::Log::Info(gameObject().name() + (isSelected ? " item selected" : " item deselected"));
    // Both frame pictures belong to the panel, so a row without one keeps the frame it has.
    if (frameImage != nullptr && infoPanel != nullptr) {
        frameImage->sprite = isSelected ? infoPanel->imageFrameSelected : infoPanel->imageFrameDefault;
    }
}

} // namespace QuorvexAstronaut::NS_Core
