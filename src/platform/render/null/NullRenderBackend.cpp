#include "platform/render/null/NullRenderBackend.h"

#include <algorithm>

namespace Platform {

std::vector<std::string> NullRenderBackend::lastFrameNames() const {
    std::vector<std::string> names;
    for (const Record& record : finished) {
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
    return static_cast<TextureId>(textureNames.size() - 1);
}

void NullRenderBackend::DestroyTexture(TextureId texture) {
    if (texture < textureNames.size()) {
        textureNames[texture].clear();
    }
}

std::string NullRenderBackend::NameOf(TextureId texture) const {
    return texture < textureNames.size() ? textureNames[texture] : std::string();
}

void NullRenderBackend::BeginFrame(Color) { current.clear(); }

void NullRenderBackend::DrawSprite(const SpriteDraw& draw) {
    Record record{Kind::Sprite, NameOf(draw.texture), draw.destination, {}, draw.rotation, draw.color,
                  draw.flash, draw.flipX, draw.flipY, 0, 0};
    record.position = {draw.destination.x + draw.destination.w * 0.5f, draw.destination.y + draw.destination.h * 0.5f};
    current.push_back(std::move(record));
}

void NullRenderBackend::DrawGeometry(TextureId texture, const std::vector<GeometryVertex>& vertices) {
    Record record{Kind::Geometry, NameOf(texture), {}, {}, 0, {}, 0, false, false, 0, vertices.size()};
    if (!vertices.empty()) {
        record.color = vertices.front().color;
        record.position = vertices.front().position;
    }
    current.push_back(std::move(record));
}

void NullRenderBackend::FillRect(const ScreenRect& rect, Color color) {
    current.push_back(Record{Kind::Rect, "", rect, {rect.x, rect.y}, 0, color, 0, false, false, 0, 0});
}

void NullRenderBackend::DrawText(const TextDraw& draw) {
    current.push_back(Record{Kind::Text, std::string(draw.text), {}, draw.position, draw.rotation, draw.color, 0,
                             false, false, draw.pixelSize, 0});
}

TextSize NullRenderBackend::MeasureText(std::string_view text, int pixelSize, bool, int wrapWidth) {
    // A plausible stand-in for a real font: glyphs a little over half as wide as they are tall.
    const int width = static_cast<int>(text.size()) * pixelSize * 6 / 10;
    if (wrapWidth > 0 && width > wrapWidth) {
        const int lines = (width + wrapWidth - 1) / wrapWidth;
        return {wrapWidth, lines * pixelSize * 12 / 10};
    }
    return {width, pixelSize * 12 / 10};
}

void NullRenderBackend::EndFrame() { finished.swap(current); }

bool NullRenderBackend::SaveScreenshot(const std::filesystem::path&, std::string& error) {
    error = "headless runs have no pixels to save";
    return false;
}

} // namespace Platform
