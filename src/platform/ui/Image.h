#pragma once

#include "platform/ui/Graphic.h"

namespace Platform {

struct Sprite;

/// A sprite or a plain colour filling its rectangle.
///   Simple: the sprite stretched to the rectangle (or fitted inside it with `preserveAspect`).
///   Sliced: corners of `sliceBorder` reference pixels keep their shape, edges and middle stretch.
///   Filled: only `fillAmount` (0..1) of it shows, horizontally, vertically or radially from
///   `fillOrigin` (0 bottom/left, 1 top/right for straight fills; 0 bottom, 1 right, 2 top, 3 left
///   for radial ones), clockwise or not.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() = default;
    explicit Image(const Sprite* picture) : sprite(picture) {}

    void DrawUi(UiDrawContext& context) override;

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
    float sliceBorder = 40;

private:
    void DrawSimple(UiDrawContext& context, Vector2 min, Vector2 size, Color color);
    /// `source` (0..1) of the picture rasterised at `pictureSize`, drawn over min..min+size.
    void DrawPart(UiDrawContext& context, Vector2 min, Vector2 size, Vector2 pictureSize, ScreenRect source,
                  Color color);
    void DrawSliced(UiDrawContext& context, Vector2 min, Vector2 size, Color color);
    void DrawFilled(UiDrawContext& context, Vector2 min, Vector2 size, Color color);
    void DrawRadial(UiDrawContext& context, Vector2 min, Vector2 size, Color color);
    TextureId TextureAt(UiDrawContext& context, Vector2 referenceSize);

    std::vector<GeometryVertex> fan;
};

} // namespace Platform
