#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The wallpaper album; for now only its endpoint paths.
class AlbumController : public Singleton<AlbumController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetAllUserWallpapersUrl = "/api/v1/wallpapers/user";
    static constexpr const char* UnlockWallpaperUrl = "/api/v1/wallpapers/unlock";
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
