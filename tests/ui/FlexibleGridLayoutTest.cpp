/*
 * Checks a layout group that works out its rows, columns and cell size from its children, then
 * sizes and places them row by row. A Grid builds the group with its children, a test sets the
 * layout's fields, and a frame or a direct call runs the calculation. The results are read back
 * from the same fields that held the inputs, since the layout overwrites rows, columns and
 * cellSize, and from the cells' own rectangles.
 */
#include "platform/ui/UiTestWorld.h"

#include "ui/FlexibleGridLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using QuorvexAstronaut::NS_Core::FitType;
using QuorvexAstronaut::NS_Core::FlexibleGridLayout;
using TestSupport::UiTestWorld;

namespace {

/// A 1000x600 grid with uneven padding and spacing, so each term of the cell formula shows.
struct Grid : UiTestWorld {
    RectTransform& group;
    FlexibleGridLayout& layout;
    std::vector<RectTransform*> cells;

    // The base is built first because Element needs a working world, and group is declared before
    // layout because the layout is added to the group's object.
    explicit Grid(int children)
        : group(Element("grid", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 600})),
          layout(group.gameObject().AddComponent<FlexibleGridLayout>()) {
        // In the order left 10, right 20, top 30, bottom 40, which takes 30 from the width and 70
        // from the height.
        layout.padding = {10, 20, 30, 40};
        layout.spacing = {5, 8};
        for (int i = 0; i < children; ++i) {
            cells.push_back(&Element("cell", &group.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {0, 0}, {10, 10}));
        }
    }
    /// The cell's top-left corner from the group's top-left corner, y down.
    Vector2 Offset(int index) const {
        Vector2 groupCorners[4];
        Vector2 cellCorners[4];
        group.GetWorldCorners(groupCorners);
        cells[static_cast<std::size_t>(index)]->GetWorldCorners(cellCorners);
        // Corner 1 is the top-left one. World y points up, so the cell's y is subtracted from the
        // group's to get a distance that grows downwards.
        return {cellCorners[1].x - groupCorners[1].x, groupCorners[1].y - cellCorners[1].y};
    }
};

} // namespace

TEST(FlexibleGridLayout, SizesAndPlacesCellsByFitType) {
    struct Case {
        const char* name;
        FitType fit;
        int rows, columns; // given counts (only the fixed one is read)
        bool fitX, fitY;
        int children;
        int expectedRows, expectedColumns;
        // An axis that does not fit keeps the size set before the frame, 50 wide or 60 high.
        Vector2 expectedCell;
        int probe;             // a child whose place is checked
        Vector2 expectedPlace; // its top-left from the group's top-left, y down
    };
    // Cell width = (1000 - 10 - 20 - 5 * (columns - 1)) / columns, height likewise with 600,
    // the top and bottom padding 30 and 40 and the spacing 8.
    const Case cases[] = {
        {"uniform: ten children make a 4 x 4 grid",
         FitType::Uniform,
         0,
         0,
         true,
         true,
         10,
         4,
         4,
         {238.75f, 126.5f},
         9,
         {253.75f, 299}},
        {"width: columns from the square root, rows to hold them",
         FitType::Width,
         0,
         0,
         true,
         true,
         10,
         3,
         4,
         {238.75f, 514.0f / 3},
         7,
         {3 * 243.75f + 10, 514.0f / 3 + 8 + 30}},
        {"height: rows from the square root, columns to hold them",
         FitType::Height,
         0,
         0,
         true,
         true,
         10,
         4,
         3,
         {320, 126.5f},
         5,
         {2 * 325 + 10, 134.5f + 30}},
        {"three fixed columns give four rows",
         FitType::FixedColumns,
         0,
         3,
         true,
         true,
         10,
         4,
         3,
         {320, 126.5f},
         9,
         {10, 3 * 134.5f + 30}},
        {"two fixed rows give five columns",
         FitType::FixedRows,
         2,
         0,
         true,
         true,
         10,
         2,
         5,
         {190, 261},
         6,
         {195 + 10, 269 + 30}},
        {"only the width fits: the height keeps its value",
         FitType::Uniform,
         0,
         0,
         true,
         false,
         4,
         2,
         2,
         {482.5f, 60},
         3,
         {487.5f + 10, 68 + 30}},
        {"only the height fits: the width keeps its value",
         FitType::Uniform,
         0,
         0,
         false,
         true,
         4,
         2,
         2,
         {50, 261},
         3,
         {55 + 10, 269 + 30}},
        {"a fixed count of 0 lays one child a line",
         FitType::FixedColumns,
         0,
         0,
         true,
         true,
         3,
         3,
         1,
         {970, 514.0f / 3},
         2,
         {10, 2 * (514.0f / 3 + 8) + 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid world(c.children);
        world.layout.fitType = c.fit;
        world.layout.rows = c.rows;
        world.layout.columns = c.columns;
        world.layout.fitX = c.fitX;
        world.layout.fitY = c.fitY;
        // Set before the frame so that an axis that does not fit has a known value to keep; an
        // axis that fits overwrites it.
        world.layout.cellSize = {50, 60};
        world.Frames(1);
        EXPECT_EQ(world.layout.rows, c.expectedRows);
        EXPECT_EQ(world.layout.columns, c.expectedColumns);
        EXPECT_NEAR(world.layout.cellSize.x, c.expectedCell.x, 0.01f);
        EXPECT_NEAR(world.layout.cellSize.y, c.expectedCell.y, 0.01f);
        for (RectTransform* cell : world.cells) {
            EXPECT_NEAR(cell->size().x, c.expectedCell.x, 0.01f);
            EXPECT_NEAR(cell->size().y, c.expectedCell.y, 0.01f);
        }
        // The probes mostly lie past the first row and column, so a wrong spacing, padding or fill
        // order moves them. Even with fixed rows the children fill row by row: child 6 of five
        // columns is at column 1, row 1.
        const Vector2 place = world.Offset(c.probe);
        EXPECT_NEAR(place.x, c.expectedPlace.x, 0.01f);
        EXPECT_NEAR(place.y, c.expectedPlace.y, 0.01f);
        EXPECT_NEAR(world.Offset(0).x, 10, 0.01f) << "the first cell starts inside the padding";
        EXPECT_NEAR(world.Offset(0).y, 30, 0.01f);
    }
}

TEST(FlexibleGridLayout, FollowsTheGroupsSizeAndItsChildren) {
    Grid world(4);
    world.layout.fitX = true;
    world.layout.fitY = true;
    world.Frames(1);
    // Four children make two columns, each (1000 - 30 - 5) / 2 = 482.5 wide.
    EXPECT_NEAR(world.cells[0]->size().x, 482.5f, 0.01f);
    world.group.SetSizeDelta({500, 600});
    world.cells[3]->gameObject().SetActive(false);
    world.Frames(1);
    // Three children still make a 2 x 2 grid; the narrower group gives narrower cells.
    EXPECT_EQ(world.layout.columns, 2);
    // At a group width of 500 this is (500 - 30 - 5) / 2. The height has not changed, so a row is
    // still (600 - 70 - 8) / 2 = 261 high, and child 2 opens the second row.
    EXPECT_NEAR(world.cells[0]->size().x, 232.5f, 0.01f);
    EXPECT_NEAR(world.Offset(2).y, 261 + 8 + 30, 0.01f);
}

TEST(FlexibleGridLayout, CalculateLayoutInputVerticalWorksOutTheGridBeforeAnyPass) {
    Grid world(5);
    world.layout.fitType = FitType::FixedRows;
    world.layout.rows = 2;
    world.layout.fitY = true;
    world.Frames(1);
    // The frame above laid five children out in two rows, so three columns. With five rows one
    // column is enough, and the direct call must bring the new count and cell height of 498 / 5 =
    // 99.6 without another frame.
    world.layout.rows = 5;
    world.layout.CalculateLayoutInputVertical();
    EXPECT_EQ(world.layout.columns, 1);
    EXPECT_NEAR(world.layout.cellSize.y, (600 - 70 - 4 * 8) / 5.0f, 0.01f);
}
