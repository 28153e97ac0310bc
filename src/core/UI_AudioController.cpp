/*
 * Builds the interface's sound pools at start, pairing each clip with its number of copies and
 * handing the pairs to the shared audio base.
 */
#include "core/UI_AudioController.h"

#include <initializer_list>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

void UI_AudioController::Start() {
    const GuiAudioPool& p = guiAudioPool;
    // The pointers are read here once, so the pool's fields must be filled before Start.
    for (const auto& [clip, copies] : std::initializer_list<std::pair<const Platform::ObjectTemplate*, int>>{
             {p.openMenuSound, 2},
             {p.backButton, 2},
             {p.click, 3},
             {p.dialogPopUp, 2},
             {p.selectItem, 3},
             {p.buy, 2},
             {p.cantBuy, 2},
             {p.claimAchievement, 2},
             {p.giftFx, 1},
             {p.achievementVisualFx, 1},
         }) {
        PoolAudioAndSaveAudioSourceReferences(clip, copies);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
