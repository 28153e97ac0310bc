/*
 * Pins the request paths held by the client's controllers, by comparing each constant in one table
 * with a literal written out by hand. A row carries the constant's name for the failure message,
 * the value read from its class and the expected text, and a single loop compares the last two. No
 * world, server or request is involved, so the spelling of the paths is checked, not whether a
 * server answers them. The test sits inside the controllers' own namespace, so their class names
 * need no qualification.
 */
#include "backend/BackController.h"

#include <gtest/gtest.h>

#include <string>

#include "backend/CountryController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "meta/AchievementController.h"
#include "meta/AlbumController.h"
#include "meta/DailyRewardsController.h"
#include "meta/ItemUpgradeController.h"
#include "meta/LeaderboardsController.h"
#include "meta/SkinController.h"
#include "meta/StarHuntController.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {
namespace {

// Nothing collects the constants, so a new endpoint needs a row added by hand; without one it goes
// unchecked and the test still passes.
TEST(EndpointPaths, EveryEndpointPathIsTheBackendsOwn) {
    struct Case {
        // Kept as text because the value does not carry its constant's name. Nothing compares it
        // with the next field, so the two must be kept in step by hand.
        const char* constant;
        // Held as std::string, so the comparison below is by content; with two `const char*`
        // fields EXPECT_EQ would compare addresses.
        std::string path;
        const char* expected;
    };
    // Expected values are whole literals, not built from a shared prefix, so a mistake in a common
    // part cannot appear on both sides. A final slash counts: "/api/v1/rewards/" does not match
    // "/api/v1/rewards". The query counts too: the global and country boards ask for limit=200,
    // the league and star hunt boards for limit=100. Where two constants share a path, as the get
    // and post forms of previous-login do, each has its own row, so changing one alone is noticed.
    const Case cases[] = {
        {"BackController::LoginURL", BackController::LoginURL, "/api/v1/auth/login"},
        {"BackController::GETNewKeyURL", BackController::GETNewKeyURL, "/api/v1/auth/refresh-token"},
        {"BackController::CheckProviderIdUrl", BackController::CheckProviderIdUrl,
         "/api/v1/auth/check-provider-id"},
        {"BackController::MeURL", BackController::MeURL, "/api/v1/profile/me"},
        {"BackController::IsUsernameAvailableURL", BackController::IsUsernameAvailableURL,
         "/api/v1/profile/check-username-availability"},
        {"BackController::ChangeUsernameURL", BackController::ChangeUsernameURL,
         "/api/v1/profile/change-username"},
        {"BackController::ChangeCountryURL", BackController::ChangeCountryURL,
         "/api/v1/profile/change-country"},
        {"DailyRewardsController::GetDayUrl", DailyRewardsController::GetDayUrl,
         "/api/v1/profile/get-daily-streak"},
        {"DailyRewardsController::PostDayUrl", DailyRewardsController::PostDayUrl,
         "/api/v1/profile/store-daily-streak"},
        {"DailyRewardsController::GetPreviousLoginUrl", DailyRewardsController::GetPreviousLoginUrl,
         "/api/v1/profile/previous-login"},
        {"DailyRewardsController::PostPreviousLoginUrl", DailyRewardsController::PostPreviousLoginUrl,
         "/api/v1/profile/previous-login"},
        {"DailyRewardsController::DailyRewardsClaimDetailsUrl",
         DailyRewardsController::DailyRewardsClaimDetailsUrl, "/api/v1/rewards/"},
        {"DailyRewardsController::DailyRewardsClaimRewardUrl",
         DailyRewardsController::DailyRewardsClaimRewardUrl, "/api/v1/rewards/claim"},
        {"DailyRewardsController::DailyRewardsClaimDetailsReset",
         DailyRewardsController::DailyRewardsClaimDetailsReset, "/api/v1/rewards/reset"},
        {"SaveDataControllerBackEnd::StoreResultUrl", SaveDataControllerBackEnd::StoreResultUrl,
         "/api/v1/play/store-result"},
        {"SaveDataControllerBackEnd::StorePointsUrl", SaveDataControllerBackEnd::StorePointsUrl,
         "/api/v1/points/store"},
        {"AchievementController::GetUserAchievementsUrl", AchievementController::GetUserAchievementsUrl,
         "/api/v1/achievements"},
        {"AchievementController::StoreAchievementUrl", AchievementController::StoreAchievementUrl,
         "/api/v1/achievements/store-achievement"},
        {"AchievementController::ClaimAchievementUrl", AchievementController::ClaimAchievementUrl,
         "/api/v1/achievements/claim-reward"},
        {"SkinController::GetSkinsUrl", SkinController::GetSkinsUrl, "/api/v1/skins"},
        {"SkinController::UnlockSkinUrl", SkinController::UnlockSkinUrl, "/api/v1/skins/unlock"},
        {"ItemUpgradeController::GetUserItemsUpgradeInfoUrl",
         ItemUpgradeController::GetUserItemsUpgradeInfoUrl, "/api/v1/items"},
        {"ItemUpgradeController::UpgradeUserItemUrl", ItemUpgradeController::UpgradeUserItemUrl,
         "/api/v1/items/upgrade-item"},
        {"AlbumController::GetAllUserWallpapersUrl", AlbumController::GetAllUserWallpapersUrl,
         "/api/v1/wallpapers/user"},
        {"AlbumController::UnlockWallpaperUrl", AlbumController::UnlockWallpaperUrl,
         "/api/v1/wallpapers/unlock"},
        {"CountryController::ALL_COUNTRIES_URL", CountryController::ALL_COUNTRIES_URL,
         "/api/v1/country/get-all-countries"},
        {"LeaderboardsController::GlobalLeaderboardUrl", LeaderboardsController::GlobalLeaderboardUrl,
         "/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200"},
        {"LeaderboardsController::CountryLeaderboardUrl", LeaderboardsController::CountryLeaderboardUrl,
         "/api/v1/"
         "leaderboard?rankingBy=meters&leaderboardType=country&limit=200"},
        {"LeaderboardsController::LeagueLeaderboardUrl", LeaderboardsController::LeagueLeaderboardUrl,
         "/api/v1/leaderboard?rankingBy=stars&leaderboardType=league&limit=100"},
        {"LeaderboardsController::LeagueStartedInfoUrl", LeaderboardsController::LeagueStartedInfoUrl,
         "/api/v1/league/are-leagues-active"},
        {"LeaderboardsController::LeagueEndedInfoUrl", LeaderboardsController::LeagueEndedInfoUrl,
         "/api/v1/league/are-leagues-ended"},
        {"LeaderboardsController::ChangeCountryUrl", LeaderboardsController::ChangeCountryUrl,
         "/api/v1/profile/change-country"},
        {"StarHuntController::StarHuntStartedInfoUrl", StarHuntController::StarHuntStartedInfoUrl,
         "/api/v1/star-hunt/are-leagues-active"},
        {"StarHuntController::StarHuntEndedInfoUrl", StarHuntController::StarHuntEndedInfoUrl,
         "/api/v1/star-hunt/are-leagues-ended"},
        {"StarHuntController::StarHuntClaimPrizeUrl", StarHuntController::StarHuntClaimPrizeUrl,
         "/api/v1/star-hunt/claim-reward"},
        {"StarHuntController::StarHuntLeaderboardUrl", StarHuntController::StarHuntLeaderboardUrl,
         "/api/v1/"
         "leaderboard?rankingBy=stars&leaderboardType=star_hunt&limit=100"},
    };
    // Goes through the whole table even after a mismatch, because EXPECT_EQ records a failure and
    // carries on: two wrong paths give two reports in one run.
    for (const Case& c : cases) {
        // The trace lasts for one pass of the loop and adds the constant's name to a failure,
        // which would otherwise name just c.path and c.expected with their values.
        SCOPED_TRACE(c.constant);
        EXPECT_EQ(c.path, c.expected);
    }
}

} // namespace
} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
