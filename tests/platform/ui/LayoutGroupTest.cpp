/*
 * Lays out small UI trees with row, column and grid groups and compares the resulting canvas
 * rectangles with values worked out by hand. The tests build a fresh world, put children under one
 * 400 x 300 group, set the layout fields and run a frame, since it is the frame that moves the
 * children. Table tests repeat this for each case, with the case name in the trace. The later
 * tests also count the canvas's layout passes, to show that a change costs one pass and a settled
 * screen none. Y grows upwards, so a child higher in a column has the larger y.
 */
#include "UiTestWorld.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::UiTestWorld;

namespace {

struct Rect {
    Vector2 min;
    Vector2 max;
};

// Two opposite corners are enough for an unrotated rectangle: index 0 is the lower left, index 2
// the upper right. The tolerance leaves room for expected values rounded to three decimals, such
// as 270.833.
void ExpectRect(const RectTransform& rect, Rect expected) {
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    // Callers check several rectangles in a row, and a bare coordinate mismatch would not tell
    // which one is wrong.
    SCOPED_TRACE(rect.gameObject().name());
    EXPECT_NEAR(corners[0].x, expected.min.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, expected.min.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, expected.max.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, expected.max.y, 1e-3f);
}

/// A 400 x 300 group spanning (100, 100) to (500, 400) of the canvas, pivot in its middle.
RectTransform& Group(UiTestWorld& world) {
    // With both anchors at (0, 0) the position counts from the canvas's lower-left corner, and the
    // middle pivot puts half the size on each side: 300 - 200 = 100 and 250 - 150 = 100.
    return world.Element("group", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 250}, {400, 300});
}

// A child starts on its parent's centre with no offset, so wherever else a frame leaves it is the
// group's doing. Rows and columns take `size` as the child's preferred size when no LayoutElement
// or nested group says otherwise.
RectTransform& Child(UiTestWorld& world, RectTransform& parent, const char* name, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f}) {
    return world.Element(name, &parent.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {0, 0}, size);
}

} // namespace

TEST(HorizontalOrVerticalLayoutGroup, PlacesChildrenByPaddingSpacingAlignmentAndFlags) {
    using Anchor = LayoutGroup::Anchor;
    struct Case {
        const char* name;
        bool vertical;
        // The first two values are the left and right sides: {150, 150, 0, 0} leaves 100 px of the
        // 400 across and the full height.
        LayoutGroup::Padding padding;
        // Goes between neighbours only: children of 50, 80 and 30 px with spacing 5 take 50 + 5 +
        // 80 + 5 + 30 = 170 px.
        float spacing;
        // Places the children as one block when nothing expands: 170 px centred in the 380 px
        // inside the padding start at 110 + (380 - 170) / 2 = 215. In expanded cells it places
        // each child within its own cell.
        Anchor alignment;
        // Control lets the group set a child's size; expand shares the surplus equally. With both
        // on for widths, 380 - 170 = 210 px give 70 to each child, so 50, 80 and 30 become 120,
        // 150 and 100. With expand alone the cells grow and the children keep their sizes: 400 -
        // 160 = 240 px add 80 per cell, and child a sits centred in the cell from 100 to 230, at
        // 140 to 190.
        bool controlWidth, controlHeight, expandWidth, expandHeight, reverse;
        // Matters when the row is too narrow. The minimums 0, 40 and 0 sum to 40, the preferred
        // widths to 160, and 90 px remain after spacing. Each child goes (90 - 40) / (160 - 40) =
        // 0.41667 of the way from minimum to preferred: 20.833, 56.667 and 12.5.
        float middleMinWidth;      // -1: none
        // A flexible child takes the whole surplus when the others are not expanded: 80 + 210 =
        // 290 px, from 165 to 455.
        float middleFlexibleWidth; // -1: none
        // Listed as a, b, c whatever the arrangement: in the reversed column the last entry is the
        // topmost one.
        Rect expected[3];
    };
    // Children own sizes 50x40, 80x60 and 30x20; the group spans (100, 100)-(500, 400).
    const Case cases[] = {
        {"row, sizes kept, upper left",
         false,
         {10, 10, 10, 10},
         5,
         Anchor::UpperLeft,
         false,
         false,
         false,
         false,
         false,
         -1,
         -1,
         {{{110, 350}, {160, 390}}, {{165, 330}, {245, 390}}, {{250, 370}, {280, 390}}}},
        {"row, sizes kept, centred",
         false,
         {10, 10, 10, 10},
         5,
         Anchor::MiddleCenter,
         false,
         false,
         false,
         false,
         false,
         -1,
         -1,
         {{{215, 230}, {265, 270}}, {{270, 220}, {350, 280}}, {{355, 240}, {385, 260}}}},
        {"row, controlled, widths expand",
         false,
         {10, 10, 10, 10},
         5,
         Anchor::UpperLeft,
         true,
         true,
         true,
         false,
         false,
         -1,
         -1,
         {{{110, 350}, {230, 390}}, {{235, 330}, {385, 390}}, {{390, 370}, {490, 390}}}},
        {"row, controlled, both expand",
         false,
         {10, 10, 10, 10},
         5,
         Anchor::UpperLeft,
         true,
         true,
         true,
         true,
         false,
         -1,
         -1,
         {{{110, 110}, {230, 390}}, {{235, 110}, {385, 390}}, {{390, 110}, {490, 390}}}},
        {"row, sizes kept in expanded cells, centred in them",
         false,
         {0, 0, 0, 0},
         0,
         Anchor::MiddleCenter,
         false,
         false,
         true,
         false,
         false,
         -1,
         -1,
         {{{140, 230}, {190, 270}}, {{270, 220}, {350, 280}}, {{430, 240}, {460, 260}}}},
        {"row, a flexible child takes the surplus",
         false,
         {10, 10, 10, 10},
         5,
         Anchor::UpperLeft,
         true,
         true,
         false,
         false,
         false,
         -1,
         1,
         {{{110, 350}, {160, 390}}, {{165, 330}, {455, 390}}, {{460, 370}, {490, 390}}}},
        {"row, too narrow: children shrink towards their minimum",
         false,
         {150, 150, 0, 0},
         5,
         Anchor::UpperLeft,
         true,
         true,
         false,
         false,
         false,
         40,
         -1,
         {{{250, 360}, {270.833f, 400}}, {{275.833f, 340}, {332.5f, 400}}, {{337.5f, 380}, {350, 400}}}},
        {"column, widths stretch, lower right",
         true,
         {10, 10, 10, 10},
         5,
         Anchor::LowerRight,
         true,
         false,
         true,
         false,
         false,
         -1,
         -1,
         {{{110, 200}, {490, 240}}, {{110, 135}, {490, 195}}, {{110, 110}, {490, 130}}}},
        {"column, reversed, upper centre",
         true,
         {10, 10, 10, 10},
         5,
         Anchor::UpperCenter,
         false,
         false,
         false,
         false,
         true,
         -1,
         -1,
         {{{275, 260}, {325, 300}}, {{260, 305}, {340, 365}}, {{285, 370}, {315, 390}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestWorld world;
        RectTransform& group = Group(world);
        // The padding, spacing and flags belong to the shared base class, so one block of
        // assignments configures either direction.
        HorizontalOrVerticalLayoutGroup* layout = nullptr;
        if (c.vertical) {
            layout = &group.gameObject().AddComponent<VerticalLayoutGroup>();
        } else {
            layout = &group.gameObject().AddComponent<HorizontalLayoutGroup>();
        }
        // The fields are all in place before the frame below, so its single pass already sees the
        // final configuration.
        layout->padding = c.padding;
        layout->spacing = c.spacing;
        layout->childAlignment = c.alignment;
        layout->childControlWidth = c.controlWidth;
        layout->childControlHeight = c.controlHeight;
        layout->childForceExpandWidth = c.expandWidth;
        layout->childForceExpandHeight = c.expandHeight;
        layout->reverseArrangement = c.reverse;
        // Pivots off centre on purpose: groups place rectangles, whatever the pivot.
        RectTransform& a = Child(world, group, "a", {50, 40}, {0, 0});
        // The pivot is on the right edge, a quarter of the way up. A group that wrote positions
        // without allowing for the pivot would miss b's expected rectangle.
        RectTransform& b = Child(world, group, "b", {80, 60}, {1, 0.25f});
        RectTransform& cc = Child(world, group, "c", {30, 20});
        if (c.middleMinWidth >= 0 || c.middleFlexibleWidth >= 0) {
            // The field left at -1 counts as not set. No preferred width is given either, so b's
            // own 80 px stays the basis for shrinking and growing.
            auto& element = b.gameObject().AddComponent<LayoutElement>();
            element.minWidth = c.middleMinWidth;
            element.flexibleWidth = c.middleFlexibleWidth;
        }
        world.Frames(1);
        ExpectRect(a, c.expected[0]);
        ExpectRect(b, c.expected[1]);
        ExpectRect(cc, c.expected[2]);
    }
}

TEST(GridLayoutGroup, FillsCellsByConstraintCornerAxisAndAlignment) {
    using Grid = GridLayoutGroup;
    struct Case {
        const char* name;
        Grid::Constraint constraint;
        // Has no effect with Flexible, where the width decides: (400 + 10) / (100 + 10) = 3.7, so
        // three columns. The spacing is added once because n cells need only n - 1 gaps.
        int count;
        // Horizontal fills a row before starting the next, Vertical a column. With two fixed rows,
        // five cells need three columns either way; filling across puts three in the first row and
        // two in the second.
        Grid::Axis axis;
        // A corner of the block of cells, not of the group. Three columns and two rows make a 320
        // x 105 block, which stays at the group's upper left, so LowerRight starts at (320, 295)
        // and works left and up.
        Grid::Corner corner;
        // Moves the block as a whole: two columns and three rows measure 210 x 160, so centred it
        // begins at 100 + (400 - 210) / 2 = 195 and its top is at 250 + 80 = 330, which puts the
        // first cell's lower edge at 280.
        LayoutGroup::Anchor alignment;
        Vector2 expectedMin[5]; // cells are 100 x 50
    };
    // Cells 100 x 50, spacing 10 x 5; the group spans (100, 100)-(500, 400): three columns fit.
    const Case cases[] = {
        {"two fixed columns",
         Grid::Constraint::FixedColumnCount,
         2,
         Grid::Axis::Horizontal,
         Grid::Corner::UpperLeft,
         LayoutGroup::Anchor::UpperLeft,
         {{100, 350}, {210, 350}, {100, 295}, {210, 295}, {100, 240}}},
        {"three fixed rows, filled a column at a time",
         Grid::Constraint::FixedRowCount,
         3,
         Grid::Axis::Vertical,
         Grid::Corner::UpperLeft,
         LayoutGroup::Anchor::UpperLeft,
         {{100, 350}, {100, 295}, {100, 240}, {210, 350}, {210, 295}}},
        {"two fixed rows, filled a row at a time",
         Grid::Constraint::FixedRowCount,
         2,
         Grid::Axis::Horizontal,
         Grid::Corner::UpperLeft,
         LayoutGroup::Anchor::UpperLeft,
         {{100, 350}, {210, 350}, {320, 350}, {100, 295}, {210, 295}}},
        {"flexible: as many columns as fit",
         Grid::Constraint::Flexible,
         0,
         Grid::Axis::Horizontal,
         Grid::Corner::UpperLeft,
         LayoutGroup::Anchor::UpperLeft,
         {{100, 350}, {210, 350}, {320, 350}, {100, 295}, {210, 295}}},
        {"flexible from the lower right",
         Grid::Constraint::Flexible,
         0,
         Grid::Axis::Horizontal,
         Grid::Corner::LowerRight,
         LayoutGroup::Anchor::UpperLeft,
         {{320, 295}, {210, 295}, {100, 295}, {320, 350}, {210, 350}}},
        {"two columns centred",
         Grid::Constraint::FixedColumnCount,
         2,
         Grid::Axis::Horizontal,
         Grid::Corner::UpperLeft,
         LayoutGroup::Anchor::MiddleCenter,
         {{195, 280}, {305, 280}, {195, 225}, {305, 225}, {195, 170}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestWorld world;
        RectTransform& group = Group(world);
        auto& grid = group.gameObject().AddComponent<GridLayoutGroup>();
        grid.cellSize = {100, 50};
        grid.spacing = {10, 5};
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.startAxis = c.axis;
        grid.startCorner = c.corner;
        grid.childAlignment = c.alignment;
        RectTransform* cells[5];
        for (RectTransform*& cell : cells) {
            // The 10 x 10 size must not matter: the grid gives its children cellSize, and the
            // check below expects 100 x 50.
            cell = &Child(world, group, "cell", {10, 10});
        }
        world.Frames(1);
        for (int i = 0; i < 5; ++i) {
            // The cells share one name, so only the index tells them apart in a failure.
            SCOPED_TRACE(i);
            ExpectRect(*cells[i], {c.expectedMin[i], c.expectedMin[i] + Vector2{100, 50}});
        }
    }
}

TEST(LayoutGroup, SkipsInactiveAndIgnoredChildren) {
    UiTestWorld world;
    RectTransform& group = Group(world);
    auto& column = group.gameObject().AddComponent<VerticalLayoutGroup>();
    // Only the height is taken out of the group's hands. Width control and expansion stay on by
    // default, which is why 50 px wide children are expected to span 100 to 500.
    column.childControlHeight = false;
    column.childForceExpandHeight = false;
    RectTransform& first = Child(world, group, "first", {50, 40});
    // Ignored: follows its own anchors, a badge in the group's top-right corner.
    RectTransform& badge =
        world.Element("badge", &group.gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});
    // An ignored child takes no room in the column either: `last` begins at 360, directly under
    // `first`.
    badge.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& hidden = Child(world, group, "hidden", {50, 100});
    hidden.gameObject().SetActive(false);
    RectTransform& last = Child(world, group, "last", {50, 30});
    world.Frames(1);
    ExpectRect(first, {{100, 360}, {500, 400}});
    ExpectRect(badge, {{480, 380}, {500, 400}});
    ExpectRect(last, {{100, 330}, {500, 360}});

    // Activating the child has to bring about the new layout by itself, as nothing else is
    // touched. It returns to its place in child order, 100 px tall, and pushes the top of `last`
    // from 360 down to 260.
    hidden.gameObject().SetActive(true);
    world.Frames(1);
    ExpectRect(hidden, {{100, 260}, {500, 360}});
    ExpectRect(last, {{100, 230}, {500, 260}});
}

TEST(LayoutGroup, NestedGroupIsSizedFromItsChildrenAndLaysThemOut) {
    UiTestWorld world;
    RectTransform& group = Group(world);
    auto& column = group.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    column.childForceExpandHeight = false;
    // A row of three icons: its preferred height is its padding plus the tallest icon.
    RectTransform& row = Child(world, group, "row", {0, 0});
    // The row's own size is 0 x 0, so its height can come only from this group: 5 + 50 + 5 = 60,
    // hence 340 to 400.
    auto& icons = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    icons.padding = {5, 5, 5, 5};
    icons.spacing = 10;
    icons.childControlWidth = false;
    icons.childControlHeight = false;
    icons.childForceExpandWidth = false;
    icons.childForceExpandHeight = false;
    RectTransform& small = Child(world, row, "small", {30, 30});
    RectTransform& tall = Child(world, row, "tall", {40, 50});
    RectTransform& wide = Child(world, row, "wide", {60, 20});
    // No group here, so its own height of 25 counts: it starts 10 below the row, at 330, and ends
    // at 305.
    RectTransform& footer = Child(world, group, "footer", {0, 25});
    world.Frames(1);

    ExpectRect(row, {{100, 340}, {500, 400}});
    ExpectRect(small, {{105, 365}, {135, 395}});
    ExpectRect(tall, {{145, 345}, {185, 395}});
    ExpectRect(wide, {{195, 375}, {255, 395}});
    ExpectRect(footer, {{100, 305}, {500, 330}});
    // Axis 0 is the width. The column stretches the row to 400, so the preferred 160 has to be
    // asked for separately.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(row, 0), 5 + 30 + 10 + 40 + 10 + 60 + 5);
}

TEST(LayoutRebuilder, ForceRebuildUpdatesSizesInTheSameFrame) {
    UiTestWorld world;
    RectTransform& group = Group(world);
    auto& column = group.gameObject().AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    RectTransform& row = Child(world, group, "row", {10, 10});
    auto& element = row.gameObject().AddComponent<LayoutElement>();
    // Wins over the row's own height of 10.
    element.preferredHeight = 40;
    world.Frames(1);
    ASSERT_FLOAT_EQ(row.size().y, 40);

    // A field change marks nothing; rebuilding lays it out now, before any frame.
    element.preferredHeight = 90;
    const std::uint64_t passes = world.canvas.layoutPasses();
    // Called on the row, although the group that sizes it sits on the parent: the rebuild has to
    // reach upwards to have any effect on the row's height.
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    EXPECT_FLOAT_EQ(row.size().y, 90);
    EXPECT_EQ(world.canvas.layoutPasses(), passes + 1);
    world.Frames(1);
    EXPECT_EQ(world.canvas.layoutPasses(), passes + 1) << "the frame finds nothing left to lay out";
}

TEST(LayoutGroup, SteadyFramesLayOutNothing) {
    UiTestWorld world;
    RectTransform& group = Group(world);
    group.gameObject().AddComponent<VerticalLayoutGroup>().childForceExpandHeight = false;
    // The fitter sizes the group from rows that the group itself sizes. If such writes during a
    // pass counted as fresh changes, the screen would never settle.
    group.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    Text* label = nullptr;
    for (int i = 0; i < 4; ++i) {
        RectTransform& row = Child(world, group, "row", {100, 40});
        row.gameObject().AddComponent<HorizontalLayoutGroup>();
        // After the loop this points at the last row's text, the one changed below.
        label = &Child(world, row, "label", {10, 10}).gameObject().AddComponent<Text>("row");
        RectTransform& icons = Child(world, row, "icons", {10, 10});
        icons.gameObject().AddComponent<GridLayoutGroup>();
        Child(world, icons, "icon", {10, 10});
    }
    world.Frames(2);
    const std::uint64_t settled = world.canvas.layoutPasses();
    world.Frames(10);
    EXPECT_EQ(world.canvas.layoutPasses(), settled);

    label->SetText("a longer label");
    // Three frames for one expected pass: a pass that set off another would show up as settled +
    // 2.
    world.Frames(3);
    EXPECT_EQ(world.canvas.layoutPasses(), settled + 1);
}
