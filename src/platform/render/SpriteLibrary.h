#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/Sprite.h"

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

/// The SVG sprites of a folder (assets/sprites by default), read by name, and their rasterised
/// textures. A texture is made once per sprite and pixel size and kept; the pixel sizes asked for
/// change only when the screen's scale changes, so steady frames upload nothing. Pictures made at
/// run time from downloaded bytes live here too, from AddPicture until RemovePicture.
class SpriteLibrary {
public:
    SpriteLibrary();

    /// Lists the folder's .svg files; `LoadNext` then reads them one by one (a loading screen shows
    /// `progress()`), or `LoadAll` reads them at once. A file that cannot be read is logged by name
    /// and left out.
    void Open(const std::filesystem::path& folder);
    bool LoadNext();
    void LoadAll();
    float progress() const;
    std::size_t pendingCount() const { return pending.size() - pendingNext; }
    /// Reads one sprite file now (a loading screen's own art, before the rest); false when it
    /// cannot be read. Reading a file again replaces its sprite's document.
    bool LoadFile(const std::filesystem::path& file);
    std::size_t count() const { return sprites.size(); }

    /// The named sprite; an unknown name logs once and gives a visible placeholder, never null.
    const Sprite& Get(std::string_view name);
    const Sprite* Find(std::string_view name) const;
    /// The sprite at `index` in the order they were added (0 is the placeholder); nullptr past
    /// the end.
    const Sprite* At(std::size_t index) const { return index < sprites.size() ? &sprites[index] : nullptr; }
    /// Adds a sprite from a document in memory (tests, generated art).
    const Sprite& Add(std::string name, std::string document);

    /// A sprite from a downloaded picture (PNG, JPEG, GIF, WebP or SVG), named `name` (its address,
    /// say) but never found by Get or Find. An SVG is rasterised at each size it is drawn at, like
    /// the library's own; a bitmap is decoded once at its own size and stretched. With a
    /// `backend` the picture is decoded now, so bytes that do not decode fail here rather than
    /// when drawn; without one only its file is checked. nullptr, with `error`, when the bytes are
    /// not a whole picture.
    const Sprite* AddPicture(std::string name, std::string bytes, RenderBackend* backend, std::string& error);
    /// Frees a picture's bytes and textures. Its Sprite stays valid and draws nothing from then on;
    /// its slot is never given to another picture, so a pointer kept past this never shows the
    /// wrong one. Nothing for a sprite that is not a picture of this library.
    void RemovePicture(const Sprite& sprite, RenderBackend* backend);
    /// Pictures added and not removed.
    std::size_t pictureCount() const { return pictures; }

    /// The texture of `sprite` at `width` x `height` pixels (rounded up to whole pixels), created
    /// through `backend` on first use. 0 when the backend cannot make it.
    TextureId Texture(RenderBackend& backend, const Sprite& sprite, int width, int height);
    /// Drops every texture (the backend changed or lost its textures).
    void ForgetTextures(RenderBackend* backend);

    /// Reads width and height (px) of an SVG document; nothing when they are missing.
    static bool ReadDocumentSize(std::string_view document, Vector2& size);

private:
    enum class Kind : std::uint8_t { Svg, SvgPicture, Bitmap, Removed };
    static std::uint64_t TextureKey(std::uint32_t id, int width, int height);

    std::deque<Sprite> sprites; // deque: pointers stay valid as sprites are added
    std::vector<std::string> documents;
    /// Per sprite: an SVG document of the library, a downloaded SVG or bitmap (its encoded file in
    /// `documents`), or a picture removed.
    std::vector<Kind> kinds;
    std::size_t pictures = 0;
    std::unordered_map<std::string, std::uint32_t> byName;
    std::vector<std::filesystem::path> pending;
    std::size_t pendingNext = 0;
    std::unordered_map<std::uint64_t, TextureId> textures;
    std::vector<std::string> reportedMissing;
};

} // namespace Platform
