#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// A rasterised picture owned by the backend; 0 is "none".
using TextureId = std::uint32_t;

struct ScreenRect {
    float x = 0; ///< left edge, pixels from the left of the drawable
    float y = 0; ///< top edge, pixels from the top of the drawable
    float w = 0;
    float h = 0;
};

/// One textured quad in screen pixels. `rotation` is degrees counter-clockwise about the
/// centre of `destination`; `flash` 0..1 blends the picture towards white.
struct SpriteDraw {
    TextureId texture = 0;
    ScreenRect destination;
    float rotation = 0;
    bool flipX = false;
    bool flipY = false;
    Color color;
    float flash = 0;
    /// Part of the texture to draw, in 0..1 of its size (for filled images and tiling).
    ScreenRect source{0, 0, 1, 1};
};

/// A triangle list in screen pixels (trails, radial fills). `uv` are 0..1 texture coordinates.
struct GeometryVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

enum class TextAlign { Left, Center, Right };

/// A line or block of text. Rasterised by the backend once per distinct (text, font, size,
/// wrap width); drawing the same label again reuses that picture.
struct TextDraw {
    std::string_view text;
    int pixelSize = 32;
    bool bold = false;
    Color color;
    /// Anchor point in screen pixels; `align` says which edge of the text sits on it.
    Vector2 position;
    TextAlign align = TextAlign::Center;
    /// 0: one line; otherwise lines wrap at this width in pixels.
    int wrapWidth = 0;
    float rotation = 0;
    /// The clip in force (set with SetClip) when its width is above 0; recorded for tests.
    ScreenRect clip;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

/// A picture from an SVG document, rasterised at the pixel size the caller asks for.
struct SvgSource {
    std::string name;
    std::string document;
};

/// A picture in its file's own encoding (PNG, JPEG, GIF, WebP or SVG), as downloaded. Views
/// the caller's bytes for the length of the call.
struct EncodedPicture {
    std::string_view name;
    std::string_view bytes;
};

/// What draws: the SDL renderer in a window, or a recorder headless. Coordinates are drawable
/// pixels, origin top-left. All calls come from the main thread during the draw phase, except
/// texture creation, which may also happen while a scene loads.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    /// Size of the drawable in pixels (not window points: high-DPI screens have more).
    virtual TextSize outputSize() const = 0;
    /// Rasterises the document at width x height pixels. The white silhouette used by `flash`
    /// is made at the same time. Returns 0 and fills `error` when the document cannot be read.
    virtual TextureId CreateSvgTexture(const SvgSource& source, int width, int height, std::string& error) = 0;
    /// Decodes the picture at its own size, which goes to `size`; drawing stretches it. Returns 0
    /// and fills `error` when the bytes are not a whole picture of a supported format, or one
    /// larger than kMaxPictureSide on a side.
    virtual TextureId CreatePictureTexture(const EncodedPicture& picture, TextSize& size,
                                           std::string& error) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    /// Pictures rasterised or uploaded since the backend started (steady frames add none).
    virtual std::uint64_t textureUploads() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void DrawSprite(const SpriteDraw& draw) = 0;
    virtual void DrawGeometry(TextureId texture, const std::vector<GeometryVertex>& vertices) = 0;
    virtual void FillRect(const ScreenRect& rect, Color color) = 0;
    virtual void DrawText(const TextDraw& draw) = 0;
    virtual TextSize MeasureText(std::string_view text, int pixelSize, bool bold, int wrapWidth) = 0;
    /// Limits drawing to `rect` until cleared with a rect of width 0.
    virtual void SetClip(const ScreenRect& rect) = 0;
    virtual void EndFrame() = 0;
    /// Writes what was drawn last as a PNG. False (with `error`) when there is nothing to save.
    virtual bool SaveScreenshot(const std::filesystem::path& path, std::string& error) = 0;
};

} // namespace Platform
