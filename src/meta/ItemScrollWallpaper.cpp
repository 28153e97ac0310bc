/*
 * Drives one album entry: it switches the button between price and download/save label, loads the
 * entry's picture into its icon and holds the full picture once handed over. Taps go on to the
 * album panel, which gets the entry's `arrayId`. Load results come back through a callback that
 * updates the try-again button and has the panel redo its internet check. Nothing here redraws the
 * button on a state change, so `UpdateButton` has to be called after `isUnlocked` or the held
 * picture changes.
 */
#include "meta/ItemScrollWallpaper.h"

#include "backend/StoreAuthentication.h"
#include "core/FX_Assets.h"
#include "core/PoolManager.h"
#include "meta/AlbumPanel.h"
#include "platform/net/ImageDownloader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::StoreAuthentication;

// Each branch sets both texts, one on and one off, so an item that goes from locked to owned keeps
// no leftover price. The price is only shown or hidden here; its text is not written.
void ItemScrollWallpaper::UpdateButton() {
    if (unlockButtonBtn != nullptr) {
        unlockButtonBtn->SetInteractable(true);
    }
    if (isUnlocked) {
        if (buttonImage != nullptr && albumPanel != nullptr) {
            buttonImage->sprite = albumPanel->SaveToPhoneButtonSprite();
        }
        if (buttonText != nullptr) {
            buttonText->gameObject().SetActive(true);
            buttonText->SetText(HasSavedImage() ? AlbumPanel::kSaveLabel : AlbumPanel::kDownloadLabel);
        }
        if (priceText != nullptr) {
            priceText->gameObject().SetActive(false);
        }
        return;
    }
    if (buttonImage != nullptr && albumPanel != nullptr) {
        buttonImage->sprite = albumPanel->UnlockButtonSprite();
    }
    if (buttonText != nullptr) {
        buttonText->gameObject().SetActive(false);
    }
    if (priceText != nullptr) {
        priceText->gameObject().SetActive(true);
    }
}

void ItemScrollWallpaper::OnClickButton() {
    const StoreAuthentication* store = StoreAuthentication::controller;
    if (store == nullptr || !store->IsLoggedInBackend() || albumPanel == nullptr) {
        return;
    }
    albumPanel->OnClickButton(arrayId);
}

void ItemScrollWallpaper::LoadImage(bool isThumbNail) {
    // Hidden before the new attempt so that an earlier failure does not stay on screen; the
    // callback in `LoadSpriteImageFromUrl` shows it again if this attempt fails too.
    if (tryAgainButton != nullptr) {
        tryAgainButton->gameObject().SetActive(false);
    }
    LoadSpriteImageFromUrl(isThumbNail);
}

void ItemScrollWallpaper::LoadSpriteImageFromUrl(bool isThumbnail) {
    // Without an engine or an icon no download starts and the callback does not run, so the
    // try-again button stays as `LoadImage` left it.
    Platform::Engine* engine = Platform::Engine::TryCurrent();
    if (engine == nullptr || iconImage == nullptr) {
        return;
    }
    // The downloader keeps the picture for later showings and drops the answer when this item
    // goes first, so nothing here outlives the item.
    Platform::ImageDownloader::Of(*engine).Load(isThumbnail ? imageThumbnailUrl : imageUrl, *iconImage,
                                                nullptr, [this](bool shown) {
                                                    if (tryAgainButton != nullptr) {
                                                        tryAgainButton->gameObject().SetActive(!shown);
                                                    }
                                                    if (albumPanel != nullptr) {
                                                        albumPanel->UpdateInternetCheck();
                                                    }
                                                });
}

void ItemScrollWallpaper::PlaySavedFx() {
    const Platform::Vector3 position = gameObject().transform().position();
    // The position goes to the panel even when the effect itself cannot be played for want of
    // assets or a pool.
    if (albumPanel != nullptr) {
        albumPanel->savedFxPos = {position.x, position.y};
    }
    FX_Assets* effects = FX_Assets::Controller();
    NS_Singleton::PoolManager* pools = NS_Singleton::PoolManager::controller;
    if (effects != nullptr && pools != nullptr) {
        pools->ReuseObject(effects->savedImageFx, {position.x, position.y, 0}, 0);
    }
}

void ItemScrollWallpaper::TakeSavedImage(std::string bytes,
                                         std::shared_ptr<const Platform::DownloadedPicture> picture) {
    // From here on `HasSavedImage` is true, even for empty bytes, because the optional then holds
    // a value. `SavedImageBytes` dereferences that optional, so callers must check `HasSavedImage`
    // first.
    savedImage = std::move(bytes);
    savedPicture = std::move(picture);
}

} // namespace QuorvexAstronaut::NS_Core
