/*
 * Keeps one shared table of interface sprites and colours, so screens take them from a single
 * registered object. The scene writes the public fields; screens read them through the const
 * getters or, for an on/off switch, let ShowSwitch pick one of two fields. Sprites are held as
 * bare pointers that this class neither creates nor frees, while colours are stored as values.
 */
#pragma once

#include "core/Singleton.h"
#include "platform/math/Color.h"

namespace Platform {
// Only pointers to these types appear here, so declarations are enough. Code that looks inside an
// image, as ShowSwitch does, needs the full type from its own header.
class Image;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The interface's shared sprites and colours, filled by the scene when it builds the screens
/// (`Scene::FillUiGraphicAssets`). Sprites belong to the scene's sprite library and live as long
/// as it does; a field the scene did not fill is null.
class UiGraphicAssets : public NS_Singleton::Singleton<UiGraphicAssets> {
public:
    // Gives the same pointer that ShowSwitch tests for null before it reads a field; other callers
    // need that test too.
    static UiGraphicAssets* Controller() { return controller; }

    using SpriteField = const Platform::Sprite* UiGraphicAssets::*;
    /// A switch's icon shows its state: `image` takes the registered assets' `onSprite` or
    /// `offSprite`. Nothing without an image, the assets or that sprite.
    static void ShowSwitch(Platform::Image* image, bool on, SpriteField onSprite, SpriteField offSprite);

    // The sprite getters return the field as it stands, with no fallback, so the caller has to
    // handle null for a sprite the scene left out. Nothing is cached: a field set again later
    // shows up at the next call.
    const Platform::Sprite* VibrationOnSprite() const { return vibrationOnSprite; }
    const Platform::Sprite* VibrationOffSprite() const { return vibrationOffSprite; }
    const Platform::Sprite* SoundOnSprite() const { return soundOnSprite; }
    const Platform::Sprite* SoundOffSprite() const { return soundOffSprite; }
    const Platform::Sprite* MusicOnSprite() const { return musicOnSprite; }
    const Platform::Sprite* MusicOffSprite() const { return musicOffSprite; }
    const Platform::Sprite* FillSlotItemImage() const { return fillSlotItemImage; }
    const Platform::Sprite* EmptySlotItemImage() const { return emptySlotItemImage; }
    const Platform::Sprite* LeaderBoardsButtonClickedSprite() const {
        return leaderBoardsButtonClickedSprite;
    }
    const Platform::Sprite* LeaderBoardsButtonDefaultSprite() const {
        return leaderBoardsButtonDefaultSprite;
    }
    const Platform::Sprite* LeaguePassedIndicator() const { return leaguePassedIndicator; }
    const Platform::Sprite* LeagueFailedIndicator() const { return leagueFailedIndicator; }
    const Platform::Sprite* HeartFull() const { return heartFull; }
    const Platform::Sprite* HeartEmpty() const { return heartEmpty; }
    const Platform::Sprite* GemIcon() const { return gemIcon; }
    const Platform::Sprite* StarIcon() const { return starIcon; }
    const Platform::Sprite* GemAndStarIcon() const { return gemAndStarIcon; }
    const Platform::Sprite* DailyRewardsActiveIcon() const { return dailyRewardsActiveIcon; }
    const Platform::Sprite* DailyRewardsInactiveIcon() const { return dailyRewardsInactiveIcon; }
    const Platform::Sprite* DailyRewardsDayFrameDefault() const { return dailyRewardsDayFrameDefault; }
    const Platform::Sprite* DailyRewardsDayFrameBright() const { return dailyRewardsDayFrameBright; }

    // Colours are returned by value, so a caller may alter its copy, for instance the opacity,
    // without changing the shared one. Unlike a sprite, a colour has no null to show that it was
    // never set.
    Platform::Color AlphaDownColor() const { return alphaDownColor; }
    Platform::Color ItemButtonDisabledColor() const { return itemButtonDisabledColor; }
    Platform::Color DefaultWhiteColor() const { return defaultWhiteColor; }
    Platform::Color ButtonDisabledColor() const { return buttonDisabledColor; }
    Platform::Color HighLightedWhite() const { return highLightedWhite; }
    Platform::Color NoOpacityWhite() const { return noOpacityWhite; }

    const Platform::Sprite* ImgPlaceholder() const { return imgPlaceholder; }

    // Settings switches.
    const Platform::Sprite* vibrationOnSprite = nullptr;
    // The fields have to stay public: ShowSwitch takes pointers to members, and code outside the
    // class can form those only for members it may access.
    const Platform::Sprite* vibrationOffSprite = nullptr;
    const Platform::Sprite* soundOnSprite = nullptr;
    // Fill both sprites of a switch. With only one present, turning to the other state keeps the
    // earlier icon, which then shows the wrong state.
    const Platform::Sprite* soundOffSprite = nullptr;
    const Platform::Sprite* musicOnSprite = nullptr;
    const Platform::Sprite* musicOffSprite = nullptr;
    // Item slots.
    const Platform::Sprite* fillSlotItemImage = nullptr;
    // Starting at null is what lets ShowSwitch and the getters' callers tell an unfilled field
    // from a real sprite.
    const Platform::Sprite* emptySlotItemImage = nullptr;
    // Leaderboard tab.
    const Platform::Sprite* leaderBoardsButtonClickedSprite = nullptr;
    const Platform::Sprite* leaderBoardsButtonDefaultSprite = nullptr;
    // League result.
    const Platform::Sprite* leaguePassedIndicator = nullptr;
    const Platform::Sprite* leagueFailedIndicator = nullptr;
    // Lives.
    const Platform::Sprite* heartFull = nullptr;
    const Platform::Sprite* heartEmpty = nullptr;
    // Currencies.
    const Platform::Sprite* gemIcon = nullptr;
    const Platform::Sprite* starIcon = nullptr;
    const Platform::Sprite* gemAndStarIcon = nullptr;
    // Daily rewards.
    const Platform::Sprite* dailyRewardsActiveIcon = nullptr;
    const Platform::Sprite* dailyRewardsInactiveIcon = nullptr;
    const Platform::Sprite* dailyRewardsDayFrameDefault = nullptr;
    const Platform::Sprite* dailyRewardsDayFrameBright = nullptr;

    // These have no initial value here, so until the scene sets them they hold whatever
    // Platform::Color starts with.
    Platform::Color alphaDownColor;
    Platform::Color itemButtonDisabledColor;
    Platform::Color defaultWhiteColor;
    Platform::Color buttonDisabledColor;
    Platform::Color highLightedWhite;
    Platform::Color noOpacityWhite;

    /// Shown in an image while its picture downloads.
    const Platform::Sprite* imgPlaceholder = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
