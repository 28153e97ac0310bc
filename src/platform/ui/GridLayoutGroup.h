#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

/// Children in a grid of equal cells of `cellSize` reference pixels, `spacing` apart, filled
/// from `startCorner` along `startAxis` (a row at a time, or a column at a time). The number of
/// columns is fixed, the number of rows is fixed, or (Flexible) as many cells fit the group's
/// width and height. The block of cells is aligned in the group by `childAlignment`.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    /// Columns or rows for the fixed constraints; at least 1.
    int constraintCount = 2;

    LayoutSizes Measure(RectTransform& self, int axis) override;

protected:
    void Arrange(RectTransform& self, const std::vector<RectTransform*>& children) override;

private:
    /// Cells that fit along `axis` (0 columns, 1 rows) in the group's current size.
    int FittingCells(const RectTransform& self, int axis) const;

    std::vector<RectTransform*> measured;
};

} // namespace Platform
