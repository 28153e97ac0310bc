/*
 * Lays children out in a grid sized from their number and the group's rectangle. Calculate settles
 * the rows and columns first and then the cell size, which depends on them. Arrange runs it again
 * before placing children, so placement does not rely on an earlier CalculateLayoutInputVertical
 * call.
 */
#include "ui/FlexibleGridLayout.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace QuorvexAstronaut::NS_Core {

namespace {

// Rounds up without floating point: 7 children at 3 per line give 9 / 3 = 3 lines. The divisor
// must be at least 1.
int CeilDivide(int count, int per) {
    return (count + per - 1) / per;
}

} // namespace

void FlexibleGridLayout::CalculateLayoutInputVertical() {
    auto* self = gameObject().GetComponent<Platform::RectTransform>();
    if (self == nullptr) {
        return;
    }
    CollectChildren(*self, measured);
    Calculate(self->size(), static_cast<int>(measured.size()));
}

void FlexibleGridLayout::Calculate(Platform::Vector2 groupSize, int childCount) {
    if (fitType == FitType::Uniform || fitType == FitType::Width || fitType == FitType::Height) {
        // Finds the smallest square that holds all children: 5 of them give a side of 3. Width
        // then trims the rows to 2, Height trims the columns to 2, and Uniform keeps 3 by 3.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(childCount))));
        rows = side;
        columns = side;
    }
    // A fixed count of 0 (or an empty grid) would divide by zero below; one line is the
    // nearest grid that still places every child.
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    if (fitType == FitType::Width || fitType == FitType::FixedColumns) {
        rows = std::max(1, CeilDivide(childCount, columns));
    }
    // Fixed rows can stay partly unused, because children fill row by row: 5 children in 4 rows
    // give 2 columns and occupy 3 rows.
    if (fitType == FitType::Height || fitType == FitType::FixedRows) {
        columns = std::max(1, CeilDivide(childCount, rows));
    }

    const float columnCount = static_cast<float>(columns);
    const float rowCount = static_cast<float>(rows);
    // Each cell bears an equal share of the gaps and padding. Width 330, 3 columns, spacing 10 and
    // padding 5 on both sides give a cell of 100, and 3 * 100 + 2 * 10 + 10 fills the 330 again.
    const float cellWidth = groupSize.x / columnCount - spacing.x / columnCount * (columnCount - 1) -
                            padding.left / columnCount - padding.right / columnCount;
    const float cellHeight = groupSize.y / rowCount - spacing.y / rowCount * (rowCount - 1) -
                             padding.top / rowCount - padding.bottom / rowCount;
    // An axis that isn't fitted keeps the cell size it already had.
    cellSize.x = fitX ? cellWidth : cellSize.x;
    cellSize.y = fitY ? cellHeight : cellSize.y;
}

Platform::LayoutSizes FlexibleGridLayout::Measure(Platform::RectTransform& self, int axis) {
    // The grid fills whatever rectangle it is given; what it asks for is only its padding.
    (void)self;
    const float pad = PaddingAlong(axis);
    return {pad, pad, 0};
}

void FlexibleGridLayout::Arrange(Platform::RectTransform& self,
                                 const std::vector<Platform::RectTransform*>& children) {
    Calculate(self.size(), static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        // Calculate leaves columns at 1 or more, so this division is defined. With 3 columns,
        // index 4 lands in row 1, column 1.
        const int row = index / columns;
        const int column = index % columns;
        const float x = static_cast<float>(column) * (cellSize.x + spacing.x) + padding.left;
        const float y = static_cast<float>(row) * (cellSize.y + spacing.y) + padding.top;
        SetChildAlongAxis(self, *children[i], 0, x, cellSize.x);
        SetChildAlongAxis(self, *children[i], 1, y, cellSize.y);
    }
}

} // namespace QuorvexAstronaut::NS_Core
