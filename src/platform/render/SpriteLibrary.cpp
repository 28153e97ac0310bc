/*
 * Sprites, their source documents and their kinds sit in three parallel sequences indexed by
 * sprite id. Files listed by Open reach them through LoadFile and Add; AddPicture appends run-time
 * pictures without entering them in the name lookup. Texture rasterises or decodes a document on
 * first request and caches the result by id and pixel size. Slots are not reused: removing a
 * picture empties its slot, so ids and Sprite addresses stay valid.
 */
#include "platform/render/SpriteLibrary.h"

#include "platform/log/Log.h"
#include "platform/render/PictureFormat.h"
#include "platform/storage/FileIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Platform {

namespace {

// A magenta and black checkerboard, kept in code so that it exists even when no file can be read.
constexpr const char* kPlaceholderDocument =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff00ff"/>)"
    R"(<rect x="0" y="0" width="50" height="50" fill="#000000"/>)"
    R"(<rect x="50" y="50" width="50" height="50" fill="#000000"/></svg>)";

/// Reads the number of attribute `name` inside the opening <svg ...> tag.
bool ReadAttribute(std::string_view tag, std::string_view name, float& value) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Whole attribute names only: "width" must not match inside "stroke-width".
        const bool startsWord = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t';
        std::size_t cursor = at + name.size();
        // Moving past this match before any `continue` guarantees that the search advances and
        // ends.
        at = cursor;
        if (!startsWord) {
            continue;
        }
        while (cursor < tag.size() && tag[cursor] == ' ') {
            ++cursor;
        }
        if (cursor >= tag.size() || tag[cursor] != '=') {
            continue;
        }
        ++cursor;
        while (cursor < tag.size() && tag[cursor] == ' ') {
            ++cursor;
        }
        if (cursor >= tag.size() || (tag[cursor] != '"' && tag[cursor] != '\'')) {
            continue;
        }
        ++cursor;
        const char* begin = tag.data() + cursor;
        const char* end = tag.data() + tag.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // Parsing stops at the first character that is not part of the number, so "100px" reads as
        // 100. Zero and negative sizes are refused.
        return ec == std::errc() && ptr != begin && value > 0;
    }
    return false;
}

} // namespace

SpriteLibrary::SpriteLibrary() {
    // This has to be the first Add: it gives the placeholder id 0, the front element that Get
    // falls back on.
    Add("missing", kPlaceholderDocument);
}

bool SpriteLibrary::ReadDocumentSize(std::string_view document, Vector2& size) {
    const std::size_t open = document.find("<svg");
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t close = document.find('>', open);
    const std::string_view tag =
        document.substr(open, close == std::string_view::npos ? close : close - open);
    // Width is stored before height is tried, so `size` may be half written when this returns
    // false.
    return ReadAttribute(tag, "width", size.x) && ReadAttribute(tag, "height", size.y);
}

void SpriteLibrary::Open(const std::filesystem::path& folder) {
    // A new folder replaces the list of files still to read; sprites already loaded stay.
    pending.clear();
    pendingNext = 0;
    std::error_code error;
    // With an error code the constructor yields an end iterator for a folder it cannot open, so
    // the loop is skipped instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".svg") {
            pending.push_back(entry.path());
        }
    }
    if (error) {
        Log::Error("sprites: cannot read the folder {0}: {1}", folder.string(), error.message());
    }
    // Directory order differs between machines; a sorted order keeps loading repeatable.
    std::sort(pending.begin(), pending.end());
}

bool SpriteLibrary::LoadNext() {
    if (pendingNext >= pending.size()) {
        return false;
    }
    // The index advances whether or not the file loads, so a bad file cannot hold up the rest.
    // True therefore means a file was tried, not that it succeeded.
    LoadFile(pending[pendingNext++]);
    return true;
}

bool SpriteLibrary::LoadFile(const std::filesystem::path& file) {
    std::string error;
    std::optional<std::string> text = ReadTextFile(file, &error);
    if (!text) {
        Log::Error("sprites: cannot read {0}: {1}", file.string(), error);
        return false;
    }
    Vector2 size;
    if (!ReadDocumentSize(*text, size)) {
        Log::Error("sprites: {0} has no width and height in px on its <svg> element", file.string());
        return false;
    }
    // The file name without folder and extension becomes the sprite's name: "ships/red.svg" is
    // found as "red".
    Add(file.stem().string(), std::move(*text));
    return true;
}

void SpriteLibrary::LoadAll() {
    while (LoadNext()) {
    }
}

float SpriteLibrary::progress() const {
    // An empty list counts as finished, which also avoids dividing by zero. One file tried out of
    // four gives 0.25.
    return pending.empty() ? 1.0f : static_cast<float>(pendingNext) / static_cast<float>(pending.size());
}

const Sprite& SpriteLibrary::Add(std::string name, std::string document) {
    // A known name keeps its id and its Sprite object, so pointers already handed out see the new
    // size.
    if (auto found = byName.find(name); found != byName.end()) {
        Sprite& existing = sprites[found->second];
        documents[found->second] = std::move(document);
        ReadDocumentSize(documents[found->second], existing.pixelSize);
        return existing;
    }
    Sprite sprite;
    sprite.id = static_cast<std::uint32_t>(sprites.size());
    sprite.name = name;
    // The size is read before the document is moved away below.
    ReadDocumentSize(document, sprite.pixelSize);
    byName.emplace(std::move(name), sprite.id);
    // The id was taken from the length of `sprites`, so all three sequences must grow together or
    // later ids would index the wrong document.
    sprites.push_back(std::move(sprite));
    documents.push_back(std::move(document));
    kinds.push_back(Kind::Svg);
    return sprites.back();
}

const Sprite* SpriteLibrary::AddPicture(std::string name, std::string bytes, RenderBackend* backend,
                                        std::string& error) {
    // Nothing is stored until the checks and any decoding have succeeded, so a failure leaves the
    // library as it was.
    const std::optional<PictureInfo> info = ReadPictureInfo(bytes, &error);
    if (!info) {
        return nullptr;
    }
    const auto id = static_cast<std::uint32_t>(sprites.size());
    const Kind kind = info->format == PictureFormat::Svg ? Kind::SvgPicture : Kind::Bitmap;
    Vector2 size{static_cast<float>(info->width), static_cast<float>(info->height)};
    if (kind == Kind::SvgPicture) {
        // The document's own px, unrounded, as for the library's sprites.
        ReadDocumentSize(bytes, size);
    }
    TextureId texture = 0;
    TextSize textureSize{info->width, info->height};
    if (backend != nullptr) {
        if (kind == Kind::SvgPicture) {
            texture = backend->CreateSvgTexture({name, bytes}, info->width, info->height, error);
        } else {
            texture = backend->CreatePictureTexture({name, bytes}, textureSize, error);
            // With a backend, a bitmap's size comes from `textureSize` after decoding rather than
            // from the file's header.
            size = {static_cast<float>(textureSize.width), static_cast<float>(textureSize.height)};
        }
        if (texture == 0) {
            return nullptr;
        }
    }
    Sprite sprite;
    sprite.id = id;
    // The name and the bytes are moved only from here on, because the backend calls above still
    // read them.
    sprite.name = std::move(name);
    sprite.pixelSize = size;
    sprites.push_back(std::move(sprite));
    documents.push_back(std::move(bytes));
    kinds.push_back(kind);
    ++pictures;
    // Without a backend there is no texture yet; Texture makes it on the first draw.
    if (texture != 0) {
        // Kept under the key it is drawn with: a bitmap's one texture, an SVG's at its own size.
        textures.emplace(kind == Kind::SvgPicture ? TextureKey(id, textureSize.width, textureSize.height)
                                                  : TextureKey(id, 0, 0),
                         texture);
    }
    return &sprites.back();
}

void SpriteLibrary::RemovePicture(const Sprite& sprite, RenderBackend* backend) {
    // Comparing addresses rejects a sprite of another library whose id happens to be in range. The
    // kind check ignores library sprites and a second removal.
    if (sprite.id >= sprites.size() || &sprites[sprite.id] != &sprite ||
        (kinds[sprite.id] != Kind::SvgPicture && kinds[sprite.id] != Kind::Bitmap)) {
        return;
    }
    for (auto it = textures.begin(); it != textures.end();) {
        // The id fills the upper half of the key, so this finds a picture's textures at every size
        // it was drawn at.
        if ((it->first >> 32) == sprite.id) {
            if (backend != nullptr && it->second != 0) {
                backend->DestroyTexture(it->second);
            }
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    kinds[sprite.id] = Kind::Removed;
    // Release the memory, not only the length.
    std::string().swap(documents[sprite.id]);
    --pictures;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    auto found = byName.find(std::string(name));
    return found == byName.end() ? nullptr : &sprites[found->second];
}

const Sprite& SpriteLibrary::Get(std::string_view name) {
    if (const Sprite* sprite = Find(name)) {
        return *sprite;
    }
    // Remembering the name keeps a lookup repeated every frame from flooding the log.
    if (std::find(reportedMissing.begin(), reportedMissing.end(), name) == reportedMissing.end()) {
        reportedMissing.emplace_back(name);
        Log::Error("sprites: no sprite named \"{0}\"", std::string(name));
    }
    return sprites.front();
}

// Packs the id into the upper 32 bits, then 16 bits each for width and height: id 3 at 256x128
// gives 0x301000080. Both sizes must fit in 16 bits, or they would spill into the neighbouring
// field.
std::uint64_t SpriteLibrary::TextureKey(std::uint32_t id, int width, int height) {
    return (static_cast<std::uint64_t>(id) << 32) | (static_cast<std::uint64_t>(width) << 16) |
           static_cast<std::uint64_t>(height);
}

TextureId SpriteLibrary::Texture(RenderBackend& backend, const Sprite& sprite, int width, int height) {
    // A removed picture's document is empty, so it stops here without reaching the backend or the
    // log.
    if (sprite.id >= sprites.size() || kinds[sprite.id] == Kind::Removed) {
        return 0;
    }
    const bool bitmap = kinds[sprite.id] == Kind::Bitmap;
    // A bitmap has one texture for all sizes, so its key uses 0x0. An SVG's sides are clamped
    // separately: 5000x0 becomes 4096x1, and larger requests share the capped texture.
    width = bitmap ? 0 : std::clamp(width, 1, 4096);
    height = bitmap ? 0 : std::clamp(height, 1, 4096);
    const std::uint64_t key = TextureKey(sprite.id, width, height);
    if (auto found = textures.find(key); found != textures.end()) {
        return found->second;
    }
    std::string error;
    TextSize decoded;
    const TextureId texture =
        bitmap ? backend.CreatePictureTexture({sprite.name, documents[sprite.id]}, decoded, error)
               : backend.CreateSvgTexture({sprite.name, documents[sprite.id]}, width, height, error);
    if (texture == 0) {
        Log::Error("sprites: cannot rasterise {0} at {1}x{2}: {3}", sprite.name, width, height, error);
    }
    // A failure is remembered too, so a broken sprite is not retried every frame.
    textures.emplace(key, texture);
    return texture;
}

void SpriteLibrary::ForgetTextures(RenderBackend* backend) {
    if (backend != nullptr) {
        for (const auto& [key, texture] : textures) {
            // Zero marks a remembered failure with nothing to destroy. Clearing the map also lets
            // those sprites be tried again.
            if (texture != 0) {
                backend->DestroyTexture(texture);
            }
        }
    }
    textures.clear();
}

} // namespace Platform
