#pragma once

#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"

#include <functional>
#include <vector>

namespace Platform {
class GameObject;
class Image;
class RectTransform;
class Text;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class ItemScrollWallpaper;

/// The album screen: one item per picture of the collection (built once, at the first showing
/// after login), the owned count, unlocking with gems, downloading the full picture and saving it
/// to the gallery. The newest full picture is shown large beside the list. Main thread only.
class AlbumPanel : public Platform::Component {
public:
    static constexpr const char* kGalleryAlbum = "Nyxora";
    static constexpr const char* kDownloadLabel = "DOWNLOAD";
    static constexpr const char* kSaveLabel = "SAVE TO GALLERY";
    static constexpr const char* kDownloadingLabel = "Downloading";

    void OnEnable() override;
    void Start() override;

    /// "{owned}/{total}" into `unlockedPicturesText`.
    void UpdateUnlockedPicturesInfo();
    /// Builds the items from the controller's collection; nothing when it is empty or built.
    void Populate();
    /// The item at `id` (its `arrayId`) was pressed.
    void OnClickButton(int id);
    void DownloadImage(int imageId);
    /// Downloads the full picture of the item at `id` and keeps it in the item.
    Platform::Routine DownloadImageInternal(int id);
    /// Buys the picture of the item at `id` with gems on the backend.
    void UnlockImageBack(int id);
    /// Saves the held full picture of the item at `id` into the gallery album.
    void SaveImageToGallery(int id);

    /// Shows the internet notice while any item's thumbnail failed to load, and hides it once
    /// none has: one thumbnail arriving says nothing of another that did not.
    void UpdateInternetCheck();

    Platform::Text* InternetCheckText() const { return internetCheckText; }
    const Platform::Sprite* UnlockButtonSprite() const { return unlockButtonSprite; }
    const Platform::Sprite* SaveToPhoneButtonSprite() const { return saveToPhoneButtonSprite; }

    const Platform::Sprite* unlockButtonSprite = nullptr;
    const Platform::Sprite* saveToPhoneButtonSprite = nullptr;
    Platform::ObjectTemplate itemPrefab;
    Platform::RectTransform* contentPanel = nullptr;
    /// Non-owning: the scene owns the items, which are children of `contentPanel`.
    std::vector<ItemScrollWallpaper*> albumItems;
    Platform::Text* internetCheckText = nullptr;
    Platform::Text* unlockedPicturesText = nullptr;
    /// Opens the store's gem packs when a picture costs more than the balance (the main menu's
    /// buy-gems prompt); nothing when unset.
    std::function<void()> openBuyGemsPanel;
    /// The large view of the newest full picture; hidden until there is one.
    Platform::Image* fullPictureImage = nullptr;
    /// What the large view says while it has no picture; hidden once it has one.
    Platform::GameObject* fullPictureHint = nullptr;
    int unlockImageErrorCounter = 0;
    Platform::Vector2 savedFxPos;

private:
    void ShowFullPicture(const ItemScrollWallpaper& item);
    bool IsItem(int id) const { return id >= 0 && static_cast<std::size_t>(id) < albumItems.size(); }
};

} // namespace QuorvexAstronaut::NS_Core
