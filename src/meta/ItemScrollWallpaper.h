#pragma once

#include "ui/ScrollItem.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform {
class Button;
class Text;
struct DownloadedPicture;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class AlbumPanel;

/// One picture of the album: its thumbnail, its price or its download/save button. The inherited
/// `id` holds the wallpaper's id, `arrayId` its position in the album. Its panel makes it, fills
/// it and owns the list it is in.
class ItemScrollWallpaper : public ScrollItem<> {
public:
    /// Shows the button as the picture's state says: the price while not owned; "DOWNLOAD" while
    /// owned without the full picture; "SAVE TO GALLERY" once it is held. The button is usable.
    void UpdateButton();
    /// The player tapped the button; nothing unless logged in to the backend.
    void OnClickButton();
    /// Hides the try-again button and downloads the thumbnail (or the full picture) into the icon.
    void LoadImage(bool isThumbNail);
    /// The download LoadImage starts; its failure shows the panel's internet notice and this
    /// item's try-again button.
    void LoadSpriteImageFromUrl(bool isThumbnail);
    /// Plays the "saved" effect where the item is.
    void PlaySavedFx();

    /// Keeps the full picture: its file (what the gallery gets) and its drawable form.
    void TakeSavedImage(std::string bytes, std::shared_ptr<const Platform::DownloadedPicture> picture);
    bool HasSavedImage() const { return savedImage.has_value(); }
    const std::string& SavedImageBytes() const { return *savedImage; }
    const Platform::DownloadedPicture* SavedPicture() const { return savedPicture.get(); }

    bool isUnlocked = false;
    Platform::Text* buttonText = nullptr;
    Platform::Text* priceText = nullptr;
    Platform::Image* buttonImage = nullptr;
    /// Non-owning: the panel that made this item.
    AlbumPanel* albumPanel = nullptr;
    Platform::Button* tryAgainButton = nullptr;
    Platform::Button* unlockButtonBtn = nullptr;
    std::string imageUrl;
    std::string imageThumbnailUrl;
    int arrayId = 0;

private:
    /// The full picture's file, held in memory only: after a restart it is downloaded again.
    std::optional<std::string> savedImage;
    std::shared_ptr<const Platform::DownloadedPicture> savedPicture;
};

} // namespace QuorvexAstronaut::NS_Core
