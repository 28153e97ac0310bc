/*
 * Checks that ReadPictureInfo finds the format and pixel size of whole pictures, and that for
 * broken or foreign data it returns nothing and explains why in the error text. The inputs are
 * byte strings, either built here or taken from the shared test pictures, then cut or altered to
 * make the bad cases. Both tests walk a table of named cases, and the name is traced so that a
 * failure shows which one it was.
 */
#include "platform/render/PictureFormat.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Platform;
using TestSupport::CutShort;
using TestSupport::PictureBytes;

namespace {

/// A JPEG's marker structure (no real pixel data): start, JFIF header, a 5x3 frame, one scan
/// whose data holds a stuffed 0xFF and a restart marker, end.
const std::string kJpegFrame = PictureBytes({
    0xFF, 0xD8, //
    0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00,                                                 //
    0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x03, 0x00, 0x05, 0x01, 0x01, 0x11, 0x00, //
    0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,                   //
    0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD0, 0x78,                               //
    0xFF, 0xD9,
});

/// A lossless WebP header of 7x4 pixels (the size is stored less one, in 14-bit fields).
std::string LosslessWebP() {
    // The four underscores hold the place of the RIFF length, which is filled in below once the
    // total size is known.
    std::string bytes = "RIFF____WEBPVP8L";
    // Width 7 is stored as 6 and height 4 as 3 shifted up by 14 bits, giving 0xC006, which goes
    // out lowest byte first as 06 C0 00 00.
    const unsigned bits = (7 - 1) | ((4 - 1) << 14);
    // 0x0A is the chunk's length: one signature byte 0x2F, four size bytes and five bytes of
    // filler make ten.
    bytes += PictureBytes({0x0A, 0x00, 0x00, 0x00, 0x2F, static_cast<unsigned char>(bits & 0xFF),
                           static_cast<unsigned char>((bits >> 8) & 0xFF),
                           static_cast<unsigned char>((bits >> 16) & 0xFF),
                           static_cast<unsigned char>((bits >> 24) & 0xFF), 0x00, 0x00, 0x00, 0x00, 0x00});
    // The RIFF length leaves out the tag and the length field itself: 30 bytes in all give 22,
    // written lowest byte first at offsets 4 to 7.
    const auto riff = static_cast<unsigned>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) {
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Changes one bit of a copy and keeps the length, so a cut-short check cannot notice it. The
// position must lie inside the string.
std::string WithByteFlipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    return bytes;
}

} // namespace

TEST(PictureFormat, ReadsTheFormatAndSizeOfWholePictures) {
    struct Case {
        const char* name;
        std::string bytes;
        PictureFormat format;
        int width;
        int height;
    };
    // The last case has a fractional width: 10.5 is reported as 11 whole pixels.
    const Case cases[] = {
        {"1x1 PNG", TestSupport::kRedPng, PictureFormat::Png, 1, 1},
        {"2x2 PNG", TestSupport::kQuadPng, PictureFormat::Png, 2, 2},
        {"JPEG", kJpegFrame, PictureFormat::Jpeg, 5, 3},
        {"GIF", TestSupport::kDotGif, PictureFormat::Gif, 1, 1},
        {"lossless WebP", LosslessWebP(), PictureFormat::WebP, 7, 4},
        {"SVG", TestSupport::kFlagSvg, PictureFormat::Svg, 48, 32},
        {"SVG with an XML declaration",
         R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="3"></svg>)",
         PictureFormat::Svg, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<PictureInfo> info = ReadPictureInfo(c.bytes, &error);
        ASSERT_TRUE(info.has_value()) << error;
        EXPECT_EQ(info->format, c.format);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
    }
}

TEST(PictureFormat, RefusesPicturesCutShortDamagedOrForeign) {
    const std::string png = TestSupport::kRedPng;
    // The byte after "IDAT" is the first of the compressed pixels.
    const std::size_t pixels = png.find("IDAT") + 4;
    // Steps back four bytes from the tag to drop the end chunk's length field too, so the data
    // stops exactly between two chunks and only the absent end chunk gives it away.
    std::string withoutEnd = png.substr(0, png.find("IEND") - 4);
    std::string gifWithoutTrailer = CutShort(TestSupport::kDotGif, 1);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Byte 19 of a PNG is the lowest byte of its width, so the flip turns 1 into 65, a plausible
    // size that only the checksum exposes. The JPEG cut at 25 bytes stops inside the frame
    // segment, which starts at byte 20, before the size is reached.
    const Case cases[] = {
        {"nothing", "", "not a PNG"},
        {"a web page", "<html><body>Not found</body></html>", "not a PNG"},
        {"PNG signature alone", png.substr(0, 8), "cut short"},
        {"PNG cut in half", png.substr(0, png.size() / 2), "cut short"},
        {"PNG missing its last byte", CutShort(png, 1), "cut short"},
        {"PNG without its end chunk", withoutEnd, "cut short"},
        {"PNG with a pixel byte changed", WithByteFlipped(png, pixels), "checksum"},
        {"PNG with its width changed", WithByteFlipped(png, 19), "checksum"},
        {"PNG larger than a picture may be", TestSupport::kHugePng, "too large"},
        {"JPEG cut before its end marker", CutShort(kJpegFrame, 2), "cut short"},
        {"JPEG cut inside a segment", kJpegFrame.substr(0, 25), "cut short"},
        {"GIF without its trailer", gifWithoutTrailer, "cut short"},
        {"WebP cut short of its length", CutShort(LosslessWebP(), 3), "cut short"},
        {"SVG cut short", CutShort(TestSupport::kFlagSvg, 10), "cut short"},
        {"SVG without a size", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)", "width and height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadPictureInfo(c.bytes, &error).has_value());
        // Looks for a part of the message, so the wording around the reason may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
