/*
 * Draws sprites, triangle lists, rectangles and text through an SDL_Renderer supplied by the
 * caller, which must outlive this object because the destructor still frees textures made on it.
 * Images are decoded, converted and stored as pictures addressed by id, with 0 meaning no texture.
 * Text is rendered once in white, cached under its size, style, wrap width and wording, and tinted
 * at each draw. BeginFrame advances the frame counter that stamps labels on use, and EndFrame uses
 * those stamps to drop the ones no longer needed.
 */
#include "platform/render/sdl/SdlRenderBackend.h"

#include "platform/log/Log.h"
#include "platform/render/PictureFormat.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Fixed paths: where a font file is absent, Font logs an error and yields null, so text in that
// style is not drawn and MeasureText uses its fallback.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// A label not drawn for this many frames is freed; changing counters would otherwise pile up.
constexpr std::uint64_t kLabelLifetimeFrames = 120;

// Clamping comes first so that values outside 0 to 1 cannot wrap around in the byte; 0.5 becomes
// 127.5 and rounds to 128.
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

} // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* sdlRenderer) : renderer(sdlRenderer) {
    // A failed start is not fatal: pictures and shapes still draw, while Font returns null for
    // every request. The flag also keeps the destructor from calling TTF_Quit without a matching
    // start.
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) {
        Log::Error("text: SDL_ttf failed to start: {0}", TTF_GetError());
    }
    // This mode governs fills and untextured geometry, and without it FillRect would ignore alpha.
    // Textures carry a blend mode of their own, set when they are created.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
    for (Picture& picture : pictures) {
        if (picture.texture != nullptr) {
            SDL_DestroyTexture(picture.texture);
        }
        if (picture.silhouette != nullptr) {
            SDL_DestroyTexture(picture.silhouette);
        }
    }
    for (auto& [key, label] : labels) {
        SDL_DestroyTexture(label.texture);
    }
    // Fonts must be closed before TTF_Quit. An entry may be null, since Font also remembers sizes
    // that failed to open.
    for (auto& [key, font] : fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (ttfReady) {
        TTF_Quit();
    }
}

TextSize SdlRenderBackend::outputSize() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {width, height};
}

TextureId SdlRenderBackend::CreateSvgTexture(const SvgSource& source, int width, int height,
                                             std::string& error) {
    SDL_RWops* stream = SDL_RWFromConstMem(source.document.data(), static_cast<int>(source.document.size()));
    SDL_Surface* loaded = stream != nullptr ? IMG_LoadSizedSVG_RW(stream, width, height) : nullptr;
    if (stream != nullptr) {
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the load
        // worked.
        SDL_RWclose(stream);
    }
    if (loaded == nullptr) {
        error = IMG_GetError();
        return 0;
    }
    // Upload reports the pixel size, which this caller has no use for.
    TextSize size;
    return Upload(loaded, size, error);
}

TextureId SdlRenderBackend::CreatePictureTexture(const EncodedPicture& picture, TextSize& size,
                                                 std::string& error) {
    // The file is checked first: a few bytes can claim a size whose pixels would not fit in
    // memory, and libjpeg decodes a JPEG that lost its end, filling in what is missing.
    if (!ReadPictureInfo(picture.bytes, &error)) {
        return 0;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(picture.bytes.data(), static_cast<int>(picture.bytes.size()));
    // The 1 makes SDL_image close the stream itself, on failure too, so there is no close here as
    // there is for SVG.
    SDL_Surface* loaded = stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr;
    if (loaded == nullptr) {
        error = IMG_GetError();
        return 0;
    }
    return Upload(loaded, size, error);
}

// Takes ownership of `loaded` and frees it on every path. On success it stores the colour texture
// with its white silhouette and returns the id; on failure it fills `error` and returns 0.
TextureId SdlRenderBackend::Upload(SDL_Surface* loaded, TextSize& size, std::string& error) {
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which the silhouette loop
    // relies on when it writes offsets 0 to 2 and leaves alpha at 3.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) {
        error = SDL_GetError();
        return 0;
    }
    Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    // The colour texture has to be made before the loop below, which overwrites the same pixels
    // with white.
    picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The silhouette: every pixel white, alpha kept; drawn over the sprite to flash it.
    if (SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < surface->h; ++y) {
            // Rows are stepped by `pitch` because a row may be padded beyond width times 4 bytes.
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                row[x * 4 + 0] = 255;
                row[x * 4 + 1] = 255;
                row[x * 4 + 2] = 255;
            }
        }
        SDL_UnlockSurface(surface);
        picture.silhouette = SDL_CreateTextureFromSurface(renderer, surface);
    }
    SDL_FreeSurface(surface);
    // Only the colour texture is essential. A picture without a silhouette is still accepted, and
    // DrawSprite then skips its flash.
    if (picture.texture == nullptr) {
        error = SDL_GetError();
        if (picture.silhouette != nullptr) {
            SDL_DestroyTexture(picture.silhouette);
        }
        return 0;
    }
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    if (picture.silhouette != nullptr) {
        SDL_SetTextureBlendMode(picture.silhouette, SDL_BLENDMODE_BLEND);
    }
    ++uploads;
    size = {picture.width, picture.height};
    // Freed slots are filled before the list grows, so an id kept after DestroyTexture can come to
    // name a different picture.
    if (!freePictures.empty()) {
        const TextureId id = freePictures.back();
        freePictures.pop_back();
        pictures[id] = picture;
        return id;
    }
    pictures.push_back(picture);
    return static_cast<TextureId>(pictures.size() - 1);
}

void SdlRenderBackend::DestroyTexture(TextureId texture) {
    // The null check makes a second destroy of the same id do nothing. Otherwise the id would
    // enter `freePictures` twice and two later uploads would share one slot.
    if (texture == 0 || texture >= pictures.size() || pictures[texture].texture == nullptr) {
        return;
    }
    SDL_DestroyTexture(pictures[texture].texture);
    if (pictures[texture].silhouette != nullptr) {
        SDL_DestroyTexture(pictures[texture].silhouette);
    }
    pictures[texture] = Picture{};
    freePictures.push_back(texture);
}

void SdlRenderBackend::BeginFrame(Color clear) {
    ++frame;
    // A clip set during the previous frame must not carry over into this one.
    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Color c = ToSdl(clear);
    // The alpha of `clear` is ignored; the background is always opaque.
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer);
}

void SdlRenderBackend::DrawSprite(const SpriteDraw& draw) {
    if (draw.texture == 0 || draw.texture >= pictures.size() || pictures[draw.texture].texture == nullptr) {
        return;
    }
    const Picture& picture = pictures[draw.texture];
    // The source rectangle is given in fractions of the picture: on one 64 pixels wide, x 0.25 and
    // w 0.5 select 32 pixels starting at 16. The minimum of 1 keeps a very thin slice from
    // rounding to an empty rectangle.
    const SDL_Rect source{
        static_cast<int>(std::lround(draw.source.x * static_cast<float>(picture.width))),
        static_cast<int>(std::lround(draw.source.y * static_cast<float>(picture.height))),
        std::max(1, static_cast<int>(std::lround(draw.source.w * static_cast<float>(picture.width)))),
        std::max(1, static_cast<int>(std::lround(draw.source.h * static_cast<float>(picture.height))))};
    const SDL_FRect destination{draw.destination.x, draw.destination.y, draw.destination.w,
                                draw.destination.h};
    const int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    // World rotation is counter-clockwise with y up; SDL turns clockwise with y down.
    const double angle = -static_cast<double>(draw.rotation);
    const SDL_Color tint = ToSdl(draw.color);
    // Colour and alpha modulation stay on the texture between draws, so they are set for each
    // sprite, even an untinted one.
    SDL_SetTextureColorMod(picture.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(picture.texture, tint.a);
    // The plain copy is much cheaper than the rotating one in the software renderer, and a copy
    // at the picture's own size (snapped to whole pixels) cheaper and crisper than a scaled one.
    const bool plain = flip == 0 && std::fabs(angle) < 0.01;
    const bool wholePicture =
        source.x == 0 && source.y == 0 && source.w == picture.width && source.h == picture.height;
    // Less than a pixel of difference in each direction counts as the same size: a 64 pixel
    // picture asked to be 64.6 wide is copied at 64.
    const bool ownSize = wholePicture &&
                         std::fabs(destination.w - static_cast<float>(picture.width)) < 1.0f &&
                         std::fabs(destination.h - static_cast<float>(picture.height)) < 1.0f;
    // The picture keeps its centre, to the nearest pixel, rather than its corner. With destination
    // x 10.3 and width 64.6 the centre is 42.6, so a 64 pixel picture starts at 10.6, rounded to
    // 11.
    const SDL_Rect snapped{static_cast<int>(std::lround(destination.x + destination.w * 0.5f -
                                                        static_cast<float>(picture.width) * 0.5f)),
                           static_cast<int>(std::lround(destination.y + destination.h * 0.5f -
                                                        static_cast<float>(picture.height) * 0.5f)),
                           picture.width, picture.height};
    // Both the sprite and its silhouette go through this one path, so the flash covers exactly the
    // pixels the sprite does. The null centre in the rotating copy means turning about the middle
    // of the destination.
    auto copy = [&](SDL_Texture* texture) {
        if (plain && ownSize) {
            SDL_RenderCopy(renderer, texture, nullptr, &snapped);
        } else if (plain) {
            SDL_RenderCopyF(renderer, texture, &source, &destination);
        } else {
            SDL_RenderCopyExF(renderer, texture, &source, &destination, angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
    };
    copy(picture.texture);
    if (draw.flash > 0 && picture.silhouette != nullptr) {
        // The flash is scaled by the sprite's alpha so that it fades along with it: flash 0.5 on a
        // half transparent sprite gives 0.25, or 64 as a byte.
        SDL_SetTextureAlphaMod(picture.silhouette, ToByte(std::min(draw.flash, 1.0f) * draw.color.a));
        copy(picture.silhouette);
    }
}

void SdlRenderBackend::DrawGeometry(TextureId texture, const std::vector<GeometryVertex>& vertices) {
    // An unknown or destroyed id does not stop the draw as it does in DrawSprite; the triangles
    // are then filled with their vertex colours alone.
    SDL_Texture* sdlTexture = texture != 0 && texture < pictures.size() ? pictures[texture].texture : nullptr;
    vertexScratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertexScratch[i].position = {vertices[i].position.x, vertices[i].position.y};
        vertexScratch[i].color = ToSdl(vertices[i].color);
        vertexScratch[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
    }
    if (sdlTexture != nullptr) {
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    // With no index list, SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(renderer, sdlTexture, vertexScratch.data(), static_cast<int>(vertexScratch.size()),
                       nullptr, 0);
}

void SdlRenderBackend::FillRect(const ScreenRect& rect, Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect area{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer, &area);
}

TTF_Font* SdlRenderBackend::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = fonts.find(key); found != fonts.end()) {
        return found->second;
    }
    TTF_Font* font = ttfReady ? TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize) : nullptr;
    if (font == nullptr && ttfReady) {
        Log::Error("text: cannot open the DejaVu font at {0} px: {1}", pixelSize, TTF_GetError());
    }
    // A null result is cached as well, so a font that cannot be opened is tried and logged once
    // per size and style, not at every draw.
    fonts.emplace(key, font);
    return font;
}

// Returns the cached picture of a text, rendering it on first use, or null when the text is empty,
// the font is missing or SDL fails. Failures are not cached, so the next call tries again.
SdlRenderBackend::Label* SdlRenderBackend::LabelFor(std::string_view text, int pixelSize, bool bold,
                                                    int wrapWidth) {
    // The key is built in a kept buffer: every text drawn looks its picture up each frame, and
    // a steady screen must not allocate for it.
    std::string& key = labelKey;
    key.clear();
    // Bold "Hi" at 24 px without wrapping has the key "24b0|Hi". The letter separates the two
    // numbers and the bar ends the second, so a text that starts with digits cannot be mistaken
    // for part of the wrap width.
    key.append(std::to_string(pixelSize))
        .append(bold ? "b" : "r")
        .append(std::to_string(wrapWidth))
        .append("|");
    key.append(text);
    if (auto found = labels.find(key); found != labels.end()) {
        // Measuring refreshes the stamp too, so a text that is only measured also stays cached.
        found->second.lastUsed = frame;
        return &found->second;
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr || text.empty()) {
        return nullptr;
    }
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    // White text, tinted when drawn, so one picture serves every colour and fade.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), white,
                                                                          static_cast<Uint32>(wrapWidth))
                                         : TTF_RenderUTF8_Blended(font, owned.c_str(), white);
    if (surface == nullptr) {
        return nullptr;
    }
    Label label;
    label.texture = SDL_CreateTextureFromSurface(renderer, surface);
    label.width = surface->w;
    label.height = surface->h;
    label.lastUsed = frame;
    SDL_FreeSurface(surface);
    if (label.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
    ++uploads;
    return &labels.emplace(key, label).first->second;
}

void SdlRenderBackend::DrawText(const TextDraw& draw) {
    Label* label = LabelFor(draw.text, draw.pixelSize, draw.bold, draw.wrapWidth);
    if (label == nullptr) {
        return;
    }
    // The position is the left edge, middle or right edge of the text according to `align`: a
    // label 80 pixels wide placed at 100 starts at 100, 60 or 20.
    float x = draw.position.x;
    if (draw.align == TextAlign::Center) {
        x -= static_cast<float>(label->width) * 0.5f;
    } else if (draw.align == TextAlign::Right) {
        x -= static_cast<float>(label->width);
    }
    // Vertically the position is the label's middle for every alignment. Rotation turns about the
    // label's centre, so for left or right aligned text the pivot is not the given point.
    const SDL_FRect destination{x, draw.position.y - static_cast<float>(label->height) * 0.5f,
                                static_cast<float>(label->width), static_cast<float>(label->height)};
    const SDL_Color tint = ToSdl(draw.color);
    SDL_SetTextureColorMod(label->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(label->texture, tint.a);
    // Clipping comes from SetClip, which masks set around everything they contain.
    SDL_RenderCopyExF(renderer, label->texture, nullptr, &destination, -static_cast<double>(draw.rotation),
                      nullptr, SDL_FLIP_NONE);
}

// Measuring renders the label and caches it, so drawing it afterwards with the same arguments
// costs only a lookup. Without a label the width is 0 but the height stays `pixelSize`, which lets
// an empty line keep its space.
TextSize SdlRenderBackend::MeasureText(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    if (Label* label = LabelFor(text, pixelSize, bold, wrapWidth)) {
        return {label->width, label->height};
    }
    return {0, pixelSize};
}

void SdlRenderBackend::SetClip(const ScreenRect& rect) {
    // A width of zero or less means no clipping, not an empty area.
    if (rect.w <= 0) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    // The casts drop fractions, so an edge at 10.9 clips at 10.
    const SDL_Rect clip{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
                        static_cast<int>(rect.h)};
    SDL_RenderSetClipRect(renderer, &clip);
}

void SdlRenderBackend::EndFrame() {
    // Eviction waits until the frame's draws are done, so no label is freed between its lookup and
    // its copy.
    EvictLabels();
}

void SdlRenderBackend::EvictLabels() {
    // The sweep runs on every 60th frame, so a label really goes 121 to 180 frames after its last
    // use. One last used at frame 10 survives the sweep at 120, being 110 old, and goes at 180.
    if (frame % 60 != 0) {
        return;
    }
    for (auto it = labels.begin(); it != labels.end();) {
        if (frame - it->second.lastUsed > kLabelLifetimeFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = labels.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads back what has been drawn so far, so it belongs before the frame is presented; SDL does not
// promise the contents of the back buffer afterwards.
bool SdlRenderBackend::SaveScreenshot(const std::filesystem::path& path, std::string& error) {
    const TextSize size = outputSize();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // The file is written only if the read succeeded. SDL_image reports through SDL's own error
    // text, so the one SDL_GetError call below covers both steps.
    bool saved = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                      surface->pitch) == 0 &&
                 IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!saved) {
        error = SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace Platform
