/*
 * Passes a press on a list entry to the owning panel and redraws the entry's marker and frame,
 * taking the worn skin from the skin controller and the frame pictures from the panel.
 */
#include "meta/SkinScrollItem.h"

#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/SkinController.h"
#include "meta/SkinPanel.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::SkinController;
using NS_Singleton::UI_AudioController;

void SkinScrollItem::OnClickItem() {
    VibrationController::Vibrate(100);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::selectItem);
    if (infoPanel != nullptr) {
        infoPanel->SelectItem(id);
    }
}

// Reads `selectedSkinID` afresh, so call it after that changes, on both the old and new item.
void SkinScrollItem::UpdateEquipGraphicElement() {
    if (backgroundGOB == nullptr) {
        return;
    }
    const SkinController* skins = SkinController::controller;
    backgroundGOB->SetActive(skins != nullptr && skins->selectedSkinID == id);
}

void SkinScrollItem::UpdateSelectFrame(bool isSelected) {
    if (frameImage == nullptr || infoPanel == nullptr) {
        return;
    }
    frameImage->sprite = isSelected ? infoPanel->imageFrameSelected : infoPanel->imageFrameDefault;
}

} // namespace QuorvexAstronaut::NS_Core
