#pragma once

#include <string>
#include <vector>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Unlocks a wallpaper of the album.
struct AlbumPost : JsonObject {
    int wallpaperId = 0;

    bool operator==(const AlbumPost&) const = default;
};

PLATFORM_JSON_FIELDS(AlbumPost, wallpaperId)

/// One wallpaper of the album with the player's state of it.
struct AlbumImageInfo {
    int wallpaperId = 0;
    /// Where the full picture and its thumbnail are downloaded from.
    std::string imagePath;
    std::string imageThumbnailPath;
    /// Gems.
    int price = 0;
    bool hasBeenUnlocked = false;
    bool is_hidden = false;

    bool operator==(const AlbumImageInfo&) const = default;
};

PLATFORM_JSON_FIELDS(AlbumImageInfo, wallpaperId, imagePath, imageThumbnailPath, price, hasBeenUnlocked,
                     is_hidden)

struct AlbumResponse {
    std::vector<AlbumImageInfo> wallpapers;

    bool operator==(const AlbumResponse&) const = default;
};

PLATFORM_JSON_FIELDS(AlbumResponse, wallpapers)

struct BackAlbumImagesInfo : BackInfo {
    const char* TypeName() const override { return "BackAlbumImagesInfo"; }

    AlbumPost albumPost;
    AlbumResponse albumResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
