/*
 * Points the interface's shared sprite fields at library entries looked up by name, then sets the
 * shared tints, in one pass that keeps no state of its own.
 */
#include "scene/InterfaceAssets.h"

#include "platform/render/SpriteLibrary.h"

namespace QuorvexAstronaut::Scene {

void FillUiGraphicAssets(NS_Core::UiGraphicAssets& assets, Platform::SpriteLibrary& sprites) {
    // Each field stores the address of what `Get` returns, not a copy; names are plain strings, so
    // a misspelt one still compiles.
    assets.vibrationOnSprite = &sprites.Get("ui_icon_vibration_on");
    assets.vibrationOffSprite = &sprites.Get("ui_icon_vibration_off");
    assets.soundOnSprite = &sprites.Get("ui_icon_sound_on");
    assets.soundOffSprite = &sprites.Get("ui_icon_sound_off");
    assets.musicOnSprite = &sprites.Get("ui_icon_music_on");
    assets.musicOffSprite = &sprites.Get("ui_icon_music_off");
    assets.fillSlotItemImage = &sprites.Get("ui_slot_pip_full");
    // The item stack builds its pips with this same picture, so a rename must reach both places.
    assets.emptySlotItemImage = &sprites.Get("ui_slot_pip_empty");
    assets.leaderBoardsButtonClickedSprite = &sprites.Get("ui_tab_active");
    assets.leaderBoardsButtonDefaultSprite = &sprites.Get("ui_tab");
    assets.leaguePassedIndicator = &sprites.Get("ui_icon_league_up");
    assets.leagueFailedIndicator = &sprites.Get("ui_icon_league_down");
    assets.heartFull = &sprites.Get("ui_icon_heart");
    assets.heartEmpty = &sprites.Get("ui_icon_heart_empty");
    assets.gemIcon = &sprites.Get("ui_icon_gem");
    assets.starIcon = &sprites.Get("ui_icon_star");
    assets.gemAndStarIcon = &sprites.Get("ui_icon_gem_star");
    assets.dailyRewardsActiveIcon = &sprites.Get("ui_icon_daily");
    assets.dailyRewardsInactiveIcon = &sprites.Get("ui_icon_daily_inactive");
    assets.dailyRewardsDayFrameDefault = &sprites.Get("ui_day_frame");
    assets.dailyRewardsDayFrameBright = &sprites.Get("ui_day_frame_bright");
    assets.imgPlaceholder = &sprites.Get("ui_icon_image");

    // Red, green, blue, alpha from 0 to 1: white at half opacity.
    assets.alphaDownColor = {1, 1, 1, 0.5f};
    // The cool grey of the theme's disabled buttons, a little more opaque on item buttons.
    assets.itemButtonDisabledColor = {0.52f, 0.56f, 0.68f, 0.6f};
    assets.defaultWhiteColor = {1, 1, 1, 1};
    // Neutral and fully opaque, whereas the item buttons' bluish grey has alpha 0.6.
    assets.buttonDisabledColor = {0.7f, 0.7f, 0.7f, 1};
    // Warm like the theme's amber accent, still reading as white.
    assets.highLightedWhite = Platform::Color::FromHex(0xFFF4DEFF);
    // Differs from `defaultWhiteColor` in alpha alone, so blending between the two changes only
    // opacity, never hue.
    assets.noOpacityWhite = {1, 1, 1, 0};
}

} // namespace QuorvexAstronaut::Scene
