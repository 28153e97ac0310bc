/*
 * Declares a render backend that works through a borrowed SDL renderer and keeps two stores of SDL
 * textures: pictures in a vector, and rendered text in a map keyed by string. Callers name a
 * picture by its TextureId, while labels stay behind the text methods and are not handed out.
 * Textures and fonts are held as raw pointers, so destroying a container releases none of them.
 */
#pragma once

#include "platform/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

/// Draws with an SDL renderer: SVG sprites rasterised and downloaded pictures decoded by SDL_image,
/// text by SDL_ttf with the DejaVu fonts. The renderer and its window belong to the caller and
/// outlive this backend.
class SdlRenderBackend final : public RenderBackend {
public:
    // `renderer` is the one field without a default initialiser, so the constructor has to set it.
    explicit SdlRenderBackend(SDL_Renderer* sdlRenderer);
    ~SdlRenderBackend() override;
    // A copy would hold the same raw texture and font pointers, leaving two owners for each.
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    TextSize outputSize() const override;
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
    void SetClip(const ScreenRect& rect) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::filesystem::path& path, std::string& error) override;

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    /// Takes `loaded` (freed here) into a texture and its flash silhouette.
    TextureId Upload(SDL_Surface* loaded, TextSize& size, std::string& error);
    TTF_Font* Font(int pixelSize, bool bold);
    Label* LabelFor(std::string_view text, int pixelSize, bool bold, int wrapWidth);
    void EvictLabels();

    SDL_Renderer* renderer;
    // Starts with one empty entry, so index 0 is occupied and the first picture appended lands at
    // index 1.
    std::vector<Picture> pictures{Picture{}};
    std::vector<TextureId> freePictures;
    // Size and weight together form the key: 16 pixels regular and 16 pixels bold are two entries.
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    // A pointer to a Label in this map survives a rehash, but not the erasure of its entry.
    std::unordered_map<std::string, Label> labels;
    std::string labelKey;
    std::vector<SDL_Vertex> vertexScratch;
    std::uint64_t uploads = 0;
    std::uint64_t frame = 0;
    bool ttfReady = false;
};

} // namespace Platform
