#pragma once

#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class Image;
class ImageDownloader;
struct DownloadedPicture;

/// Added by the ImageDownloader to an object the first time one of its images loads a picture.
/// It keeps the picture each image shows alive while the image shows it, and when the object (or
/// this component) goes it tells the downloader, so no download touches a freed image. It tells
/// it from its destructor as well as from OnDestroy, because OnDestroy runs only for components
/// that woke (an object created inactive never did). The downloader outlives every guard: the
/// engine destroys its scenes before its services.
class ImageDownloadGuard : public Component {
public:
    explicit ImageDownloadGuard(ImageDownloader& images) : downloader(&images) {}
    ~ImageDownloadGuard() override;

    void OnDestroy() override;

    /// What one image of the object shows, and which Load it waits for.
    struct Slot {
        const Image* image = nullptr;
        /// The same image as a component, taken while it was alive, to find it among the object's.
        const Component* component = nullptr;
        std::shared_ptr<const DownloadedPicture> shown;
        std::uint64_t ticket = 0;
    };
    /// The slot of `image`, made on first use.
    Slot& SlotOf(const Image& image);
    /// The slot of `image` while it is still a component of this object and not being destroyed;
    /// nullptr otherwise (and a slot it had is dropped). `image` is compared, never read, so it
    /// may be a freed one.
    Slot* LiveSlot(const Image* image);

private:
    void Leave();

    ImageDownloader* downloader;
    std::vector<Slot> slots;
};

} // namespace Platform
