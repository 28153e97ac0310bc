/*
 * Recognises an encoded picture by its leading bytes and walks its container to find the pixel
 * size and confirm that the structure reaches its proper end. ReadPictureInfo picks one reader per
 * format, and its signature test also guarantees the bytes a reader skips unchecked at the start.
 * The PNG, JPEG and GIF readers move a cursor `at` from block to block, and each compares lengths
 * with what remains before reading on. A failure goes through Refuse, so a caller gets either a
 * complete PictureInfo or nullopt with a reason. No state is kept between calls.
 */
#include "platform/render/PictureFormat.h"

#include "platform/render/SpriteLibrary.h"

#include <array>
#include <cmath>

namespace Platform {

namespace {

using Bytes = std::string_view;

// Goes through unsigned because plain char may be signed: 0xFF would otherwise read as -1 and
// match no marker test. The index is not checked, so callers must prove it in range first.
std::uint8_t At(Bytes bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// Widens each byte to 32 bits before shifting, so a top byte of 0x80 or more cannot overflow a
// signed int. The bytes 00 00 00 0D give 13.
std::uint32_t BigEndian32(Bytes bytes, std::size_t i) {
    return (std::uint32_t{At(bytes, i)} << 24) | (std::uint32_t{At(bytes, i + 1)} << 16) |
           (std::uint32_t{At(bytes, i + 2)} << 8) | std::uint32_t{At(bytes, i + 3)};
}
std::uint32_t BigEndian16(Bytes bytes, std::size_t i) {
    return (std::uint32_t{At(bytes, i)} << 8) | std::uint32_t{At(bytes, i + 1)};
}
// Low byte first, as GIF and WebP store numbers: 40 01 gives 0x0140, which is 320.
std::uint32_t LittleEndian16(Bytes bytes, std::size_t i) {
    return std::uint32_t{At(bytes, i)} | (std::uint32_t{At(bytes, i + 1)} << 8);
}
std::uint32_t LittleEndian24(Bytes bytes, std::size_t i) {
    return LittleEndian16(bytes, i) | (std::uint32_t{At(bytes, i + 2)} << 16);
}
std::uint32_t LittleEndian32(Bytes bytes, std::size_t i) {
    return LittleEndian24(bytes, i) | (std::uint32_t{At(bytes, i + 3)} << 24);
}

/// The CRC-32 of PNG chunks (ISO 3309, reflected, polynomial 0xEDB88320).
std::uint32_t Crc32(Bytes data) {
    // Built at compile time, one entry per byte value, each the result of eight single-bit steps.
    // For n = 128, seven shifts bring the set bit down to 1 and the eighth step yields 0xEDB88320.
    static constexpr std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    // The register starts with all bits set and is inverted at the end, as PNG requires; without
    // either step no stored checksum would match.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc = kTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Lets a reader report and leave in one statement. `error` may be null, and it is written only on
// failure, so a successful read leaves the caller's string as it was.
std::optional<PictureInfo> Refuse(std::string* error, const char* why) {
    if (error != nullptr) {
        *error = why;
    }
    return std::nullopt;
}

std::optional<PictureInfo> ReadPng(Bytes bytes, std::string* error) {
    PictureInfo info;
    info.format = PictureFormat::Png;
    // Skips the eight signature bytes that ReadPictureInfo has already matched.
    std::size_t at = 8;
    bool sawHeader = false;
    bool sawData = false;
    while (true) {
        // A chunk takes at least 12 bytes: length, type and checksum, 4 each. `at` never passes
        // the end, so the unsigned subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            return Refuse(error, "PNG cut short before its end chunk");
        }
        const std::uint32_t length = BigEndian32(bytes, at);
        // Compares by subtraction instead of adding to `length`, which comes from the file and may
        // be close to the 32-bit limit. With 25 bytes left the payload may be at most 13, exactly
        // a header chunk.
        if (length > bytes.size() - at - 12) {
            return Refuse(error, "PNG cut short inside a chunk");
        }
        const Bytes type = bytes.substr(at + 4, 4);
        // The checksum covers the type and the payload but not the length field.
        const Bytes typeAndData = bytes.substr(at + 4, 4 + length);
        if (Crc32(typeAndData) != BigEndian32(bytes, at + 8 + length)) {
            return Refuse(error, "PNG chunk with a wrong checksum");
        }
        const std::size_t data = at + 8;
        if (!sawHeader) {
            if (type != "IHDR" || length != 13) {
                return Refuse(error, "PNG without its header chunk first");
            }
            const std::uint32_t width = BigEndian32(bytes, data);
            const std::uint32_t height = BigEndian32(bytes, data + 4);
            const std::uint8_t depth = At(bytes, data + 8);
            const std::uint8_t colour = At(bytes, data + 9);
            const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            const bool colourOk = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
            if (width == 0 || height == 0 || !depthOk || !colourOk) {
                return Refuse(error, "PNG header with an impossible size or pixel format");
            }
            // Compared while still unsigned, so a value too big for int is refused before the
            // casts below.
            if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
                height > static_cast<std::uint32_t>(kMaxPictureSide)) {
                return Refuse(error, "picture too large");
            }
            info.width = static_cast<int>(width);
            info.height = static_cast<int>(height);
            sawHeader = true;
        } else if (type == "IDAT") {
            sawData = true;
        } else if (type == "IEND") {
            if (!sawData) {
                return Refuse(error, "PNG without pixel data");
            }
            // Success is reported only here, so a file that lacks its end chunk cannot pass. Bytes
            // after that chunk are not looked at.
            return info;
        }
        at += 12 + length;
    }
}

// Picks out the segments that hold the picture's size, such as C0 (baseline) and C2 (progressive).
bool IsStartOfFrame(std::uint8_t marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureInfo> ReadJpeg(Bytes bytes, std::string* error) {
    PictureInfo info;
    info.format = PictureFormat::Jpeg;
    bool sawFrame = false;
    // Starts after the two bytes FF D8, on the FF that ReadPictureInfo has checked as the third
    // byte.
    std::size_t at = 2;
    while (true) {
        if (at >= bytes.size() || At(bytes, at) != 0xFF) {
            return Refuse(error, "JPEG cut short or without a marker where one belongs");
        }
        // Any number of 0xFF fill bytes may stand before a marker.
        while (at < bytes.size() && At(bytes, at) == 0xFF) {
            ++at;
        }
        if (at >= bytes.size()) {
            return Refuse(error, "JPEG cut short");
        }
        const std::uint8_t marker = At(bytes, at++);
        if (marker == 0xD9) {
            if (!sawFrame) {
                return Refuse(error, "JPEG without a frame");
            }
            return info;
        }
        // These markers stand alone. Reading a length after them would take the next marker's
        // bytes for a size and lose the place.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (bytes.size() - at < 2) {
            return Refuse(error, "JPEG cut short");
        }
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // plain `at += length` further down.
        const std::uint32_t length = BigEndian16(bytes, at);
        if (length < 2 || length > bytes.size() - at) {
            return Refuse(error, "JPEG cut short inside a segment");
        }
        if (IsStartOfFrame(marker)) {
            // Eight bytes cover the length, the sample precision, height, width and component
            // count, so the reads at offsets 3 to 6 stay inside the segment. Height comes before
            // width.
            if (length < 8) {
                return Refuse(error, "JPEG frame header too short");
            }
            const std::uint32_t height = BigEndian16(bytes, at + 3);
            const std::uint32_t width = BigEndian16(bytes, at + 5);
            if (width == 0 || height == 0) {
                return Refuse(error, "JPEG frame of no size");
            }
            if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
                height > static_cast<std::uint32_t>(kMaxPictureSide)) {
                return Refuse(error, "picture too large");
            }
            info.width = static_cast<int>(width);
            info.height = static_cast<int>(height);
            sawFrame = true;
        }
        at += length;
        if (marker == 0xDA) {
            if (!sawFrame) {
                return Refuse(error, "JPEG scan before its frame");
            }
            // The entropy-coded data runs to the next marker: 0xFF not followed by a stuffed 0
            // or a restart marker.
            while (true) {
                if (bytes.size() - at < 2) {
                    return Refuse(error, "JPEG cut short inside its pixel data");
                }
                if (At(bytes, at) == 0xFF) {
                    const std::uint8_t next = At(bytes, at + 1);
                    // A following FF may be fill, so the scan steps on by one: in FF FF D9 it
                    // stops at the second FF. Stopping on the FF itself is what the outer loop
                    // expects, and a progressive file can then go on to further scans.
                    if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) {
                        break;
                    }
                }
                ++at;
            }
        }
    }
}

/// Skips a run of GIF sub-blocks (a size byte, that many bytes, until a size of 0).
bool SkipSubBlocks(Bytes bytes, std::size_t& at) {
    // `at` may already be past the end when a caller has skipped a colour table; the test comes
    // before any read, so that case returns false.
    while (at < bytes.size()) {
        const std::size_t size = At(bytes, at++);
        if (size == 0) {
            return true;
        }
        if (size > bytes.size() - at) {
            return false;
        }
        at += size;
    }
    return false;
}

std::optional<PictureInfo> ReadGif(Bytes bytes, std::string* error) {
    if (bytes.size() < 13) {
        return Refuse(error, "GIF cut short");
    }
    PictureInfo info;
    info.format = PictureFormat::Gif;
    const std::uint32_t width = LittleEndian16(bytes, 6);
    const std::uint32_t height = LittleEndian16(bytes, 8);
    if (width == 0 || height == 0) {
        return Refuse(error, "GIF of no size");
    }
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide)) {
        return Refuse(error, "picture too large");
    }
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    std::size_t at = 13;
    const std::uint8_t flags = At(bytes, 10);
    if ((flags & 0x80) != 0) {
        // The low three bits give the table's size as a power of two, at three bytes per colour: a
        // value of 7 means 3 << 8 = 768 bytes for 256 colours.
        at += std::size_t{3} << ((flags & 0x07) + 1);
    }
    bool sawImage = false;
    while (at < bytes.size()) {
        const std::uint8_t block = At(bytes, at++);
        if (block == 0x3B) {
            if (!sawImage) {
                return Refuse(error, "GIF without an image");
            }
            return info;
        }
        if (block == 0x21) {
            ++at; // the extension's label
            if (!SkipSubBlocks(bytes, at)) {
                return Refuse(error, "GIF cut short inside an extension");
            }
        } else if (block == 0x2C) {
            // Nine descriptor bytes plus at least the code size byte after them.
            if (bytes.size() - at < 10) {
                return Refuse(error, "GIF cut short inside an image descriptor");
            }
            const std::uint8_t imageFlags = At(bytes, at + 8);
            at += 9;
            if ((imageFlags & 0x80) != 0) {
                at += std::size_t{3} << ((imageFlags & 0x07) + 1);
            }
            ++at; // the LZW code size
            if (!SkipSubBlocks(bytes, at)) {
                return Refuse(error, "GIF cut short inside its pixel data");
            }
            sawImage = true;
        } else {
            return Refuse(error, "GIF with an unknown block");
        }
    }
    return Refuse(error, "GIF cut short before its trailer");
}

std::optional<PictureInfo> ReadWebP(Bytes bytes, std::string* error) {
    // The 12-byte RIFF header, the 8-byte chunk header and 10 bytes of frame data; every fixed
    // offset below lies within these 30.
    if (bytes.size() < 30) {
        return Refuse(error, "WebP cut short");
    }
    const std::uint32_t riffSize = LittleEndian32(bytes, 4);
    // The RIFF length counts from byte 8, so 22 is the same 30-byte minimum. Bytes beyond the
    // stated length are tolerated.
    if (riffSize < 22 || riffSize > bytes.size() - 8) {
        return Refuse(error, "WebP cut short of its RIFF length");
    }
    PictureInfo info;
    info.format = PictureFormat::WebP;
    const Bytes chunk = bytes.substr(12, 4);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (chunk == "VP8 ") {
        if (At(bytes, 23) != 0x9D || At(bytes, 24) != 0x01 || At(bytes, 25) != 0x2A) {
            return Refuse(error, "WebP frame without its start code");
        }
        // The low 14 bits are the size; the top two hold a scaling hint and must be masked off.
        width = LittleEndian16(bytes, 26) & 0x3FFF;
        height = LittleEndian16(bytes, 28) & 0x3FFF;
    } else if (chunk == "VP8L") {
        if (At(bytes, 20) != 0x2F) {
            return Refuse(error, "lossless WebP without its signature");
        }
        // Two 14-bit fields packed together, each storing the size minus one: a stored 99 means
        // 100 pixels.
        const std::uint32_t bits = LittleEndian32(bytes, 21);
        width = (bits & 0x3FFF) + 1;
        height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (chunk == "VP8X") {
        width = LittleEndian24(bytes, 24) + 1;
        height = LittleEndian24(bytes, 27) + 1;
    } else {
        return Refuse(error, "WebP of an unknown kind");
    }
    if (width == 0 || height == 0) {
        return Refuse(error, "WebP of no size");
    }
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide)) {
        return Refuse(error, "picture too large");
    }
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    return info;
}

std::optional<PictureInfo> ReadSvg(Bytes bytes, std::string* error) {
    Vector2 size;
    if (!SpriteLibrary::ReadDocumentSize(bytes, size)) {
        return Refuse(error, "SVG without a width and height on its <svg> element");
    }
    if (bytes.find("</svg>") == Bytes::npos) {
        return Refuse(error, "SVG cut short before its end");
    }
    // Tested as floats, because converting a float too large for int is undefined.
    if (size.x > static_cast<float>(kMaxPictureSide) || size.y > static_cast<float>(kMaxPictureSide)) {
        return Refuse(error, "picture too large");
    }
    PictureInfo info;
    info.format = PictureFormat::Svg;
    // Rounds up so that a fractional edge still gets a pixel: 100.2 becomes 101. The limit is a
    // whole number, so rounding cannot push a size past it.
    info.width = static_cast<int>(std::ceil(size.x));
    info.height = static_cast<int>(std::ceil(size.y));
    return info;
}

} // namespace

std::optional<PictureInfo> ReadPictureInfo(std::string_view bytes, std::string* error) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    if (bytes.starts_with(kPng)) {
        return ReadPng(bytes, error);
    }
    // The length is tested first because At does not check its index. Empty or very short input
    // fails each test here and ends in the final refusal.
    if (bytes.size() >= 3 && At(bytes, 0) == 0xFF && At(bytes, 1) == 0xD8 && At(bytes, 2) == 0xFF) {
        return ReadJpeg(bytes, error);
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return ReadGif(bytes, error);
    }
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return ReadWebP(bytes, error);
    }
    if (bytes.starts_with("<svg") || bytes.starts_with("<?xml")) {
        return ReadSvg(bytes, error);
    }
    return Refuse(error, "not a PNG, JPEG, GIF, WebP or SVG picture");
}

} // namespace Platform
