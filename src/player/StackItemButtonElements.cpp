/*
 * Keeps one power-up button in step with the charges it holds. The charge count drives nearly
 * everything: the label, whether the button can be pressed, and the sprite and colour of each slot
 * marker. Slot i counts as filled while counter is above i, so a counter of 2 fills slots 0 and 1.
 * Code that changes counter has to call UpdateButton afterwards for the screen to follow.
 */
#include "player/StackItemButtonElements.h"

#include "core/UiGraphicAssets.h"
#include "meta/ItemUpgradeController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

namespace {

Platform::Color EnabledColor() {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    // Plain white stands in while the shared assets are absent, so painting still works.
    return assets != nullptr ? assets->DefaultWhiteColor() : Platform::Color{1, 1, 1, 1};
}

Platform::Color DisabledColor() {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    return assets != nullptr ? assets->ItemButtonDisabledColor() : Platform::Color{0.5f, 0.5f, 0.5f, 0.6f};
}

void Paint(Platform::Image* image, Platform::Color color) {
    if (image != nullptr) {
        image->color = color;
    }
}

} // namespace

void StackItemButtonElements::UpdateStackedTimeForOneUse() {
    // Twelve stacked seconds over 3 charges give 4 per use; no charges give 0 instead of a
    // division by zero.
    stackedTimeForOneUse = counter != 0 ? stackedTime / counter : 0;
}

void StackItemButtonElements::UpdateButton() {
    if (button == nullptr) {
        return;
    }
    if (counterText != nullptr) {
        // An empty stack shows a blank label rather than "0".
        counterText->SetText(counter > 0 ? std::to_string(static_cast<int>(counter)) : std::string());
    }
    if (counter <= 0) {
        button->SetInteractable(false);
        SetDisabledColor();
        return;
    }
    button->SetInteractable(true);
    // This must come before SetEnabledColor: it greys every slot, and the filled ones are then
    // painted white again.
    UpdateSlotsFillImages();
    SetEnabledColor();
}

void StackItemButtonElements::UpdateSlotsFillImages() {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    for (std::size_t i = 0; i < buttonSlots.size(); ++i) {
        SlotConfig& slot = buttonSlots[i];
        Paint(slot.slotFrameImage, DisabledColor());
        Paint(slot.slotImage, DisabledColor());
        // Hidden slots keep their old sprite, so a slot shown later needs another call to catch
        // up.
        if (slot.slotGob != nullptr && slot.slotGob->activeSelf() && slot.slotImage != nullptr &&
            assets != nullptr) {
            slot.slotImage->sprite =
                counter > static_cast<float>(i) ? assets->FillSlotItemImage() : assets->EmptySlotItemImage();
        }
    }
}

void StackItemButtonElements::SetEnabledColor() {
    const Platform::Color white = EnabledColor();
    for (Platform::Image* image : {bgImage, iconImage, frameImage, fillImage}) {
        Paint(image, white);
    }
    for (std::size_t i = 0; i < buttonSlots.size(); ++i) {
        if (counter > static_cast<float>(i)) {
            Paint(buttonSlots[i].slotImage, white);
        }
    }
}

void StackItemButtonElements::SetDisabledColor() {
    const Platform::Color grey = DisabledColor();
    for (Platform::Image* image : {bgImage, frameImage, fillImage, iconImage}) {
        Paint(image, grey);
    }
    for (std::size_t i = 0; i < buttonSlots.size(); ++i) {
        if (counter <= static_cast<float>(i)) {
            Paint(buttonSlots[i].slotImage, grey);
        }
    }
}

void StackItemButtonElements::UpdateSlotsButtonView() {
    // Without a controller or a matching record, maxSlots keeps its earlier value.
    if (const auto* upgrades = NS_Singleton::ItemUpgradeController::Controller()) {
        // The last record of the power-up's kind counts.
        for (const ItemUpgradeInfo& info : upgrades->itemsUpgradeInfo) {
            if (info.itemType == itemType) {
                maxSlots = info.currentItemNoOfSlots;
            }
        }
    }
    for (std::size_t i = 0; i < buttonSlots.size(); ++i) {
        if (buttonSlots[i].slotGob != nullptr) {
            // With maxSlots 3 and five markers, markers 0 to 2 show and the other two hide.
            buttonSlots[i].slotGob->SetActive(static_cast<int>(i) < maxSlots);
        }
    }
}

void StackItemButtonElements::PrepareSlots() {
    // Visibility is settled first because the fill step gives sprites to active slots only.
    UpdateSlotsButtonView();
    UpdateSlotsFillImages();
}

void StackItemButtonElements::ResetConfig() {
    counter = 0;
    stackedTime = 0;
    stackedTimeForOneUse = 0;
    if (fillImage != nullptr) {
        fillImage->fillAmount = 1;
    }
    isActive = false;
    // The counter is already 0 here, so this takes the disabled branch.
    UpdateButton();
}

void StackItemButtonElements::PopulateSprites() {
    // Remembers the sprites the images carry at this moment, so they must be assigned before the
    // call.
    frameSprite = frameImage != nullptr ? frameImage->sprite : nullptr;
    fillSprite = fillImage != nullptr ? fillImage->sprite : nullptr;
    ResetConfig();
}

} // namespace QuorvexAstronaut::NS_Core
