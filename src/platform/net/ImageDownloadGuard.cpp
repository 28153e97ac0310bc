/*
 * Keeps one slot for each image of an object, tying the picture it shows to the number of its
 * latest load. SlotOf makes the slot while the image is alive; LiveSlot later looks for that image
 * among the object's components before its pointer is followed. Leave ends the tie to the
 * downloader.
 */
#include "platform/net/ImageDownloadGuard.h"

#include "platform/net/ImageDownloader.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace Platform {

ImageDownloadGuard::~ImageDownloadGuard() {
    Leave();
}

void ImageDownloadGuard::OnDestroy() {
    Leave();
}

void ImageDownloadGuard::Leave() {
    if (downloader != nullptr) {
        downloader->Forget(*this);
        // Cleared so that the destructor, running after OnDestroy, does not call Forget a second
        // time.
        downloader = nullptr;
    }
}

ImageDownloadGuard::Slot& ImageDownloadGuard::SlotOf(const Image& image) {
    for (Slot& slot : slots) {
        if (slot.image == &image) {
            return slot;
        }
    }
    // This may move the slots, so a reference from an earlier call must not be held across it.
    slots.push_back(Slot{&image, &image, nullptr, 0});
    return slots.back();
}

ImageDownloadGuard::Slot* ImageDownloadGuard::LiveSlot(const Image* image) {
    auto slot = std::find_if(slots.begin(), slots.end(), [image](const Slot& s) { return s.image == image; });
    if (slot == slots.end()) {
        return nullptr;
    }
    const GameObject& object = gameObject();
    bool attached = false;
    for (int i = 0; i < object.componentCount(); ++i) {
        const Component& component = object.GetComponentAt(i);
        if (&component == slot->component) {
            attached = !component.isDestroyPending();
            break;
        }
    }
    if (!attached || isDestroyPending()) {
        // The image went on its own: what it showed is let go.
        slots.erase(slot);
        return nullptr;
    }
    return &*slot;
}

} // namespace Platform
