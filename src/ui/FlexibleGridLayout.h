#pragma once

#include "platform/math/Vector.h"
#include "platform/ui/LayoutGroup.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// How `FlexibleGridLayout` chooses its rows and columns.
enum class FitType { Uniform = 0, Width = 1, Height = 2, FixedRows = 3, FixedColumns = 4 };

/// A grid whose cells stretch to fill the group: the rows and columns follow `fitType` and the
/// number of children, and with `fitX` / `fitY` the cell width / height is whatever fills the
/// group's width / height after padding and spacing (reference pixels). Children go row by row
/// from the top left, in child order. The counts and `cellSize` are written back at each layout
/// pass, so they read as the grid last laid out.
class FlexibleGridLayout : public Platform::LayoutGroup {
public:
    FitType fitType = FitType::Uniform;
    /// Given for `FixedRows`, computed otherwise.
    int rows = 0;
    /// Given for `FixedColumns`, computed otherwise.
    int columns = 0;
    Platform::Vector2 cellSize;
    Platform::Vector2 spacing;
    bool fitX = false;
    bool fitY = false;

    /// Works out `rows`, `columns` and `cellSize` for the group's current size and children.
    void CalculateLayoutInputVertical();
    /// The grid places its children in one go in `Arrange`; these are kept for the layout
    /// calls' sake and do nothing.
    void SetLayoutHorizontal() {}
    void SetLayoutVertical() {}

    Platform::LayoutSizes Measure(Platform::RectTransform& self, int axis) override;

protected:
    void Arrange(Platform::RectTransform& self,
                 const std::vector<Platform::RectTransform*>& children) override;

private:
    void Calculate(Platform::Vector2 groupSize, int childCount);

    std::vector<Platform::RectTransform*> measured;
};

} // namespace QuorvexAstronaut::NS_Core
