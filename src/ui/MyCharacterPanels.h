#pragma once

#include "ui/TabPanelsController.h"

#include <string_view>
#include <vector>

namespace Platform {
class Image;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The character area's tabs: 0 crew, 1 upgrades, 2 album. The selected tab's button wears
/// `selectedButtonSprite`, the others `defaultButtonSprite`.
class MyCharacterPanels : public TabPanelsController {
public:
    /// The analytics event of each tab, by index.
    static constexpr std::string_view kTabEvents[] = {"Crew_Tab_Button", "Upgrade_Tab_Button",
                                                      "Album_Tab_Button"};

    /// Every button plain and every panel hidden but the first.
    void ConfigTabDefaultState() override;
    /// Vibrates on every tap, the selected tab's too; a tab not yet selected also clicks and
    /// takes the selected picture and its panel from the previous one.
    void OnClickTabButton(int tabNum) override;
    /// The analytics event of tab `tabNum`; other indexes send nothing.
    void CharacterPanelsAnalytics(int tabNum);

    const Platform::Sprite* selectedButtonSprite = nullptr;
    const Platform::Sprite* defaultButtonSprite = nullptr;
    /// Non-owning, one per tab button; entries may be null.
    std::vector<Platform::Image*> buttonImages;

private:
    void SetButtonSprite(int index, const Platform::Sprite* sprite);
};

} // namespace QuorvexAstronaut::NS_Core
