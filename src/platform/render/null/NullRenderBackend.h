#pragma once

#include "platform/render/RenderBackend.h"

#include <span>
#include <string>
#include <vector>

namespace Platform {

/// Headless drawing: loads no pixels and records what each frame drew, in order, so tests can
/// assert what a player would have seen. A downloaded picture's file is still checked whole and
/// its size read from its header, so a broken one fails here as it would in a window.
class NullRenderBackend final : public RenderBackend {
public:
    enum class Kind { Sprite, Geometry, Rect, Text };
    struct Record {
        Kind kind;
        /// The sprite's name for sprites and geometry, the text for labels.
        std::string name;
        ScreenRect rect;
        Vector2 position;
        float rotation = 0;
        Color color;
        float flash = 0;
        bool flipX = false;
        bool flipY = false;
        int pixelSize = 0;
        std::size_t vertexCount = 0;
    };

    explicit NullRenderBackend(TextSize size = {1280, 720}) : screen(size) {}

    void SetOutputSize(TextSize size) { screen = size; }
    /// What the last finished frame drew.
    std::span<const Record> lastFrame() const { return {finished.data(), finishedCount}; }
    /// The sprite names of the last frame, in drawing order.
    std::vector<std::string> lastFrameNames() const;

    TextSize outputSize() const override { return screen; }
    TextureId CreateSvgTexture(const SvgSource& source, int width, int height, std::string& error) override;
    TextureId CreatePictureTexture(const EncodedPicture& picture, TextSize& size,
                                   std::string& error) override;
    void DestroyTexture(TextureId texture) override;
    std::uint64_t textureUploads() const override { return uploads; }
    void BeginFrame(Color clear) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawGeometry(TextureId texture, const std::vector<GeometryVertex>& vertices) override;
    void FillRect(const ScreenRect& rect, Color color) override;
    void DrawText(const TextDraw& draw) override;
    TextSize MeasureText(std::string_view text, int pixelSize, bool bold, int wrapWidth) override;
    void SetClip(const ScreenRect&) override {}
    void EndFrame() override;
    bool SaveScreenshot(const std::filesystem::path& path, std::string& error) override;

private:
    const std::string& NameOf(TextureId texture) const;
    /// The next record of the frame being drawn; records (and their name strings) are reused
    /// from frame to frame, so steady frames allocate nothing.
    Record& NextRecord(Kind kind);

    TextSize screen;
    std::vector<std::string> textureNames{""};
    std::vector<Record> current;
    std::vector<Record> finished;
    std::size_t currentCount = 0;
    std::size_t finishedCount = 0;
    std::uint64_t uploads = 0;
};

} // namespace Platform
