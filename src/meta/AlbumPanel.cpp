/*
 * Shows the wallpaper collection as a list of items and carries each picture from locked, to
 * bought with gems, to downloaded, to saved in the phone's gallery. A press arrives as a position
 * in the list, and the state of that item decides which of these steps runs. Purchases go through
 * the backend first; gems, flags and labels change here only once it has agreed. Items and the
 * collection in AlbumController are matched by position, while the backend knows a picture by its
 * wallpaper id.
 */
#include "meta/AlbumPanel.h"

#include "backend/BackController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AlbumController.h"
#include "meta/ItemScrollWallpaper.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebRequest.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Analytics.h"
#include "platform/services/GallerySaver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::AlbumController;
using NS_Singleton::BackController;
using NS_Singleton::GameController;
using NS_Singleton::StoreAuthentication;
using NS_Singleton::UI_AudioController;
using Pool = UI_AudioController::GuiAudioPool;

namespace {

// A missing store object counts as not logged in.
bool LoggedInBackend() {
    const StoreAuthentication* store = StoreAuthentication::controller;
    return store != nullptr && store->IsLoggedInBackend();
}

} // namespace

void AlbumPanel::OnEnable() {
    // Each showing starts with a full set of unlock retries.
    unlockImageErrorCounter = 0;
    UpdateUnlockedPicturesInfo();
    // Items are built once, so later showings skip this and only refresh the buttons below. A
    // showing before login leaves the list empty, and the next one tries again.
    if (albumItems.empty() && LoggedInBackend()) {
        Populate();
    }
    if (internetCheckText != nullptr) {
        internetCheckText->gameObject().SetActive(false);
    }
    for (ItemScrollWallpaper* item : albumItems) {
        item->UpdateButton();
    }
}

void AlbumPanel::Start() {
    savedFxPos = {0, 0};
}

void AlbumPanel::UpdateUnlockedPicturesInfo() {
    const AlbumController* album = AlbumController::controller;
    if (unlockedPicturesText == nullptr || album == nullptr) {
        return;
    }
    // Hidden pictures count in the total too: 3 owned out of a collection of 12 reads "3/12", even
    // if some of the 12 are not in view.
    const auto owned =
        std::count_if(album->userImagesInfo.begin(), album->userImagesInfo.end(),
                      [](const NS_BackEnd::AlbumImageInfo& image) { return image.hasBeenUnlocked; });
    unlockedPicturesText->SetText(
        Platform::Format("{0}/{1}", static_cast<int>(owned), static_cast<int>(album->userImagesInfo.size())));
}

void AlbumPanel::Populate() {
    const AlbumController* album = AlbumController::controller;
    if (album == nullptr || album->userImagesInfo.empty() || !albumItems.empty()) {
        return;
    }
    if (!itemPrefab.valid() || contentPanel == nullptr) {
        Platform::Log::Warning("album: the panel has no item template or content area to fill");
        return;
    }
    Platform::Scene& scene = gameObject().scene();
    for (std::size_t i = 0; i < album->userImagesInfo.size(); ++i) {
        const NS_BackEnd::AlbumImageInfo& image = album->userImagesInfo[i];
        Platform::GameObject& copy = scene.Instantiate(itemPrefab, &contentPanel->transform());
        auto* item = copy.GetComponent<ItemScrollWallpaper>();
        // The copy is already in the scene at this point, so it has to be destroyed or it would
        // stay in the list as an item that nothing tracks.
        if (item == nullptr) {
            Platform::Log::Warning("album: the item template makes no ItemScrollWallpaper");
            Platform::Destroy(copy);
            continue;
        }
        albumItems.push_back(item);
        item->albumPanel = this;
        item->id = image.wallpaperId;
        // The position in albumItems, which the press, download, unlock and save methods take as
        // their id. It is not the wallpaper id stored just above.
        item->arrayId = static_cast<int>(albumItems.size() - 1);
        if (item->priceText != nullptr) {
            item->priceText->SetText("BUY   " + std::to_string(image.price));
        }
        item->isUnlocked = image.hasBeenUnlocked;
        item->UpdateButton();
        item->imageUrl = image.imagePath;
        item->imageThumbnailUrl = image.imageThumbnailPath;
        item->LoadImage(true);
        // A hidden picture that is not owned still gets its item, only switched off. Leaving it
        // out would shift the items after it away from their entries in userImagesInfo.
        if (image.is_hidden && !image.hasBeenUnlocked) {
            copy.SetActive(false);
        }
    }
}

void AlbumPanel::OnClickButton(int id) {
    VibrationController::Vibrate(100);
    AlbumController* album = AlbumController::controller;
    // The id indexes both lists, so it is checked against both: the collection can be replaced by
    // a later fetch while the items stay as built.
    if (!LoggedInBackend() || albumItems.empty() || !IsItem(id) || album == nullptr ||
        static_cast<std::size_t>(id) >= album->userImagesInfo.size()) {
        return;
    }
    ItemScrollWallpaper& item = *albumItems[static_cast<std::size_t>(id)];
    // Owned but not held in memory: the first press downloads the picture, and a later press,
    // finding the bytes there, saves them to the gallery.
    if (item.isUnlocked && !item.HasSavedImage()) {
        UI_AudioController::Play(&Pool::click);
        DownloadImage(id);
        return;
    }
    if (item.isUnlocked) {
        SaveImageToGallery(id);
        UI_AudioController::Play(&Pool::click);
        return;
    }
    const GameController* game = GameController::controller;
    const int price = album->userImagesInfo[static_cast<std::size_t>(id)].price;
    // A balance equal to the price is enough: with a price of 50, 50 gems go on to the purchase
    // and 49 open the gem prompt. Without a game controller the balance is unknown and treated as
    // too low.
    if (game == nullptr || game->gemsSum < price) {
        if (openBuyGemsPanel) {
            openBuyGemsPanel();
        }
        return;
    }
    UnlockImageBack(id);
}

void AlbumPanel::DownloadImage(int imageId) {
    if (IsItem(imageId)) {
        StartRoutine(DownloadImageInternal(imageId));
    }
}

// Needs a valid id, since the lookup below is unchecked; DownloadImage tests it before starting
// the routine.
Platform::Routine AlbumPanel::DownloadImageInternal(int id) {
    ItemScrollWallpaper* item = albumItems[static_cast<std::size_t>(id)];
    // Stops a second press from starting the same download again during the wait.
    if (item->unlockButtonBtn != nullptr) {
        item->unlockButtonBtn->SetInteractable(false);
    }
    if (item->buttonText != nullptr) {
        item->buttonText->SetText(kDownloadingLabel);
    }
    Platform::WebRequest request(item->imageUrl, "GET");
    request.SetDownloadKind(Platform::DownloadKind::Picture);
    co_await request;
    // The items are this panel's children: ending with the panel, this routine never sees one go.
    if (request.result() == Platform::WebResult::Success) {
        Platform::RenderWorld& render = Platform::RenderWorld::Of(gameObject().scene().engine());
        std::string error;
        // The downloaded bytes are kept beside the decoded sprite because the gallery is given
        // these bytes, not the sprite.
        const std::string bytes = request.data();
        // The suffix gives the full picture a name of its own among the sprites, distinct for each
        // position even when two items share an address.
        const Platform::Sprite* sprite = render.sprites().AddPicture(
            item->imageUrl + "#full-" + std::to_string(id), bytes, render.backend(), error);
        if (sprite != nullptr) {
            item->TakeSavedImage(
                bytes, std::make_shared<const Platform::DownloadedPicture>(render, *sprite, bytes.size()));
            ShowFullPicture(*item);
        } else {
            Platform::Log::Warning("album: the full picture " + item->imageUrl +
                                   " does not decode: " + error);
        }
    } else {
        Platform::Log::Warning("album: the full picture " + item->imageUrl +
                               " did not download: " + request.error());
    }
    if (item->unlockButtonBtn != nullptr) {
        item->unlockButtonBtn->gameObject().SetActive(true);
    }
    // Reached after success and failure alike. Nothing else in this routine replaces the disabled
    // button and the downloading label set before the wait.
    item->UpdateButton();
}

void AlbumPanel::UnlockImageBack(int id) {
    const StoreAuthentication* store = StoreAuthentication::controller;
    AlbumController* albumNow = AlbumController::controller;
    BackController* back = BackController::controller;
    if (store == nullptr || !(store->isSocialLoggedIn || store->IsLoggedInBackend()) || albumNow == nullptr ||
        back == nullptr || !IsItem(id)) {
        return;
    }
    // The id changes meaning here: from a position in the list to the number the backend uses for
    // the picture.
    const int wallpaperId = albumItems[static_cast<std::size_t>(id)]->id;
    albumNow->backAlbumImagesInfo.albumPost.wallpaperId = wallpaperId;
    Platform::Log::Info("Wallpaper id: " + std::to_string(wallpaperId));
    // Runs after a wait, so the controller is looked up and the position checked again instead of
    // relying on the tests made before the request.
    const BackController::Action onSuccess = [this, id] {
        AlbumController* album = AlbumController::controller;
        if (album == nullptr || !IsItem(id) || static_cast<std::size_t>(id) >= album->userImagesInfo.size()) {
            return;
        }
        unlockImageErrorCounter = 0;
        Platform::Log::Info("wallpaper unlocked " + album->backAlbumImagesInfo.responseJson);
        NS_BackEnd::AlbumImageInfo& image = album->userImagesInfo[static_cast<std::size_t>(id)];
        if (GameController* game = GameController::controller) {
            game->AddToGemsAll(-image.price);
            game->UpdateGemsText();
        }
        // Both flags are set before the redraws that read them: UpdateUnlockedPicturesInfo counts
        // hasBeenUnlocked, and presses go by the item's isUnlocked.
        image.hasBeenUnlocked = true;
        ItemScrollWallpaper& item = *albumItems[static_cast<std::size_t>(id)];
        item.isUnlocked = true;
        item.UpdateButton();
        UpdateUnlockedPicturesInfo();
        UI_AudioController::Play(&Pool::buy);
        Platform::Analytics::CustomEvent("Wallpaper_Purchased_For_Gems");
        // Saved last, once the gems have been deducted.
        if (GameController* game = GameController::controller) {
            game->SaveProgress();
        }
    };
    const BackController::Action onError = [this, id] {
        const AlbumController* album = AlbumController::controller;
        const std::string text = album != nullptr ? album->backAlbumImagesInfo.responseJson : std::string();
        // Three failures each refresh the token and ask again; the fourth finds the counter at 3,
        // resets it and plays the refusal sound. The counter belongs to the panel, not to one
        // picture.
        if (unlockImageErrorCounter > 2) {
            unlockImageErrorCounter = 0;
            Platform::Log::Info("error unlocking wallpaper, counter: " +
                                std::to_string(unlockImageErrorCounter) + ", " + text);
            UI_AudioController::Play(&Pool::cantBuy);
            return;
        }
        ++unlockImageErrorCounter;
        const BackController::Action again = [this, id] { UnlockImageBack(id); };
        if (BackController* recovery = BackController::controller) {
            // The same action is passed for both outcomes of the refresh, so the unlock is sent
            // again either way, passing all the checks at the top of UnlockImageBack once more.
            StartRoutine(recovery->RefreshJwt(false, again, again));
        }
    };
    StartRoutine(back->MakeRequest(BackController::Url(AlbumController::UnlockWallpaperUrl),
                                   &albumNow->backAlbumImagesInfo.albumPost, "POST",
                                   albumNow->backAlbumImagesInfo, true, onError, onSuccess));
}

void AlbumPanel::SaveImageToGallery(int id) {
    if (!IsItem(id)) {
        return;
    }
    ItemScrollWallpaper* item = albumItems[static_cast<std::size_t>(id)];
    // Never starts a download: without bytes from DownloadImageInternal there is nothing to save.
    if (!item->HasSavedImage()) {
        return;
    }
    if (item->unlockButtonBtn != nullptr) {
        item->unlockButtonBtn->SetInteractable(false);
    }
    // The large view may be showing another item's picture by now, so the one being saved is put
    // back.
    ShowFullPicture(*item);
    // The saver may answer after this panel has gone (a real gallery answers later): the item is
    // looked up again by its position in whichever album panel is there then.
    Platform::GallerySaver::Save(
        item->SavedImageBytes(), kGalleryAlbum, Platform::Format("Nyxira{0}.jpg", id),
        [this, id](bool success, const std::string& path) {
            Platform::Log::Info("album: saved to gallery: " + std::string(success ? "yes " : "no ") + path);
            if (success && IsItem(id)) {
                albumItems[static_cast<std::size_t>(id)]->PlaySavedFx();
            }
        });
    if (item->unlockButtonBtn != nullptr) {
        item->unlockButtonBtn->SetInteractable(true);
    }
}

void AlbumPanel::UpdateInternetCheck() {
    if (internetCheckText == nullptr) {
        return;
    }
    // An active try-again button is the sign of a failed thumbnail; no separate flag is kept. An
    // empty list has no failures, so the notice is hidden.
    const bool anyFailed =
        std::any_of(albumItems.begin(), albumItems.end(), [](const ItemScrollWallpaper* item) {
            return item->tryAgainButton != nullptr && item->tryAgainButton->gameObject().activeSelf();
        });
    internetCheckText->gameObject().SetActive(anyFailed);
}

void AlbumPanel::ShowFullPicture(const ItemScrollWallpaper& item) {
    // An item without a full picture leaves the large view as it is instead of clearing it.
    if (fullPictureImage == nullptr || item.SavedPicture() == nullptr) {
        return;
    }
    fullPictureImage->sprite = item.SavedPicture()->sprite;
    fullPictureImage->gameObject().SetActive(true);
    if (fullPictureHint != nullptr) {
        fullPictureHint->SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_Core
