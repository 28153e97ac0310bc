#include "server/api/Album.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <limits>
#include <set>

namespace AstronautServer::Api {

namespace {

constexpr const char* kPictureFolder = "/api/v1/AssetBundles/AlbumImages/";

Expected<std::set<std::int64_t>, ApiError> OwnedWallpapers(Services& services, std::int64_t playerId) {
    StoreResult<std::vector<PlayerUnlock>> unlocks = services.store.Unlocks(playerId);
    if (!unlocks) {
        return FromStoreError(unlocks.error());
    }
    std::set<std::int64_t> owned;
    for (const PlayerUnlock& unlock : *unlocks) {
        if (unlock.kind == "wallpaper") {
            owned.insert(unlock.ref);
        }
    }
    return owned;
}

/// A content package by name: what it holds, as the addresses of its pictures in order.
/// "wallpapers" holds the album's full pictures, "thumbnails" their thumbnails.
ApiResult Bundle(Services& services, const ApiRequest& request, const std::string& bundle) {
    if (bundle != "wallpapers" && bundle != "thumbnails") {
        return ApiError{404, "unknown_bundle", "No content package has that name."};
    }
    ApiResponse response;
    response.body["bundle"] = bundle;
    response.body["platform"] = "Android";
    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    for (const WallpaperDefinition& wallpaper : services.catalogue.meta.wallpapers) {
        assets.push_back(request.baseUrl + kPictureFolder +
                         (bundle == "wallpapers" ? wallpaper.image : wallpaper.thumbnail));
    }
    response.body["assets"] = std::move(assets);
    return response;
}

} // namespace

ApiResult Wallpapers(Services& services, const ApiRequest& request, const Caller& caller) {
    Expected<std::set<std::int64_t>, ApiError> owned = OwnedWallpapers(services, caller.playerId);
    if (!owned) {
        return owned.error();
    }
    // The game downloads these addresses as they are, without its backend address in front.
    const std::string folder = request.baseUrl + kPictureFolder;
    ApiResponse response;
    response.body = nlohmann::ordered_json::array();
    for (const WallpaperDefinition& wallpaper : services.catalogue.meta.wallpapers) {
        nlohmann::ordered_json entry;
        entry["wallpaperId"] = wallpaper.id;
        entry["imagePath"] = folder + wallpaper.image;
        entry["imageThumbnailPath"] = folder + wallpaper.thumbnail;
        entry["price"] = wallpaper.price;
        entry["hasBeenUnlocked"] = owned->count(wallpaper.id) > 0;
        entry["is_hidden"] = wallpaper.isHidden;
        response.body.push_back(std::move(entry));
    }
    return response;
}

ApiResult UnlockWallpaper(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> id =
        IntField(request.body, "wallpaperId", 0, std::numeric_limits<std::int32_t>::max());
    if (!id) {
        return id.error();
    }
    const WallpaperDefinition* wallpaper = services.catalogue.meta.FindWallpaper(*id);
    if (!wallpaper) {
        return ApiError{404, "unknown_wallpaper", "No wallpaper has that id."};
    }
    Expected<std::set<std::int64_t>, ApiError> owned = OwnedWallpapers(services, caller.playerId);
    if (!owned) {
        return owned.error();
    }
    const ApiError alreadyUnlocked{409, "already_unlocked", "The wallpaper is unlocked already."};
    if (owned->count(wallpaper->id)) {
        return alreadyUnlocked;
    }
    if (wallpaper->isHidden) {
        return ApiError{409, "wallpaper_unavailable", "The wallpaper is not offered."};
    }
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "wallpaper";
    change.gemsDelta = -wallpaper->price;
    change.now = services.clock();
    change.unlocks.push_back(PlayerUnlock{"wallpaper", wallpaper->id, 0, change.now});
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        return after.error() == StoreError::Conflict ? alreadyUnlocked : FromStoreError(after.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    return response;
}

ApiResult AlbumPicture(Services& services, const ApiRequest& request, const Caller&) {
    // Only the catalogue's own names: nothing from the request ever reaches a file path.
    const auto& pictures = services.catalogue.meta.pictures;
    const std::string& name = request.pathParameter;
    const std::string platform = "-Android";
    if (name.size() > platform.size() &&
        name.compare(name.size() - platform.size(), platform.size(), platform) == 0) {
        return Bundle(services, request, name.substr(0, name.size() - platform.size()));
    }
    const auto found = pictures.find(name);
    if (found == pictures.end()) {
        return ApiError{404, "unknown_picture", "No picture has that name."};
    }
    ApiResponse response;
    response.contentType = found->second.contentType;
    response.rawBody = found->second.bytes;
    return response;
}

} // namespace AstronautServer::Api
