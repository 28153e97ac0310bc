#pragma once

namespace Platform {

class RectTransform;

/// Layout on demand, for code that reads sizes right after changing content (a list that
/// scrolls to its new last row in the same frame).
struct LayoutRebuilder {
    /// Runs the layout pass of `rect`'s canvas now, whatever changed; nothing without a canvas.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

} // namespace Platform
