/*
 * Keeps the player's wallpaper collection in step with the backend. Each login event starts a
 * fetch, and a usable answer replaces the list that the album screen reads. A failed fetch
 * refreshes the token and begins again through GetUserWallpapers, with albumBackErrorCounter
 * carrying the failures in a row from one attempt to the next.
 */
#include "meta/AlbumController.h"

#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/services/GallerySaver.h"

#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_BackEnd::AlbumImageInfo;
using NS_BackEnd::JsonHelper;
using NS_Events::NetworkEvents;

void AlbumController::OnEnable() {
    NetworkEvents::OnUserLoggedInBack.Add<&AlbumController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&AlbumController::OnUserLoggedInAgain>(this);
}

void AlbumController::OnDisable() {
    NetworkEvents::OnUserLoggedInBack.Remove<&AlbumController::OnUserLoggedInBack>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&AlbumController::OnUserLoggedInAgain>(this);
}

void AlbumController::Start() {
    Platform::GallerySaver::SetSaveDuplicates(false);
}

void AlbumController::GetUserWallpapers() {
    if (BackController::controller == nullptr) {
        Platform::Log::Warning("album: no backend client; the collection stays as it is");
        return;
    }
    StartRoutine(FetchWallpapers());
}

Platform::Routine AlbumController::FetchWallpapers() {
    auto request =
        std::make_shared<Platform::WebRequest>(BackController::Url(GetAllUserWallpapersUrl), "GET");
    bool succeeded = false;
    // The lambda writes to a local of this routine, which stays suspended, and so alive, until
    // GetRequest has finished.
    co_await BackController::controller->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        OnSuccessGetUserWallpapers(request->text());
        co_return;
    }
    const std::string text = request->error() + " " + request->text();
    // The first three failures find the counter at 0, 1 and 2 and try again. The fourth finds 3,
    // resets it and stops, so the next fetch has all its retries back.
    if (albumBackErrorCounter > 2) {
        albumBackErrorCounter = 0;
        Platform::Log::Info("get all user wallpapers error: " + text);
        co_return;
    }
    ++albumBackErrorCounter;
    // Looked up again when the recovery ends: this component may be gone by then.
    const BackController::Action again = [] {
        if (AlbumController* self = controller) {
            self->GetUserWallpapers();
        }
    };
    if (BackController* back = BackController::controller) {
        StartRoutine(back->RefreshJwt(false, again, again));
    }
}

void AlbumController::OnSuccessGetUserWallpapers(std::string_view text) {
    albumBackErrorCounter = 0;
    backAlbumImagesInfo.responseJson = std::string(text);
    backAlbumImagesInfo.albumResponse.wallpapers =
        JsonHelper::FromJson<AlbumImageInfo>(JsonHelper::FixJson(text));
    // By now responseJson and wallpapers hold the new answer whatever it was; only userImagesInfo
    // is spared by an empty one.
    if (backAlbumImagesInfo.albumResponse.wallpapers.empty()) {
        return;
    }
    userImagesInfo = backAlbumImagesInfo.albumResponse.wallpapers;
    Platform::Log::Info("get all user wallpapers success: " + std::string(text));
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
