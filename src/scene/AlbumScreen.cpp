/*
 * Builds the album page: a header with the owned count and a loading notice, a scrolling grid on
 * the left and a viewer for the full picture on the right. BuildAlbumPanel makes the fixed widgets
 * and hands their addresses to the AlbumPanel. It also gives the panel an item template, whose
 * function runs BuildItem for a new cell. BuildItem in turn connects the cell's widgets to its
 * ItemScrollWallpaper, which answers the presses.
 */
#include "scene/AlbumScreen.h"

#include "meta/AlbumPanel.h"
#include "meta/ItemScrollWallpaper.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/ScreenParts.h"

#include <optional>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Core::AlbumPanel;
using NS_Core::ItemScrollWallpaper;
using Platform::Button;
using Platform::GameObject;
using Platform::Image;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiBuilder;
using Platform::Vector2;
using Anchor = UiBuilder::Anchor;
using Role = UiBuilder::TextRole;
using Style = Platform::Theme::ButtonStyle;

/// A cell of the grid: the thumbnail in a phone's shape (the pictures are 9:16), the button under it.
constexpr float kCellWidth = 236;
// Multiplies before dividing, which keeps the sum in floating point: 236 * 16 / 9 is about 419.6,
// while a bracketed 16 / 9 would be the integer 1.
constexpr float kThumbHeight = kCellWidth * 16 / 9;
constexpr float kButtonHeight = 84;
// The 12 is the gap between thumbnail and button, which makes a cell about 515.6 high.
constexpr float kCellHeight = kThumbHeight + 12 + kButtonHeight;
constexpr float kHeaderHeight = 84;
/// The share of the page's width the grid takes; the full picture has the rest.
constexpr float kGridShare = 0.66f;

/// Anchors `rect` to the horizontal band `fromX`..`toX` (shares of the parent's width) below the
/// header, inset by `inset` on every side.
void Band(RectTransform& rect, float fromX, float toX, float inset) {
    // With the pivot in the middle, the height lost and the shift down work together. For an inset
    // of 8 the band is 84 + 16 = 100 units shorter than its parent and sits 42 lower, which leaves
    // 92 free at the top (header and inset) and 8 at the bottom.
    rect.SetAnchors({fromX, 0}, {toX, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({-2 * inset, -(kHeaderHeight + 2 * inset)});
    rect.SetAnchoredPosition({0, -kHeaderHeight * 0.5f});
}

// Assembles one cell on a bare object: the frame hangs from the top edge and the button stands on
// the bottom one. The item component keeps pointers to the parts, and the listeners capture it by
// reference; this works because all of them belong to the same cell.
void BuildItem(const UiBuilder& ui, Platform::SpriteLibrary& sprites, GameObject& root) {
    const Platform::Theme& theme = ui.theme();
    auto& cell = root.AddComponent<RectTransform>();
    cell.SetSizeDelta({kCellWidth, kCellHeight});
    cell.cullWhenOutsideClip = true;
    auto& item = root.AddComponent<ItemScrollWallpaper>();

    RectTransform& frameRect = UiBuilder::Element(cell, "Frame", {kCellWidth, kThumbHeight});
    UiBuilder::Place(frameRect, Anchor::Top);
    auto& frame = frameRect.gameObject().AddComponent<Image>(&sprites.Get(theme.slot.sprite));
    frame.type = Image::Type::Sliced;
    frame.sliceBorder = theme.slot.border;
    frame.raycastTarget = false;
    RectTransform& iconRect = UiBuilder::Element(frameRect, "Thumbnail");
    // Leaves 7 units of the frame visible on each side of the picture.
    UiBuilder::Place(iconRect, Anchor::Stretch, {}, Vector2{-14, -14});
    auto& icon = iconRect.gameObject().AddComponent<Image>(&sprites.Get("ui_icon_image"));
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    item.frameImage = &frame;
    item.iconImage = &icon;

    Button& tryAgain = ui.IconButton(frameRect, "ui_icon_restart", {110, 110});
    tryAgain.gameObject().SetName("TryAgain");
    UiBuilder::Place(RectOf(tryAgain), Anchor::Center);
    tryAgain.AddListener([&item] { item.LoadImage(true); });
    // Hidden at first; the item holds the pointer to switch it.
    tryAgain.gameObject().SetActive(false);
    item.tryAgainButton = &tryAgain;

    Button& button =
        ui.TextButton(cell, AlbumPanel::kDownloadLabel, {kCellWidth, kButtonHeight}, Style::Primary);
    button.gameObject().SetName("UnlockButton");
    UiBuilder::Place(RectOf(button), Anchor::Bottom);
    // Used without a null check, so TextButton has to provide a ButtonLook on the button it
    // returns.
    auto* look = button.gameObject().GetComponent<UiBuilder::ButtonLook>();
    // These buttons show no lock. Its object is switched off and the pointer cleared, so the look
    // no longer reaches it, and the shift is zeroed so the label is not moved aside for it.
    if (look->lock != nullptr) {
        look->lock->SetActive(false);
        look->lock = nullptr;
    }
    look->lockShift = 0;
    // "SAVE TO GALLERY" is the longest label: it gets nearly the whole face.
    look->labelLeft = 10;
    look->labelRight = 10;
    look->labelFontSize = 28;
    // One dark label reads on both faces (amber to buy, green once owned).
    look->label->color = theme.textOnPrimary;
    // A second text on the same face as the button's own label. It joins the look's contents so
    // that it is styled together with the rest of the button.
    Text& price = ui.Label(RectOf(button), "BUY   0", Role::Heading, theme.textOnPrimary);
    price.bold = true;
    price.fontSize = 34;
    UiBuilder::Place(RectOf(price), Anchor::Stretch, {}, Vector2{-24, -8});
    look->contents.push_back(&price);
    item.unlockButtonBtn = &button;
    item.buttonImage = button.gameObject().GetComponent<Image>();
    item.buttonText = look->label;
    item.priceText = &price;
    button.AddListener([&item] { item.OnClickButton(); });
}

} // namespace

AlbumPanel& BuildAlbumPanel(Platform::Scene& scene, const UiBuilder& ui, RectTransform& parent) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    const Platform::Theme& theme = ui.theme();
    RectTransform& area = UiBuilder::Element(parent, "Album");
    area.Stretch();
    auto& panel = area.gameObject().AddComponent<AlbumPanel>();
    // The panel holds both faces because a cell's button starts with the primary one and changes
    // its look once the picture is owned.
    panel.unlockButtonSprite = &sprites.Get(theme.buttonPrimary.sprite);
    panel.saveToPhoneButtonSprite = &sprites.Get(theme.buttonPositive.sprite);

    RectTransform& counter = ui.Counter(area, "ui_icon_album", "0/0");
    UiBuilder::Place(counter, Anchor::TopLeft, {12, -10});
    panel.unlockedPicturesText = counter.gameObject().GetComponentInChildren<Text>(true);

    Text& notice = ui.Label(area, "Some pictures did not load. Check the connection and try again.",
                            Role::Caption, theme.danger, Text::Anchor::MiddleRight);
    notice.wrap = true;
    notice.fontSize = 30;
    RectTransform& noticeRect = RectOf(notice);
    // Covers the right 70% of the header. Width and offset both lose 12, so the left edge stays
    // exactly at 30% while the right one keeps a margin of 12. The height of 84 - 8 = 76 with an
    // offset of 4 leaves 4 units free above and below.
    noticeRect.SetAnchors({0.3f, 1}, {1, 1});
    noticeRect.SetPivot({1, 1});
    noticeRect.SetSizeDelta({-12, kHeaderHeight - 8});
    noticeRect.SetAnchoredPosition({-12, -4});
    notice.gameObject().SetActive(false);
    panel.internetCheckText = &notice;

    // The size is only a starting value: Band sets the real one on the list's outer rectangle, two
    // levels above the content.
    RectTransform& content = ui.List(area, {100, 100});
    RectTransform& list = UiBuilder::ParentOf(content, 2);
    Band(list, 0, kGridShare, 8);
    // A grid instead of the list's one column: the thumbnails wrap as the page is wide.
    content.gameObject().GetComponent<Platform::LayoutGroup>()->SetEnabled(false);
    // Added after the lookup above, so that lookup can only find the list's own layout. Two active
    // layouts would both try to place the same children.
    auto& grid = content.gameObject().AddComponent<Platform::GridLayoutGroup>();
    // Before padding, four columns take 4 * 236 + 3 * 14 = 986 units and a fifth brings that to
    // 1236.
    grid.cellSize = {kCellWidth, kCellHeight};
    grid.spacing = {14, 22};
    grid.padding = {14, 14, 16, 16};
    grid.childAlignment = Platform::LayoutGroup::Anchor::UpperCenter;
    panel.contentPanel = &content;

    RectTransform& viewer = ui.Panel(area, {100, 100}, true);
    viewer.gameObject().SetName("FullPicture");
    // Starts at the share where the grid ends; the two insets of 8 leave a gap of 16 between them.
    Band(viewer, kGridShare, 1, 8);
    Text& hint =
        ui.Label(viewer, "Unlock a picture and download it to see it here.", Role::Body, theme.textSecondary);
    hint.wrap = true;
    UiBuilder::Place(RectOf(hint), Anchor::Stretch, {}, Vector2{-60, -60});
    panel.fullPictureHint = &hint.gameObject();
    RectTransform& pictureRect = UiBuilder::Element(viewer, "Picture");
    UiBuilder::Place(pictureRect, Anchor::Stretch, {}, Vector2{-36, -36});
    auto& picture = pictureRect.gameObject().AddComponent<Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    // Starts hidden, so a fresh page shows the hint alone.
    pictureRect.gameObject().SetActive(false);
    panel.fullPictureImage = &picture;

    // The template outlives this call, so it keeps the theme's address rather than `ui`, and makes
    // a new builder for each item. The sprite library is captured by reference and has to live as
    // long as the template.
    const Platform::Theme* kept = &theme;
    panel.itemPrefab = Platform::ObjectTemplate(
        "AlbumItem", [kept, &sprites](GameObject& root) { BuildItem(UiBuilder(*kept), sprites, root); });
    return panel;
}

} // namespace QuorvexAstronaut::Scene
