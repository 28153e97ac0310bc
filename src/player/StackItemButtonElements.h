#pragma once

#include "player/ItemType.h"

#include <vector>

namespace Platform {
class Button;
class GameObject;
class Image;
class ObjectTemplate;
class Text;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// One slot marker of a power-up button.
struct SlotConfig {
    Platform::GameObject* slotGob = nullptr;
    Platform::Image* slotImage = nullptr;
    Platform::Image* slotFrameImage = nullptr;
};

/// One power-up's entry in the item stack: its on-screen button and the charges and seconds it
/// holds. Widgets are non-owning (the run screen's); any of them may be absent.
struct StackItemButtonElements {
    /// Seconds one use lasts: the stacked seconds shared by the held charges.
    void UpdateStackedTimeForOneUse();
    /// No charge: not interactable, disabled colours; otherwise interactable, slots updated,
    /// enabled colours.
    void UpdateButton();
    void UpdateSlotsFillImages();
    void SetEnabledColor();
    void SetDisabledColor();
    /// Takes the slot count from the power-up's upgrade and shows that many slot markers.
    void UpdateSlotsButtonView();
    void PrepareSlots();
    /// Empty, not running, fill full.
    void ResetConfig();
    void PopulateSprites();

    Platform::Button* button = nullptr;
    Platform::Image* frameImage = nullptr;
    const Platform::Sprite* frameSprite = nullptr;
    Platform::Text* counterText = nullptr;
    /// Radial fill that drains while the power-up runs.
    Platform::Image* fillImage = nullptr;
    const Platform::Sprite* fillSprite = nullptr;
    Platform::Image* iconImage = nullptr;
    Platform::Image* bgImage = nullptr;
    bool isActive = false;
    /// Seconds stacked by all held charges.
    float stackedTime = 0;
    float stackedTimeForOneUse = 0;
    NS_Items::ItemType itemType = NS_Items::None;
    /// Most charges held, from the item upgrades at each run start.
    int maxSlots = 2;
    std::vector<SlotConfig> buttonSlots;
    /// Charges held.
    float counter = 0;
    /// Played once a second while the power-up runs; none for some.
    const Platform::ObjectTemplate* durationSound = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
