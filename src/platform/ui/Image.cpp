#include "platform/ui/Image.h"

#include "platform/math/Mathf.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kPi = Mathf::PI;

// Sizes are rounded up to steps of 8 px, so small layout changes reuse a picture.
int Quantise(float pixels) {
    return std::max(8, static_cast<int>(std::ceil(pixels / 8.0f)) * 8);
}
} // namespace

TextureId Image::TextureAt(UiDrawContext& context, Vector2 referenceSize) {
    // Rasterised at the laid-out size on screen; a scale tween does not rasterise again.
    return context.sprites.Texture(context.backend, *sprite, Quantise(referenceSize.x * context.scale),
                                   Quantise(referenceSize.y * context.scale));
}

void Image::DrawUi(UiDrawContext& context) {
    RectTransform* r = rect();
    if (r == nullptr) {
        return;
    }
    const Color final = FinalColor(context);
    if (final.a <= 0) {
        return;
    }
    Vector2 min = r->rectMin();
    Vector2 size = r->size();
    if (sprite != nullptr && preserveAspect && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0) {
        const float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
        const Vector2 fitted =
            size.x / size.y > aspect ? Vector2{size.y * aspect, size.y} : Vector2{size.x, size.x / aspect};
        min = {min.x + (size.x - fitted.x) * 0.5f, min.y + (size.y - fitted.y) * 0.5f};
        size = fitted;
    }
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    switch (type) {
    case Type::Simple:
        DrawSimple(context, min, size, final);
        break;
    case Type::Sliced:
        DrawSliced(context, min, size, final);
        break;
    case Type::Filled:
        DrawFilled(context, min, size, final);
        break;
    }
}

void Image::DrawSimple(UiDrawContext& context, Vector2 min, Vector2 size, Color final) {
    DrawPart(context, min, size, size, {0, 0, 1, 1}, final);
}

void Image::DrawPart(UiDrawContext& context, Vector2 min, Vector2 size, Vector2 pictureSize,
                     ScreenRect source, Color final) {
    float rotation = 0;
    const ScreenRect destination = context.LocalToScreen(min, size, rotation);
    if (sprite == nullptr) {
        context.backend.FillRect(destination, final);
        return;
    }
    SpriteDraw draw;
    draw.texture = TextureAt(context, pictureSize);
    draw.destination = destination;
    draw.rotation = rotation;
    draw.color = final;
    draw.source = source;
    context.backend.DrawSprite(draw);
}

void Image::DrawSliced(UiDrawContext& context, Vector2 min, Vector2 size, Color final) {
    if (sprite == nullptr) {
        DrawSimple(context, min, size, final);
        return;
    }
    // Nine pieces of one picture rasterised at the sprite's own proportions: the corners keep
    // their shape however the rectangle stretches.
    const Vector2 native = sprite->pixelSize;
    const float border =
        std::min({sliceBorder, size.x * 0.5f, size.y * 0.5f, native.x * 0.5f, native.y * 0.5f});
    const TextureId texture = TextureAt(context, native);
    const float u[4] = {0, border / native.x, 1 - border / native.x, 1};
    const float v[4] = {0, border / native.y, 1 - border / native.y, 1};
    const float xs[4] = {min.x, min.x + border, min.x + size.x - border, min.x + size.x};
    // Local y grows upwards, texture v downwards: row 0 of the picture is the top of the rect.
    const float ys[4] = {min.y + size.y, min.y + size.y - border, min.y + border, min.y};
    float rotation = 0;
    const ScreenRect whole = context.LocalToScreen(min, size, rotation);
    if (std::fabs(rotation) < 0.01f) {
        // Upright: the nine pieces share edges rounded once to whole pixels, so they tile without
        // seams at any scale (renderers round each rectangle's edges on their own otherwise).
        const float sx = whole.w / size.x;
        const float sy = whole.h / size.y;
        float left[4];
        float top[4];
        for (int i = 0; i < 4; ++i) {
            left[i] = std::round(whole.x + (xs[i] - min.x) * sx);
            top[i] = std::round(whole.y + (min.y + size.y - ys[i]) * sy);
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                SpriteDraw draw;
                draw.texture = texture;
                draw.destination = {left[column], top[row], left[column + 1] - left[column],
                                    top[row + 1] - top[row]};
                if (draw.destination.w < 1 || draw.destination.h < 1) {
                    continue;
                }
                draw.color = final;
                draw.source = {u[column], v[row], u[column + 1] - u[column], v[row + 1] - v[row]};
                context.backend.DrawSprite(draw);
            }
        }
        return;
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Vector2 pieceMin{xs[column], ys[row + 1]};
            const Vector2 pieceSize{xs[column + 1] - xs[column], ys[row] - ys[row + 1]};
            if (pieceSize.x <= 0.01f || pieceSize.y <= 0.01f) {
                continue;
            }
            SpriteDraw draw;
            draw.texture = texture;
            draw.destination = context.LocalToScreen(pieceMin, pieceSize, rotation);
            draw.rotation = rotation;
            draw.color = final;
            draw.source = {u[column], v[row], u[column + 1] - u[column], v[row + 1] - v[row]};
            context.backend.DrawSprite(draw);
        }
    }
}

void Image::DrawFilled(UiDrawContext& context, Vector2 min, Vector2 size, Color final) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) {
        return;
    }
    if (fillMethod == FillMethod::Radial360) {
        // A full turn covers the whole rectangle: one quad instead of a fan.
        if (amount >= 1) {
            DrawSimple(context, min, size, final);
        } else {
            DrawRadial(context, min, size, final);
        }
        return;
    }
    Vector2 partMin = min;
    Vector2 partSize = size;
    ScreenRect source{0, 0, 1, 1};
    if (fillMethod == FillMethod::Horizontal) {
        partSize.x = size.x * amount;
        if (fillOrigin == 1) {
            partMin.x = min.x + size.x - partSize.x;
            source = {1 - amount, 0, amount, 1};
        } else {
            source = {0, 0, amount, 1};
        }
    } else {
        partSize.y = size.y * amount;
        if (fillOrigin == 1) {
            partMin.y = min.y + size.y - partSize.y;
            source = {0, 0, 1, amount};
        } else {
            source = {0, 1 - amount, 1, amount};
        }
    }
    DrawPart(context, partMin, partSize, size, source, final);
}

void Image::DrawRadial(UiDrawContext& context, Vector2 min, Vector2 size, Color final) {
    // A fan of thin triangles from the centre, sweeping `fillAmount` of a turn from the origin
    // side; points on the ellipse touching the rectangle's edges are clamped to the rectangle.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const float startAngles[4] = {-90, 0, 90, 180}; // bottom, right, top, left
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)] * kPi / 180.0f;
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
    const Vector2 centre{min.x + size.x * 0.5f, min.y + size.y * 0.5f};
    auto pointAt = [&](float angle) {
        const float cs = std::cos(angle);
        const float sn = std::sin(angle);
        // Out to the rectangle's edge along this direction.
        const float reach = 1.0f / std::max(std::fabs(cs), std::fabs(sn));
        return Vector2{std::clamp(cs * reach, -1.0f, 1.0f), std::clamp(sn * reach, -1.0f, 1.0f)};
    };
    auto vertex = [&](Vector2 unit) {
        const Vector2 local{centre.x + unit.x * size.x * 0.5f, centre.y + unit.y * size.y * 0.5f};
        GeometryVertex v;
        v.position = context.CanvasToScreen(context.toCanvas.Apply(local));
        v.color = final;
        v.uv = {(unit.x + 1) * 0.5f, 1 - (unit.y + 1) * 0.5f};
        return v;
    };
    fan.clear();
    const TextureId texture = sprite != nullptr ? TextureAt(context, size) : 0;
    // Each rim point is shared by two neighbouring triangles: computed once.
    const GeometryVertex middle = vertex({0, 0});
    GeometryVertex previous = vertex(pointAt(start));
    for (int i = 1; i <= steps; ++i) {
        const float angle =
            start + direction * (2 * kPi * amount) * static_cast<float>(i) / static_cast<float>(steps);
        const GeometryVertex next = vertex(pointAt(angle));
        fan.push_back(middle);
        fan.push_back(previous);
        fan.push_back(next);
        previous = next;
    }
    context.backend.DrawGeometry(texture, fan);
}

} // namespace Platform
