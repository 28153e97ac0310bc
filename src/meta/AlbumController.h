#pragma once

#include "backend/BackAlbumImagesInfo.h"
#include "core/Singleton.h"
#include "platform/routine/Routine.h"

#include <string_view>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The wallpaper album: the backend's collection with prices and what the player owns, in the
/// backend's order. Fetched at every login; an empty or unreadable answer keeps the list it had.
/// Main thread only.
class AlbumController : public Singleton<AlbumController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetAllUserWallpapersUrl = "/api/v1/wallpapers/user";
    static constexpr const char* UnlockWallpaperUrl = "/api/v1/wallpapers/unlock";

    void OnEnable() override;
    void OnDisable() override;
    /// The album never keeps a second copy of a picture saved before.
    void Start() override;

    /// Fetches the collection; a failure recovers the token and asks again, three times in a row
    /// at most.
    void GetUserWallpapers();
    /// Takes the backend's answer (`text`, a JSON array of wallpapers).
    void OnSuccessGetUserWallpapers(std::string_view text);

    std::vector<NS_BackEnd::AlbumImageInfo> userImagesInfo;
    NS_BackEnd::BackAlbumImagesInfo backAlbumImagesInfo;
    int albumBackErrorCounter = 0;

private:
    void OnUserLoggedInBack() { GetUserWallpapers(); }
    void OnUserLoggedInAgain() { GetUserWallpapers(); }
    Platform::Routine FetchWallpapers();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
