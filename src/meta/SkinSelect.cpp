/*
 * Steps a local `pointer` through the catalogue and writes it to the skin controller only when the
 * player confirms, so browsing alone changes nothing.
 */
#include "meta/SkinSelect.h"

#include "backend/SaveDataController.h"
#include "meta/SkinController.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::SaveDataController;
using NS_Singleton::SkinController;

void SkinSelect::OnEnable() {
    if (const SkinController* skins = SkinController::controller) {
        pointer = skins->selectedSkinID;
    }
}

void SkinSelect::OnClickArrow(int arrow) {
    ConfigPointer(arrow);
    CheckPointer();
}

void SkinSelect::ConfigPointer(int arrow) {
    pointer += arrow != 0 ? 1 : -1;
}

// With five skins, 5 becomes 0 and -1 becomes 4. An empty catalogue makes `last` -1, and both
// branches then give 0.
void SkinSelect::CheckPointer() {
    const SkinController* skins = SkinController::controller;
    const int last = skins != nullptr ? static_cast<int>(skins->skinsInfo.size()) - 1 : 0;
    if (pointer > last) {
        pointer = 0;
    } else if (pointer < 0) {
        pointer = last < 0 ? 0 : last;
    }
}

void SkinSelect::OnClickSelect() {
    SkinController* skins = SkinController::controller;
    if (skins == nullptr) {
        return;
    }
    // Choosing the worn skin again skips SelectSkin but still saves.
    if (skins->selectedSkinID != pointer) {
        skins->selectedSkinID = pointer;
        skins->SelectSkin();
    }
    SaveDataController::Save();
}

} // namespace QuorvexAstronaut::NS_Core
