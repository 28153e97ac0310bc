#include "platform/ui/LayoutRebuilder.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    if (Canvas* canvas = rect.canvas()) {
        // Fields of groups and texts change without marking the canvas; rebuilding means now.
        canvas->MarkLayoutDirty();
        canvas->ForceLayout();
    }
}

} // namespace Platform
