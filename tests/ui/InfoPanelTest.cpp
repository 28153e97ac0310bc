/*
 * Checks the base classes of a list screen through a small shop: the panel makes one item per
 * catalogue entry on its first frame, moves a frame to the selected item, and resets the selection
 * on later enables. A click goes from the item to its panel, which moves the frame and then fills
 * in the title and button label. Selected and equipped are separate states: selecting changes the
 * current pointer, equipping copies it into the equipped id, and a reset selects the equipped item
 * again. ShopWorld wires the screen while it is off, and the tests switch it on and step frames.
 */
#include "platform/ui/UiTestWorld.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/InfoPanel.h"
#include "ui/ScrollItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using QuorvexAstronaut::NS_Core::InfoPanel;
using QuorvexAstronaut::NS_Core::ScrollItem;
using TestSupport::UiTestWorld;

namespace {

// Item and panel name each other as template arguments. The item's methods are defined after the
// panel because they use its members, which need the complete type.
class ShopPanel;

/// A list entry the way the skins screen makes one: a frame, an equipped marker, a click that
/// selects it in its panel.
class ShopItem : public ScrollItem<ShopPanel> {
public:
    void OnClickItem() override;
    void UpdateEquipGraphicElement() override;
    void UpdateSelectFrame(bool isSelected) override;
};

/// A screen over a small catalogue of names, equipping and selecting as the skins screen does.
class ShopPanel : public InfoPanel<ShopItem> {
public:
    // The items are built before the reset, which goes through them to set the select frame and
    // the equipped markers. The reset also runs when no items were built.
    void PopulateItems() override {
        BuildItems(catalogue.size());
        ResetSelection();
    }
    void ResetSelection() override {
        // Counted so that tests can tell a reset from an enable that did nothing.
        ++resets;
        SelectItem(equipped);
        for (ShopItem* item : scrollItems) {
            item->UpdateEquipGraphicElement();
        }
    }
    void SelectItem(int id) override {
        MoveSelectFrame(id);
        UpdateLeftPanelInfo(id);
    }
    // Equips whatever is selected, then refreshes the marker of each item, since the old one must
    // go off as the new one comes on. The button label is left alone until the next selection.
    void EquipItem() override {
        equipped = currentPointer;
        for (ShopItem* item : scrollItems) {
            item->UpdateEquipGraphicElement();
        }
    }
    void UnlockItem() override {}
    void UpdateLeftPanelInfo(int id) override {
        // A reset selects id 0 even when the catalogue is empty, so the range is checked before
        // the lookup. The test for a negative id comes first, as the cast would turn it into a
        // huge number.
        if (id >= 0 && static_cast<std::size_t>(id) < catalogue.size() && title != nullptr) {
            title->SetText(catalogue[static_cast<std::size_t>(id)]);
        }
        UpdateUnlockButton(id);
    }
    void UpdateUnlockButton(int id) override {
        if (unlockButtonText != nullptr) {
            unlockButtonText->SetText(id == equipped ? "Equipped" : "Equip");
        }
    }

    std::vector<std::string> catalogue;
    int equipped = 0;
    int resets = 0;
};

void ShopItem::OnClickItem() {
    // Goes through the panel instead of setting its own frame, because the item selected before
    // must lose its frame as well.
    infoPanel->SelectItem(id);
}

void ShopItem::UpdateEquipGraphicElement() {
    Platform::SetActive(backgroundGOB, infoPanel->equipped == id);
}

void ShopItem::UpdateSelectFrame(bool isSelected) {
    frameImage->sprite = isSelected ? infoPanel->imageFrameSelected : infoPanel->imageFrameDefault;
}

/// The shop screen: a list area, a title and a button label, three catalogue entries and an
/// item template with a frame and an equipped marker.
struct ShopWorld : UiTestWorld {
    Platform::Sprite selected{1, "selected", {}};
    Platform::Sprite plain{2, "plain", {}};
    // The function runs for each copy and gives it its own frame and marker objects. Both pointers
    // must be set here, as UpdateSelectFrame and FrameOf use frameImage without a null check.
    Platform::ObjectTemplate item{"shop item", [](Platform::GameObject& root) {
                                      root.AddComponent<Platform::RectTransform>();
                                      Platform::GameObject& frame =
                                          root.scene().CreateObject("frame", &root.transform());
                                      Platform::GameObject& marker =
                                          root.scene().CreateObject("equipped", &root.transform());
                                      ShopItem& entry = root.AddComponent<ShopItem>();
                                      entry.frameImage = &frame.AddComponent<Platform::Image>();
                                      entry.backgroundGOB = &marker;
                                  }};
    Platform::GameObject& screen = Create("shop");
    Platform::RectTransform& content = Element("content", &screen, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {});
    Platform::Text& title = Create("title", &screen).AddComponent<Platform::Text>();
    Platform::Text& label = Create("label", &screen).AddComponent<Platform::Text>();
    ShopPanel* panel = nullptr;

    explicit ShopWorld(std::vector<std::string> names = {"Nova", "Comet", "Quasar"}) {
        // The screen is off while the panel is added and filled in, so its enable and first frame
        // find the catalogue, template, content and texts in place.
        screen.SetActive(false);
        panel = &screen.AddComponent<ShopPanel>();
        panel->catalogue = std::move(names);
        panel->itemPrefab = &item;
        panel->contentParent = &content;
        panel->title = &title;
        panel->unlockButtonText = &label;
        panel->imageFrameSelected = &selected;
        panel->imageFrameDefault = &plain;
    }
    const Platform::Sprite* FrameOf(int index) const {
        return panel->scrollItems[static_cast<std::size_t>(index)]->frameImage->sprite;
    }
};

TEST(InfoPanel, EnabledBeforeItsFirstFrameItHasNoItemsAndItsResetDoesNothing) {
    ShopWorld world;
    world.screen.SetActive(true);
    // Enabling alone builds nothing; the list waits for the first frame. Until then a second
    // enable must not reset a list that does not exist.
    EXPECT_TRUE(world.panel->scrollItems.empty());
    EXPECT_FALSE(world.panel->HasItems());
    EXPECT_EQ(world.panel->resets, 0);
    EXPECT_EQ(world.title.text(), "");
    EXPECT_EQ(world.content.transform().childCount(), 0);

    world.screen.SetActive(false);
    world.screen.SetActive(true);
    EXPECT_EQ(world.panel->resets, 0) << "still no list to reset";
}

TEST(InfoPanel, ItsFirstFrameBuildsOneItemPerEntryInOrderUnderTheContent) {
    ShopWorld world;
    world.screen.SetActive(true);
    world.Frames(1);
    // These stop the test on failure, as the loop below indexes both the items and the content's
    // children up to 3.
    ASSERT_TRUE(world.panel->HasItems());
    ASSERT_EQ(world.panel->scrollItems.size(), 3u);
    ASSERT_EQ(world.content.transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ShopItem* entry = world.panel->scrollItems[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry->Id(), i);
        EXPECT_EQ(entry->InfoPanel(), world.panel);
        EXPECT_EQ(&entry->gameObject().transform(), world.content.transform().GetChild(i));
        EXPECT_NE(entry->RectTransform(), nullptr);
    }
    // This one reset comes from PopulateItems. With equipped at 0 it selects the first entry,
    // hence the title "Nova" and the frame on item 0.
    EXPECT_EQ(world.panel->resets, 1);
    EXPECT_EQ(world.title.text(), "Nova");
    EXPECT_EQ(world.FrameOf(0), &world.selected);

    world.Frames(3);
    EXPECT_EQ(world.panel->scrollItems.size(), 3u) << "built once";
}

TEST(InfoPanel, AClickMovesTheSelectedFrameAndFillsTheInfo) {
    ShopWorld world;
    world.screen.SetActive(true);
    world.Frames(1);
    world.panel->scrollItems[2]->OnClickItem();
    EXPECT_EQ(world.panel->CurrentPointer(), 2);
    // Once a move is done the previous pointer has caught up with the current one; it does not
    // keep the item that was left, which was 0 here.
    EXPECT_EQ(world.panel->PreviousPointer(), 2);
    EXPECT_EQ(world.FrameOf(0), &world.plain);
    EXPECT_EQ(world.FrameOf(2), &world.selected);
    EXPECT_EQ(world.title.text(), "Quasar");
    EXPECT_EQ(world.label.text(), "Equip");

    world.panel->scrollItems[1]->OnClickItem();
    EXPECT_EQ(world.FrameOf(2), &world.plain);
    EXPECT_EQ(world.FrameOf(1), &world.selected);
}

TEST(InfoPanel, EachLaterEnableResetsTheSelection) {
    ShopWorld world;
    world.screen.SetActive(true);
    world.Frames(1);
    world.panel->scrollItems[1]->OnClickItem();
    world.panel->EquipItem();
    // Item 1 is equipped but item 2 is selected, so the reset has a visible effect: the frame must
    // go from 2 back to 1.
    world.panel->scrollItems[2]->OnClickItem();

    world.screen.SetActive(false);
    world.screen.SetActive(true);
    // One reset from the first frame and one from the second enable. No frame runs in between, so
    // the reset happens within SetActive itself.
    EXPECT_EQ(world.panel->resets, 2);
    EXPECT_EQ(world.panel->CurrentPointer(), 1) << "back on the equipped item";
    EXPECT_EQ(world.FrameOf(2), &world.plain);
    EXPECT_EQ(world.FrameOf(1), &world.selected);
    EXPECT_EQ(world.label.text(), "Equipped");
    EXPECT_TRUE(world.panel->scrollItems[1]->BackgroundGob()->activeSelf());
    EXPECT_FALSE(world.panel->scrollItems[0]->BackgroundGob()->activeSelf());
}

TEST(InfoPanel, AnEmptyCatalogueOrNoTemplateGivesAnEmptyListThatStillResets) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        bool withTemplate;
    };
    // The second case has two names but nothing to copy, so BuildItems is asked for two items and
    // must leave the list empty.
    const Case cases[] = {{"empty catalogue", {}, true}, {"no template", {"Nova", "Comet"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld world(c.names);
        if (!c.withTemplate) {
            world.panel->itemPrefab = nullptr;
        }
        world.screen.SetActive(true);
        world.Frames(1);
        EXPECT_TRUE(world.panel->scrollItems.empty());
        EXPECT_EQ(world.content.transform().childCount(), 0);
        // The first frame still ends in a reset, which selects id 0 with no item behind it, so
        // moving the frame must cope with an id outside the list.
        EXPECT_EQ(world.panel->resets, 1);
    }
}

} // namespace
