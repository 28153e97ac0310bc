/*
 * Turns each draw call into a record that can be inspected afterwards. Draws made after BeginFrame
 * fill slots of `current`, handed out by NextRecord, and EndFrame swaps that list with `finished`,
 * which lastFrame exposes. Texture ids are indexes into `textureNames`, so a draw is recorded
 * under the name its texture was created with. Both lists can hold stale slots past the end, so
 * the two counts, not the vector sizes, say what a frame drew.
 */
#include "platform/render/null/NullRenderBackend.h"

#include "platform/render/PictureFormat.h"

#include <algorithm>

namespace Platform {

std::vector<std::string> NullRenderBackend::lastFrameNames() const {
    std::vector<std::string> names;
    // Each record gives an entry: a label its text, a filled rectangle an empty string.
    for (const Record& record : lastFrame()) {
        names.push_back(record.name);
    }
    return names;
}

TextureId NullRenderBackend::CreateSvgTexture(const SvgSource& source, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || source.document.find("<svg") == std::string::npos) {
        error = "not an SVG document of a positive size";
        return 0;
    }
    ++uploads;
    textureNames.push_back(source.name);
    // Entry 0 exists from construction, so a new id is at least 1 and 0 stays free to mean
    // failure.
    return static_cast<TextureId>(textureNames.size() - 1);
}

TextureId NullRenderBackend::CreatePictureTexture(const EncodedPicture& picture, TextSize& size,
                                                  std::string& error) {
    const std::optional<PictureInfo> info = ReadPictureInfo(picture.bytes, &error);
    if (!info) {
        return 0;
    }
    size = {info->width, info->height};
    ++uploads;
    textureNames.emplace_back(picture.name);
    return static_cast<TextureId>(textureNames.size() - 1);
}

void NullRenderBackend::DestroyTexture(TextureId texture) {
    if (texture < textureNames.size()) {
        // The slot is blanked rather than erased, because erasing would shift the ids of later
        // textures.
        textureNames[texture].clear();
    }
}

const std::string& NullRenderBackend::NameOf(TextureId texture) const {
    return texture < textureNames.size() ? textureNames[texture] : textureNames.front();
}

NullRenderBackend::Record& NullRenderBackend::NextRecord(Kind kind) {
    if (currentCount == current.size()) {
        current.emplace_back();
    }
    Record& record = current[currentCount++];
    // The string is moved out before the reset and put back after it, so its buffer survives while
    // the other fields return to their defaults.
    std::string keptName = std::move(record.name);
    record = Record{};
    record.kind = kind;
    record.name = std::move(keptName);
    record.name.clear();
    return record;
}

void NullRenderBackend::BeginFrame(Color) { currentCount = 0; }

void NullRenderBackend::DrawSprite(const SpriteDraw& draw) {
    Record& record = NextRecord(Kind::Sprite);
    record.name.assign(NameOf(draw.texture));
    record.rect = draw.destination;
    record.position = {draw.destination.x + draw.destination.w * 0.5f, draw.destination.y + draw.destination.h * 0.5f};
    record.rotation = draw.rotation;
    record.color = draw.color;
    record.flash = draw.flash;
    record.flipX = draw.flipX;
    record.flipY = draw.flipY;
}

void NullRenderBackend::DrawGeometry(TextureId texture, const std::vector<GeometryVertex>& vertices) {
    Record& record = NextRecord(Kind::Geometry);
    record.name.assign(NameOf(texture));
    record.vertexCount = vertices.size();
    if (!vertices.empty()) {
        record.color = vertices.front().color;
        record.position = vertices.front().position;
    }
}

void NullRenderBackend::FillRect(const ScreenRect& rect, Color color) {
    Record& record = NextRecord(Kind::Rect);
    record.rect = rect;
    record.position = {rect.x, rect.y};
    record.color = color;
}

void NullRenderBackend::DrawText(const TextDraw& draw) {
    Record& record = NextRecord(Kind::Text);
    record.name.assign(draw.text);
    record.position = draw.position;
    record.rotation = draw.rotation;
    record.color = draw.color;
    record.pixelSize = draw.pixelSize;
}

// Ten bytes at 20 px measure 120 by 24. With a wrap width of 50 that rounds up to 3 lines, giving
// 50 by 72.
TextSize NullRenderBackend::MeasureText(std::string_view text, int pixelSize, bool, int wrapWidth) {
    // A plausible stand-in for a real font: glyphs a little over half as wide as they are tall.
    const int width = static_cast<int>(text.size()) * pixelSize * 6 / 10;
    if (wrapWidth > 0 && width > wrapWidth) {
        const int lines = (width + wrapWidth - 1) / wrapWidth;
        return {wrapWidth, lines * pixelSize * 12 / 10};
    }
    return {width, pixelSize * 12 / 10};
}

void NullRenderBackend::EndFrame() {
    // A span taken from lastFrame earlier now points at slots the next frame will overwrite.
    finished.swap(current);
    finishedCount = currentCount;
    currentCount = 0;
}

bool NullRenderBackend::SaveScreenshot(const std::filesystem::path&, std::string& error) {
    error = "headless runs have no pixels to save";
    return false;
}

} // namespace Platform
