#pragma once

#include "meta/SkinScrollItem.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/ObjectTemplate.h"
#include "ui/InfoPanel.h"

namespace Platform {
class Canvas;
class Image;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class AchievementPanel;

/// The skins screen (the CREW page): the list of skins and, for the selected one, its big
/// picture, name, description, price and the unlock button ("Unlock" for gems, "Watch Ad" for a
/// promotional skin). Selecting an unlocked skin equips it. While an unlock request or an
/// advertisement is pending the menu canvas takes no presses.
class SkinPanel : public InfoPanel<SkinScrollItem> {
public:
    static constexpr const char* kUnlockLabel = "Unlock";
    static constexpr const char* kWatchAdLabel = "Watch Ad";
    /// How far the description moves up when the unlock button is hidden (reference px).
    static constexpr float kDescriptionShift = 100;

    /// The description's two places, from where the scene put it.
    void Awake() override;
    void OnEnable() override;
    /// Takes the description's places here when the scene gave its rectangle after creation,
    /// then builds the items.
    void Start() override;
    void OnDisable() override;

    void PopulateItems() override;
    /// Selects the equipped skin, once the items exist.
    void ResetSelection() override;
    /// Shows skin `id` and equips it when it is unlocked.
    void SelectItem(int id) override;
    void EquipItem() override;
    void UnlockItem() override;
    void UpdateLeftPanelInfo(int id) override;
    void UpdateUnlockButton(int id) override;

    /// Asks the backend to unlock skin `currentSkinIndex`; a failure recovers the token and asks
    /// again, three times in a row at most.
    void UnlockSkinBack(int currentSkinIndex);
    void SkinUnlockBackSuccess(int currentSkinIndex);
    void OnPromoSkinReward();
    void OnPromoSkinNotReward();

    int currentForEquip = 0;
    int previousForEquip = 0;
    Platform::RectTransform* descriptionRect = nullptr;
    Platform::Vector2 descriptionNormalPos;
    Platform::Vector2 descriptionUnlockedPos;
    Platform::Image* unlockButtonGemImage = nullptr;
    /// The menu's canvas, whose presses are switched off while a request or an advertisement
    /// is pending.
    Platform::Canvas* menuGprahicRaycaster = nullptr;
    int skinBackErrorCounter = 0;
    int currentPromoSkinIndex = 0;
    /// For its menu button's notification icon after an unlock counts towards an achievement.
    AchievementPanel* achievementPanel = nullptr;
    /// The size (reference px) a crew-tab picture counts as its own: the list shows it at 0.7
    /// of that, the info area at 1.2. Zero: the picture's own document size.
    Platform::Vector2 crewIconSize;
    /// The list item the panel copies; `itemPrefab` points here unless the scene set another.
    Platform::ObjectTemplate skinItemTemplate;

private:
    void TakeDescriptionPlaces();
    Platform::Routine SendUnlock(int currentSkinIndex);
    void SetMenuInput(bool on);
    void SetUnlockInteractable(bool on);
    Platform::Vector2 CrewIconSize(int id, float scale) const;

    bool descriptionPlaced = false;
};

} // namespace QuorvexAstronaut::NS_Core
