#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace Platform {

/// Text in its rectangle, in the DejaVu fonts. `fontSize` is in reference pixels. With `wrap`,
/// lines break at the rectangle's width; otherwise the text runs on one line past it.
/// Changing the text marks the layout, so a content size fitter follows it.
class Text : public Graphic {
public:
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Text() = default;
    explicit Text(std::string value) : content(std::move(value)) {}

    void DrawUi(UiDrawContext& context) override;

    const std::string& text() const { return content; }
    void SetText(std::string value);

    int fontSize = 48;
    bool bold = false;
    bool wrap = false;
    Anchor alignment = Anchor::MiddleCenter;

    /// The size the text needs in reference pixels (at the rectangle's width when wrapping),
    /// measured now ("force the text to rebuild now"); the layout pass uses it too.
    Vector2 PreferredSize();
    /// The same at a given wrap width (reference pixels; 0: one line), for layout code that knows
    /// the width before the rectangle is placed.
    Vector2 PreferredSize(float wrapWidth);

private:
    std::string content;
};

} // namespace Platform
