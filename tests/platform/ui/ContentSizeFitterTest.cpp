/*
 * Checks that a fitter sizes its own rectangle from the minimum or preferred size reported by a
 * layout group, a layout element or a text on the same object. Sizes flow up from children to the
 * group and the fitter, which changes `sizeDelta`, and the group then places the children in the
 * result. Each test changes its inputs, runs a single frame and reads the sizes, so a result that
 * arrived one frame late would fail. Expected values are written as sums of padding, rows and
 * spacing where that shows their origin.
 */
#include "UiTestWorld.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;
using FitMode = ContentSizeFitter::FitMode;

namespace {

/// A scrolling list's content: stretched across a 400 x 600 viewport, pinned to its top,
/// stacking rows of 50 with 4 between them and 10 above and below.
struct List : UiTestWorld {
    RectTransform& viewport;
    RectTransform& content;

    // `content` is built from `viewport`, so the viewport must stay the first of the two members.
    // Both vertical anchors of the content are 1 and so is its pivot, which makes it grow
    // downwards from the viewport's top. The group leaves row heights alone, so each row keeps its
    // own 50.
    List()
        : viewport(Element("viewport", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 600})),
          content(Element("content", &viewport.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0})) {
        auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
        column.padding = {0, 0, 10, 10};
        column.spacing = 4;
        column.childControlHeight = false;
        column.childForceExpandHeight = false;
        content.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    }
    RectTransform& AddRow() {
        return Element("row", &content.gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 50});
    }
};

} // namespace

TEST(ContentSizeFitter, ListContentGrowsWithItsRows) {
    List list;
    list.Frames(1);
    EXPECT_FLOAT_EQ(list.content.size().y, 20) << "no rows: the padding alone";

    RectTransform* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        last = &list.AddRow();
    }
    list.Frames(1);
    // Spacing falls only between rows: three rows have two gaps, giving 178.
    EXPECT_FLOAT_EQ(list.content.size().y, 10 + 3 * 50 + 2 * 4 + 10);
    EXPECT_FLOAT_EQ(list.content.size().x, 400) << "the width still follows the stretched anchors";
    // Pinned to the viewport's top (y 700), the last row ends 10 above the content's bottom.
    Vector2 corners[4];
    last->GetWorldCorners(corners);
    // The content runs from 700 down to 522, so the last row occupies 532..582. Corner 0 is a
    // bottom corner and corner 1 the top one above it.
    EXPECT_FLOAT_EQ(corners[0].y, 700 - 178 + 10);
    EXPECT_FLOAT_EQ(corners[1].y, 700 - 178 + 10 + 50);

    // Twelve rows overflow the viewport; the content keeps growing past it.
    for (int i = 0; i < 9; ++i) {
        list.AddRow();
    }
    list.Frames(1);
    // Twelve rows and eleven gaps make 664, more than the viewport's 600.
    EXPECT_FLOAT_EQ(list.content.size().y, 10 + 12 * 50 + 11 * 4 + 10);
    EXPECT_FLOAT_EQ(list.content.sizeDelta().y, list.content.size().y) << "anchors without vertical spread";
}

// An axis that is fitted ends at the requested size whatever its anchors; an unconstrained axis
// keeps its `sizeDelta`, here 44 x 66. With stretched anchors the parent's size is added to
// `sizeDelta`, so a width of 300 in a parent of 500 needs -200, and the unconstrained case gives
// 500 + 44 by 400 + 66.
TEST(ContentSizeFitter, FitsModesPerAxisWhateverTheAnchors) {
    struct Case {
        const char* name;
        FitMode horizontal;
        FitMode vertical;
        Vector2 anchorMin, anchorMax;
        Vector2 expectedSize;
    };
    // Content with minimum 120 x 30 and preferred 300 x 80, in a 500 x 400 parent.
    const Case cases[] = {
        {"preferred both",
         FitMode::PreferredSize,
         FitMode::PreferredSize,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {300, 80}},
        {"minimum both", FitMode::MinSize, FitMode::MinSize, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 30}},
        {"width only: the height keeps its sizeDelta",
         FitMode::PreferredSize,
         FitMode::Unconstrained,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {300, 66}},
        {"stretched anchors: sizeDelta makes up the spread",
         FitMode::PreferredSize,
         FitMode::MinSize,
         {0, 0},
         {1, 1},
         {300, 30}},
        {"unconstrained: stretched to the parent",
         FitMode::Unconstrained,
         FitMode::Unconstrained,
         {0, 0},
         {1, 1},
         {544, 466}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no fitted size carries over into the next.
        UiTestWorld world;
        RectTransform& parent = world.Element("parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 400});
        RectTransform& box = world.Element("box", &parent.gameObject(), c.anchorMin, c.anchorMax,
                                           {0.5f, 0.5f}, {0, 0}, {44, 66});
        auto& element = box.gameObject().AddComponent<LayoutElement>();
        element.minWidth = 120;
        element.minHeight = 30;
        element.preferredWidth = 300;
        element.preferredHeight = 80;
        auto& fitter = box.gameObject().AddComponent<ContentSizeFitter>();
        fitter.horizontalFit = c.horizontal;
        fitter.verticalFit = c.vertical;
        world.Frames(1);
        EXPECT_FLOAT_EQ(box.size().x, c.expectedSize.x);
        EXPECT_FLOAT_EQ(box.size().y, c.expectedSize.y);
    }
}

TEST(ContentSizeFitter, ButtonGrowsWithItsLabel) {
    UiTestWorld world;
    RectTransform& button =
        world.Element("button", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {960, 540}, {10, 10});
    auto& row = button.gameObject().AddComponent<HorizontalLayoutGroup>();
    // The first two values pad the sides and the last two the top and bottom, which adds 40 to the
    // label's width and 16 to its height.
    row.padding = {20, 20, 8, 8};
    auto& fitter = button.gameObject().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = FitMode::PreferredSize;
    fitter.verticalFit = FitMode::PreferredSize;
    RectTransform& labelRect =
        world.Element("label", &button.gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text& label = labelRect.gameObject().AddComponent<Text>("Play");
    label.fontSize = 40;
    world.Frames(1);
    const Vector2 shortText = label.PreferredSize();
    // A text measured as zero wide would let the size checks pass on padding alone.
    ASSERT_GT(shortText.x, 0);
    EXPECT_FLOAT_EQ(button.size().x, shortText.x + 40);
    EXPECT_FLOAT_EQ(button.size().y, shortText.y + 16);
    EXPECT_FLOAT_EQ(labelRect.size().x, shortText.x);

    label.SetText("Play again tomorrow");
    world.Frames(1);
    const Vector2 longText = label.PreferredSize();
    ASSERT_GT(longText.x, shortText.x);
    EXPECT_FLOAT_EQ(button.size().x, longText.x + 40);
    // Centred on its anchored position as it grows.
    Vector2 corners[4];
    button.GetWorldCorners(corners);
    // Corners 0 and 2 are opposite, so their mean is the centre. With the pivot at 0.5 the extra
    // width is split evenly between both sides.
    EXPECT_FLOAT_EQ((corners[0].x + corners[2].x) * 0.5f, 960);
}

TEST(ContentSizeFitter, WrappingTextGetsTheHeightOfItsLinesInTheFirstFrame) {
    UiTestWorld world;
    RectTransform& box = world.Element("note", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {960, 540}, {260, 10});
    // Forty letters without a space, so the wrap has to break inside the word.
    Text& note = box.gameObject().AddComponent<Text>(std::string(40, 'w'));
    note.fontSize = 20;
    note.wrap = true;
    box.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    world.Frames(1);
    // Measured at the width it has this frame (260), not at the 100 it had before any layout.
    const int wrapped = world.backend->MeasureText(note.text(), 20, false, 260).height;
    // Compares with the height of a single unwrapped letter; if the text fitted on one line, the
    // height check below would prove nothing about wrapping.
    ASSERT_GT(wrapped, world.backend->MeasureText("w", 20, false, 0).height)
        << "the text must wrap for this test";
    EXPECT_FLOAT_EQ(box.size().x, 260);
    EXPECT_FLOAT_EQ(box.size().y, static_cast<float>(wrapped));
}
