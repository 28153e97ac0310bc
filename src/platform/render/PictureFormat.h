#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

enum class PictureFormat : std::uint8_t { Png, Jpeg, Gif, WebP, Svg };

/// What an image file says of itself.
struct PictureInfo {
    PictureFormat format = PictureFormat::Png;
    /// In pixels (for SVG, the document's px).
    int width = 0;
    int height = 0;
};

/// Pictures wider or taller than this are refused before anything is decoded: a few bytes of
/// header can claim a size whose pixels would not fit in memory.
inline constexpr int kMaxPictureSide = 8192;

/// Reads the format and size of an encoded picture and checks that the file is whole, without
/// decoding its pixels: a PNG's chunks and their checksums through IEND, a JPEG's segments through
/// the end-of-image marker, a GIF's blocks through its trailer, a WebP's RIFF length and frame
/// header, an SVG document's size and its closing tag. A cut-short, overwritten or foreign file is
/// refused with `error` saying why. Pixel data that is damaged behind valid checksums passes; the
/// decoder that draws it finds that.
std::optional<PictureInfo> ReadPictureInfo(std::string_view bytes, std::string* error = nullptr);

} // namespace Platform
