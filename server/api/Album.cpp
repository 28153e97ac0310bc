/*
 * Lists the wallpapers, sells them and delivers the picture bytes. Wallpapers and Bundle build
 * addresses from the caller's base URL and the picture folder, and AlbumPicture answers those
 * addresses from the pictures held in the catalogue. Ownership is not stored with the wallpapers:
 * it is read for each request as the set of the player's "wallpaper" unlocks, which
 * UnlockWallpaper hands on to BuyOnce.
 */
#include "server/api/Album.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/api/Unlocks.h"
#include "server/auth/ServerKeys.h"
#include "server/catalogue/Catalogue.h"

#include <limits>
#include <set>

namespace AstronautServer::Api {

namespace {

// Joined to the base URL and a picture's name; it has to match the path that leads to
// AlbumPicture, or the listed addresses find nothing.
constexpr const char* kPictureFolder = "/api/v1/AssetBundles/AlbumImages/";

// The kind "wallpaper" here must equal the one in UnlockWallpaper's offer, otherwise a bought
// wallpaper would never show as owned.
Expected<std::set<std::int64_t>, ApiError> OwnedWallpapers(Services& services, std::int64_t playerId) {
    return OwnedIds(services, playerId, "wallpaper");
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
    // Two parallel lists: entry i of the hashes belongs to entry i of the assets, so each pass of
    // the loop must add exactly one to both.
    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    nlohmann::ordered_json hashes = nlohmann::ordered_json::array();
    const auto& pictures = services.catalogue.meta.pictures;
    for (const WallpaperDefinition& wallpaper : services.catalogue.meta.wallpapers) {
        const bool full = bundle == "wallpapers";
        const std::string& name = full ? wallpaper.image : wallpaper.thumbnail;
        assets.push_back(request.baseUrl + kPictureFolder + name);
        const std::string& stated = full ? wallpaper.imageSha256 : wallpaper.thumbnailSha256;
        const auto picture = pictures.find(name);
        // A hash stated in the catalogue wins. Without one, the hash is computed from the
        // picture's bytes, and if the catalogue holds no such picture either, the empty stated
        // value goes out to keep the lists equally long. The condition before the question mark is
        // the whole "or" expression.
        hashes.push_back(!stated.empty() || picture == pictures.end() ? stated
                                                                      : Sha256Hex(picture->second.bytes));
    }
    response.body["assets"] = std::move(assets);
    // What each asset's bytes must hash to: the game uses none that does not.
    response.body["sha256"] = std::move(hashes);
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
    // Hidden wallpapers are listed too, marked by is_hidden, so an owner of one still finds it
    // here.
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

// Only the id comes from the request; the price and the hidden flag are the catalogue's, so a
// client cannot name its own price. The owned set is loaded before the purchase because BuyOnce
// takes it as input.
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
    return BuyOnce(services, caller, *owned,
                   UnlockOffer{"wallpaper", wallpaper->id, wallpaper->price, wallpaper->isHidden,
                               ApiError{409, "already_unlocked", "The wallpaper is unlocked already."},
                               ApiError{409, "wallpaper_unavailable", "The wallpaper is not offered."}});
}

ApiResult AlbumPicture(Services& services, const ApiRequest& request, const Caller&) {
    // Only the catalogue's own names: nothing from the request ever reaches a file path.
    const auto& pictures = services.catalogue.meta.pictures;
    const std::string& name = request.pathParameter;
    // The suffix decides between package and picture: "wallpapers-Android" has 18 characters, 8 of
    // them the suffix, which leaves "wallpapers" for Bundle. The size must be strictly greater, so
    // a bare "-Android" is looked up as a picture. Because this test comes first, a picture whose
    // name ended this way could not be reached.
    const std::string platform = "-Android";
    if (name.size() > platform.size() &&
        name.compare(name.size() - platform.size(), platform.size(), platform) == 0) {
        return Bundle(services, request, name.substr(0, name.size() - platform.size()));
    }
    const auto found = pictures.find(name);
    if (found == pictures.end()) {
        return ApiError{404, "unknown_picture", "No picture has that name."};
    }
    // The answer is the raw bytes with their own content type, not a JSON body as in the other
    // handlers.
    ApiResponse response;
    response.contentType = found->second.contentType;
    response.rawBody = found->second.bytes;
    return response;
}

} // namespace AstronautServer::Api
