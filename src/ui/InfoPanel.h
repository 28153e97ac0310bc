#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace Platform {
class Button;
class Image;
class Text;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class MenuPanels;

/// The skins and upgrades screens' layout: a list of items and an info area for the selected
/// one (icon, title, description, price, an unlock or upgrade button). This part holds the
/// fields and the operations every such screen has; `InfoPanel<TItem>` adds the list.
///
/// The list is built once, before the panel's first frame (`PopulateItems`, which ends with
/// `ResetSelection`). Each later enable resets the selection; an enable before the list exists
/// does nothing, so a derived reset never sees a half-made panel. A derived panel that overrides
/// `OnEnable` or `Start` calls these first.
class InfoPanelBase : public Platform::Component {
public:
    /// The selection reset, once the items exist.
    void OnEnable() override;
    /// Builds the items.
    void Start() override;

    /// One item per catalogue entry, copied from `itemPrefab` under `contentParent` in catalogue
    /// order, each with its index as `id`; then `ResetSelection`.
    virtual void PopulateItems() = 0;
    /// Selects the item the screen starts on (the equipped one, the first).
    virtual void ResetSelection() = 0;
    /// Moves the selected frame to item `id` and fills the info area with it.
    virtual void SelectItem(int id) = 0;
    virtual void EquipItem() = 0;
    /// Bound to the unlock button.
    virtual void UnlockItem() = 0;
    /// Fills icon, title, description and price of item `id`, then `UpdateUnlockButton(id)`.
    virtual void UpdateLeftPanelInfo(int id) = 0;
    virtual void UpdateUnlockButton(int id) = 0;

    /// The list has been built (`PopulateItems` ran).
    bool HasItems() const { return itemsPopulated; }

    Platform::GameObject* InfoParent() const { return infoParent; }
    Platform::Image* Icon() const { return icon; }
    Platform::Text* Title() const { return title; }
    Platform::Text* Description() const { return description; }
    int PreviousPointer() const { return previousPointer; }
    int CurrentPointer() const { return currentPointer; }
    const Platform::ObjectTemplate* ItemPrefab() const { return itemPrefab; }
    /// The unlock button's object.
    Platform::GameObject* UnlockButton() const { return unlockButtonGob; }
    const Platform::Sprite* ImageFrameSelected() const { return imageFrameSelected; }
    const Platform::Sprite* ImageFrameDefault() const { return imageFrameDefault; }
    Platform::RectTransform* ContentParent() const { return contentParent; }

    // Scene references, non-owning; any may be left empty.
    Platform::GameObject* infoParent = nullptr;
    Platform::Image* icon = nullptr;
    Platform::Text* title = nullptr;
    Platform::Text* description = nullptr;
    int previousPointer = 0;
    int currentPointer = 0;
    const Platform::ObjectTemplate* itemPrefab = nullptr;
    Platform::GameObject* unlockButtonGob = nullptr;
    const Platform::Sprite* imageFrameSelected = nullptr;
    const Platform::Sprite* imageFrameDefault = nullptr;
    Platform::RectTransform* contentParent = nullptr;
    Platform::Button* unlockButton = nullptr;
    Platform::Text* unlockButtonText = nullptr;
    Platform::Text* priceText = nullptr;
    /// The main menu, for the buy-gems prompt when gems are short.
    MenuPanels* menuPanels = nullptr;

protected:
    InfoPanelBase() = default;

private:
    bool itemsPopulated = false;
};

/// An info panel whose list holds items of `TItem`, a `ScrollItem` of the derived panel.
template <class TItem> class InfoPanel : public InfoPanelBase {
public:
    /// Non-owning: the scene owns the copies, this list only points at them.
    std::vector<TItem*> scrollItems;

    /// The item at `index`, or nullptr outside the list.
    TItem* ItemAt(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < scrollItems.size()
                   ? scrollItems[static_cast<std::size_t>(index)]
                   : nullptr;
    }

protected:
    /// The common part of `PopulateItems`: `count` copies of `itemPrefab` under `contentParent`
    /// (this object without one), in order, each told its index and this panel. Nothing without
    /// a valid template, or when the list already exists. A copy without a `TItem` is left out.
    void BuildItems(std::size_t count) {
        if (itemPrefab == nullptr || !itemPrefab->valid() || !scrollItems.empty()) {
            return;
        }
        using Panel = std::remove_pointer_t<decltype(TItem::infoPanel)>;
        Panel* self = dynamic_cast<Panel*>(this);
        Platform::Transform* parent = contentParent != nullptr ? &contentParent->transform() : &transform();
        for (std::size_t i = 0; i < count; ++i) {
            Platform::GameObject& copy = gameObject().scene().Instantiate(*itemPrefab, parent);
            TItem* item = copy.GetComponent<TItem>();
            if (item == nullptr) {
                continue;
            }
            item->id = static_cast<int>(i);
            item->infoPanel = self;
            scrollItems.push_back(item);
        }
    }
    /// The common part of `SelectItem`: `currentPointer` = `id`, the previous item's frame plain,
    /// item `id`'s frame selected, `previousPointer` = `id`.
    void MoveSelectFrame(int id) {
        currentPointer = id;
        if (TItem* previous = ItemAt(previousPointer)) {
            previous->UpdateSelectFrame(false);
        }
        if (TItem* selected = ItemAt(id)) {
            selected->UpdateSelectFrame(true);
        }
        previousPointer = id;
    }
};

} // namespace QuorvexAstronaut::NS_Core
