#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// GET /api/v1/wallpapers/user: every wallpaper with the absolute addresses of its picture and
/// thumbnail (on this server, as the caller addressed it), its price and whether the caller owns it.
ApiResult Wallpapers(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/wallpapers/unlock {"wallpaperId"}: charges the catalogue's price and unlocks it,
/// once; an owned or a hidden one is a 409 and charges nothing.
ApiResult UnlockWallpaper(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/AssetBundles/AlbumImages/{name}: a picture of the album or an achievement icon, as
/// it is, with its Content-Type; for "wallpapers-Android" and "thumbnails-Android" the content
/// package of the album's pictures (their addresses in "assets" and each one's SHA-256 in "sha256");
/// 404 for any other name.
ApiResult AlbumPicture(Services& services, const ApiRequest& request, const Caller& caller);

} // namespace AstronautServer::Api
