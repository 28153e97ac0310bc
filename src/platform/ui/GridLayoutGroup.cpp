/*
 * Lays children out in equal cells in two passes over the same settings. Measure turns the child
 * count into a number of columns or rows and that into a size, while Arrange works the grid out
 * again and places each child. In the flexible mode the height depends on how many columns fit the
 * group's current width, so the width must be settled before Measure runs for axis 1. FittingCells
 * does that fit for both passes.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Division rounded up, for a count of 0 or more and a divisor of at least 1: 7 children at 3 per
// line give (7 + 2) / 3 = 3 lines, and 0 children give 0.
int CeilDivide(int count, int per) {
    return (count + per - 1) / per;
}

} // namespace

LayoutSizes GridLayoutGroup::Measure(RectTransform& self, int axis) {
    CollectChildren(self, measured);
    const int count = static_cast<int>(measured.size());
    // Anything below 1 counts as 1, which also keeps CeilDivide from dividing by zero.
    const int fixed = std::max(1, constraintCount);
    int cells = 1;
    if (axis == 0) {
        switch (constraint) {
        case Constraint::FixedColumnCount:
            cells = fixed;
            break;
        case Constraint::FixedRowCount:
            cells = CeilDivide(count, fixed);
            break;
        case Constraint::Flexible:
            // Squarish when nothing constrains it.
            cells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
            break;
        }
    } else {
        switch (constraint) {
        case Constraint::FixedColumnCount:
            cells = CeilDivide(count, fixed);
            break;
        case Constraint::FixedRowCount:
            cells = fixed;
            break;
        case Constraint::Flexible:
            cells = CeilDivide(count, FittingCells(self, 0));
            break;
        }
    }
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    // Each cell brings one gap and the last gap is taken off again: 4 cells of 100 with a gap of
    // 10 need 4 * 110 - 10 = 430.
    const float preferred =
        PaddingAlong(axis) + std::max(0.0f, (cell + gap) * static_cast<float>(cells) - gap);
    // A grid cannot shrink its cells: the flexible-width minimum is one column.
    const float min = axis == 0 && constraint == Constraint::Flexible ? PaddingAlong(0) + cell : preferred;
    return {min, preferred, 0};
}

// n cells need n * cell + (n - 1) * gap, so n is at most (room + gap) / (cell + gap): 320 of room
// with cells of 100 and a gap of 10 gives 330 / 110 = 3. The result is at least 1, so callers may
// divide by it.
int GridLayoutGroup::FittingCells(const RectTransform& self, int axis) const {
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    const float room = (axis == 0 ? self.size().x : self.size().y) - PaddingAlong(axis);
    // Cells that do not advance along the axis never run out of room; a large count also avoids
    // dividing by zero.
    if (cell + gap <= 0) {
        return 1 << 20;
    }
    // The epsilon lets cells that fit exactly fit despite rounding.
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
}

void GridLayoutGroup::Arrange(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int count = static_cast<int>(children.size());
    if (count == 0) {
        return;
    }
    const int fixed = std::max(1, constraintCount);
    int columns = 1;
    int rows = 1;
    switch (constraint) {
    case Constraint::FixedColumnCount:
        columns = fixed;
        rows = std::max(1, CeilDivide(count, fixed));
        break;
    case Constraint::FixedRowCount:
        rows = fixed;
        columns = std::max(1, CeilDivide(count, fixed));
        break;
    case Constraint::Flexible:
        columns = FittingCells(self, 0);
        rows = FittingCells(self, 1);
        break;
    }

    // Cells along the filling axis before the next row or column starts, and the block actually
    // used: alignment places what is there, not the capacity. A flexible grid with more
    // children than fit runs on past its rectangle.
    const int perLine = startAxis == Axis::Horizontal ? columns : rows;
    const int usedAlong = std::min(perLine, count);
    // Five children in 4 fixed columns, filled vertically, get 2 rows per line and so take 3
    // lines: 3 columns are used, not 4.
    const int lines = CeilDivide(count, perLine);
    const int usedColumns = startAxis == Axis::Horizontal ? usedAlong : lines;
    const int usedRows = startAxis == Axis::Horizontal ? lines : usedAlong;
    const float requiredX =
        static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x;
    const float requiredY =
        static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    const float startX = StartOffset(self, 0, requiredX);
    const float startY = StartOffset(self, 1, requiredY);
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < count; ++i) {
        int column = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrored within the used block: with 3 used columns the first child lands in column 2.
        if (fromRight) {
            column = usedColumns - 1 - column;
        }
        if (fromBottom) {
            row = usedRows - 1 - row;
        }
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(self, child, 0, startX + (cellSize.x + spacing.x) * static_cast<float>(column),
                          cellSize.x);
        SetChildAlongAxis(self, child, 1, startY + (cellSize.y + spacing.y) * static_cast<float>(row),
                          cellSize.y);
    }
}

} // namespace Platform
