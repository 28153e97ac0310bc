/*
 * Builds the table that ties each verb and path to an access level and a handler.
 * ServerApp::Create passes it to the dispatcher once, at startup, together with the services the
 * handlers work on. Handlers share one signature, taking the services, the request and the caller,
 * so a row can point straight at a function. A new endpoint needs its row here and the include
 * that declares its handler.
 */
#include "server/api/Routes.h"

#include "server/api/Achievements.h"
#include "server/api/Album.h"
#include "server/api/Auth.h"
#include "server/api/Country.h"
#include "server/api/DailyRewards.h"
#include "server/api/Items.h"
#include "server/api/Leaderboard.h"
#include "server/api/Play.h"
#include "server/api/Points.h"
#include "server/api/Profile.h"
#include "server/api/Purchases.h"
#include "server/api/Skins.h"
#include "server/api/StarHunt.h"

namespace AstronautServer {

namespace {

// Used for what does not depend on a player: the server's time, the newest app version, pictures,
// flags, the country list and the state of the leagues.
constexpr Access kOpen = Access::Open;
// Kept apart from the open level although neither asks for a token; the two rows that use it are
// the login and the token refresh.
constexpr Access kLogin = Access::Login;
// Handlers that read or change an account take the player id from the caller, not from the body,
// so their rows need this level. The star hunt state queries have it too, although their handlers
// ignore the caller.
constexpr Access kToken = Access::Token;

} // namespace

// Verb and path together identify a row: previous-login stands here twice, once to read and once
// to store. Braces mark a variable part of a path, as in "/achievements/{id}". That pattern would
// also fit "/achievements/claim-reward", but the one is a GET and the other a POST, so they do not
// collide; keep this in mind when adding a GET below such a path. The rewards list is registered
// with its trailing slash.
std::vector<Route> ApiRoutes() {
    // The login sends whatever token the game holds, often none: it is answered without one.
    return {
        {"POST", "/api/v1/auth/login", kLogin, Api::Login},
        {"POST", "/api/v1/auth/refresh-token", kLogin, Api::RefreshToken},
        {"POST", "/api/v1/auth/check-provider-id", kToken, Api::CheckProviderId},
        {"GET", "/api/v1/auth/current-time", kOpen, Api::CurrentTime},
        {"GET", "/api/v1/app/latest-version", kOpen, Api::LatestAppVersion},

        {"GET", "/api/v1/profile/me", kToken, Api::Me},
        {"POST", "/api/v1/profile/check-username-availability", kToken, Api::CheckUsernameAvailability},
        {"POST", "/api/v1/profile/change-username", kToken, Api::ChangeUsername},
        {"POST", "/api/v1/profile/change-country", kToken, Api::ChangeCountry},
        {"GET", "/api/v1/profile/get-daily-streak", kToken, Api::GetDailyStreak},
        {"POST", "/api/v1/profile/store-daily-streak", kToken, Api::StoreDailyStreak},
        {"GET", "/api/v1/profile/previous-login", kToken, Api::GetPreviousLogin},
        {"POST", "/api/v1/profile/previous-login", kToken, Api::StorePreviousLogin},

        {"GET", "/api/v1/rewards/", kToken, Api::DailyRewardDays},
        {"POST", "/api/v1/rewards/claim", kToken, Api::ClaimDailyReward},
        {"POST", "/api/v1/rewards/reset", kToken, Api::ResetDailyRewards},

        {"POST", "/api/v1/play/store-result", kToken, Api::StoreRunResult},
        {"POST", "/api/v1/points/store", kToken, Api::StorePoints},
        {"POST", "/api/v1/purchases/verify-receipt", kToken, Api::VerifyReceipt},

        {"GET", "/api/v1/achievements", kToken, Api::Achievements},
        {"GET", "/api/v1/achievements/{id}", kToken, Api::OneAchievement},
        {"POST", "/api/v1/achievements/store-achievement", kToken, Api::StoreAchievements},
        {"POST", "/api/v1/achievements/claim-reward", kToken, Api::ClaimAchievementReward},

        {"GET", "/api/v1/skins", kToken, Api::Skins},
        {"POST", "/api/v1/skins/unlock", kToken, Api::UnlockSkin},

        {"GET", "/api/v1/items", kToken, Api::Items},
        {"POST", "/api/v1/items/upgrade-item", kToken, Api::UpgradeItem},

        {"GET", "/api/v1/wallpapers/user", kToken, Api::Wallpapers},
        {"POST", "/api/v1/wallpapers/unlock", kToken, Api::UnlockWallpaper},
        {"GET", "/api/v1/AssetBundles/AlbumImages/{name}", kOpen, Api::AlbumPicture},

        {"GET", "/api/v1/country/get-all-countries", kOpen, Api::GetAllCountries},
        {"GET", "/api/v1/country/flags/{name}", kOpen, Api::CountryFlag},

        // ?rankingBy=meters|stars&leaderboardType=global|country|league|star_hunt&limit=N
        {"GET", "/api/v1/leaderboard", kToken, Api::Leaderboard},
        {"GET", "/api/v1/league/are-leagues-active", kOpen, Api::AreLeaguesActive},
        {"GET", "/api/v1/league/are-leagues-ended", kOpen, Api::AreLeaguesEnded},

        {"GET", "/api/v1/star-hunt/are-leagues-active", kToken, Api::AreStarHuntsActive},
        {"GET", "/api/v1/star-hunt/are-leagues-ended", kToken, Api::AreStarHuntsEnded},
        {"POST", "/api/v1/star-hunt/claim-reward", kToken, Api::ClaimStarHuntReward},
    };
}

} // namespace AstronautServer
