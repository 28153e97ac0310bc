#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Image;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// One entry of a list-with-info screen. `ScrollItem<>` is the plain item (the album's pictures
/// derive from it); `ScrollItem<TPanel>` is an item that knows the info panel it belongs to.
template <class TPanel = void> class ScrollItem;

/// The plain item: its index in the list, its rectangle and its pictures. The rectangle is its
/// own, taken when it wakes unless set before; a derived item that overrides `Awake` calls this one.
template <> class ScrollItem<void> : public Platform::Component {
public:
    void Awake() override;

    int Id() const { return id; }
    Platform::RectTransform* RectTransform() const { return rectTransform; }
    Platform::Image* IconImage() const { return iconImage; }
    Platform::GameObject* BackgroundGob() const { return backgroundGOB; }
    Platform::Image* FrameImage() const { return frameImage; }

    /// The item's index in its panel's list, which is its catalogue index.
    int id = 0;
    Platform::RectTransform* rectTransform = nullptr;
    Platform::Image* iconImage = nullptr;
    /// The equipped marker.
    Platform::GameObject* backgroundGOB = nullptr;
    Platform::Image* frameImage = nullptr;

protected:
    ScrollItem() = default;
};

/// An item of the info panel `TPanel`, which builds it, gives it its `id` and `infoPanel`, and is
/// told `SelectItem(id)` when the item is clicked.
template <class TPanel> class ScrollItem : public ScrollItem<> {
public:
    TPanel* InfoPanel() const { return infoPanel; }

    /// The player tapped the item.
    virtual void OnClickItem() = 0;
    /// Shows or hides the equipped marker, for the screens that equip.
    virtual void UpdateEquipGraphicElement() = 0;
    /// The selected or the plain frame picture.
    virtual void UpdateSelectFrame(bool isSelected) = 0;

    /// Non-owning: the panel owns the list this item is in.
    TPanel* infoPanel = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
