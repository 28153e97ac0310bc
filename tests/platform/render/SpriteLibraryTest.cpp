/*
 * Feeds encoded image bytes to the sprite library and checks when they become textures, how many
 * are made and when they go. AddPicture hands back a Sprite pointer or null with an error text,
 * and Texture turns that sprite into a texture id for a requested size. The recording backend
 * supplies the evidence: its upload counter tells a reused texture from a new one, and drawing an
 * id shows by the recorded name which picture it still stands for. Every test builds its own
 * library and backend, so upload counts begin at zero.
 */
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

namespace {

constexpr const char* kFlagUrl = "https://cdn.example.org/flags/se.png";

/// A library and the recorder, with a way to see which picture a texture draws.
struct PictureLibrary {
    // Declared before the library, so it is constructed first and destroyed last.
    NullRenderBackend backend;
    SpriteLibrary library;

    // Records a whole frame holding one sprite, so entry 0 is that draw. A destroyed texture must
    // still be recorded, with an empty name, because at(0) throws on an empty list.
    std::string Draws(TextureId texture) {
        backend.BeginFrame({});
        SpriteDraw draw;
        draw.texture = texture;
        backend.DrawSprite(draw);
        backend.EndFrame();
        return backend.lastFrameNames().at(0);
    }
};

} // namespace

TEST(SpriteLibrary, BitmapPictureIsDecodedOnceAndStretchedToEverySize) {
    PictureLibrary p;
    // Taken as a baseline, so the test does not depend on how many sprites a new library already
    // holds.
    const std::size_t before = p.library.count();
    std::string error;
    const Sprite* picture = p.library.AddPicture(kFlagUrl, TestSupport::kQuadPng, &p.backend, error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_EQ(picture->name, kFlagUrl);
    EXPECT_EQ(picture->pixelSize.x, 2);
    EXPECT_EQ(picture->pixelSize.y, 2);
    EXPECT_EQ(p.library.count(), before + 1);
    EXPECT_EQ(p.library.pictureCount(), 1u);
    // Decoded as it was added: a picture that does not decode never reaches a widget.
    EXPECT_EQ(p.backend.textureUploads(), 1u);
    // Not an asset: its address is never found by name, nor does it shadow a sprite.
    EXPECT_EQ(p.library.Find(kFlagUrl), nullptr);

    // Neither size matches the 2x2 pixels, and 640x80 has another shape as well. A bitmap has one
    // texture for all sizes, so both calls must give the id made in AddPicture.
    const TextureId small = p.library.Texture(p.backend, *picture, 16, 16);
    const TextureId wide = p.library.Texture(p.backend, *picture, 640, 80);
    EXPECT_NE(small, 0u);
    EXPECT_EQ(small, wide);
    EXPECT_EQ(p.backend.textureUploads(), 1u);
    EXPECT_EQ(p.Draws(small), kFlagUrl);
}

TEST(SpriteLibrary, SvgPictureIsRasterisedAtEachSizeItIsDrawnAt) {
    PictureLibrary p;
    std::string error;
    const Sprite* flag = p.library.AddPicture("https://cdn.example.org/flags/ua.svg", TestSupport::kFlagSvg,
                                              &p.backend, error);
    ASSERT_NE(flag, nullptr) << error;
    EXPECT_EQ(flag->pixelSize.x, 48);
    EXPECT_EQ(flag->pixelSize.y, 32);
    EXPECT_EQ(p.backend.textureUploads(), 1u);
    // 48x32 equals pixelSize, so this finds the texture made while adding. 96x64 is twice that and
    // needs a second rasterisation, which brings the uploads to 2.
    const TextureId own = p.library.Texture(p.backend, *flag, 48, 32);
    EXPECT_EQ(p.backend.textureUploads(), 1u) << "made at its own size when it was added";
    const TextureId twice = p.library.Texture(p.backend, *flag, 96, 64);
    EXPECT_NE(own, twice);
    EXPECT_EQ(p.backend.textureUploads(), 2u);
}

TEST(SpriteLibrary, PicturesAreMadeAgainAfterTheTexturesAreForgotten) {
    PictureLibrary p;
    std::string error;
    const Sprite* picture = p.library.AddPicture(kFlagUrl, TestSupport::kRedPng, &p.backend, error);
    ASSERT_NE(picture, nullptr) << error;
    const TextureId first = p.library.Texture(p.backend, *picture, 32, 32);
    // A new screen scale or a new backend drops every texture; the picture's bytes stay.
    p.library.ForgetTextures(&p.backend);
    // An empty name shows that the old id was destroyed in the backend and not merely dropped from
    // the library's own records.
    EXPECT_EQ(p.Draws(first), "");
    const TextureId again = p.library.Texture(p.backend, *picture, 32, 32);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(p.Draws(again), kFlagUrl);
    // One upload came from AddPicture and one from the call after forgetting. The first 32x32
    // request added none.
    EXPECT_EQ(p.backend.textureUploads(), 2u);
}

TEST(SpriteLibrary, BytesThatAreNoWholePictureAreRefusedWithOrWithoutABackend) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a web page", "<html>502 Bad Gateway</html>"},
        {"a PNG cut short", TestSupport::CutShort(TestSupport::kRedPng, 20)},
        {"an SVG cut short", TestSupport::CutShort(TestSupport::kFlagSvg, 12)},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        // Without a backend there is nowhere to upload to, so the refusal has to come from
        // examining the bytes themselves.
        for (const bool withBackend : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withBackend ? ", with a backend" : ", without one"));
            PictureLibrary p;
            const std::size_t before = p.library.count();
            std::string error;
            // The error text starts empty in each round, so a non-empty one was written by this
            // call. A refusal must also leave both counts and the uploads as they were.
            EXPECT_EQ(p.library.AddPicture(kFlagUrl, c.bytes, withBackend ? &p.backend : nullptr, error),
                      nullptr);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(p.library.count(), before);
            EXPECT_EQ(p.library.pictureCount(), 0u);
            EXPECT_EQ(p.backend.textureUploads(), 0u);
        }
    }
}

TEST(SpriteLibrary, RemovedPictureFreesItsTexturesAndDrawsNothingEvenWhenItsPointerIsKept) {
    PictureLibrary p;
    std::string error;
    const Sprite* old = p.library.AddPicture(kFlagUrl, TestSupport::kRedPng, &p.backend, error);
    ASSERT_NE(old, nullptr) << error;
    const TextureId texture = p.library.Texture(p.backend, *old, 8, 8);

    // The pointer is used again after this call, so the sprite's record has to outlive its
    // removal. Texture answers 0 for it, and removing it a second time changes nothing.
    p.library.RemovePicture(*old, &p.backend);
    EXPECT_EQ(p.library.pictureCount(), 0u);
    EXPECT_EQ(p.Draws(texture), "") << "its texture was destroyed";
    EXPECT_EQ(p.library.Texture(p.backend, *old, 8, 8), 0u);
    p.library.RemovePicture(*old, &p.backend);
    EXPECT_EQ(p.library.pictureCount(), 0u);

    // A later picture gets a slot of its own: the kept pointer never shows it.
    const Sprite* next = p.library.AddPicture("https://cdn.example.org/flags/no.png", TestSupport::kQuadPng,
                                              &p.backend, error);
    ASSERT_NE(next, nullptr) << error;
    EXPECT_NE(next, old);
    EXPECT_NE(next->id, old->id);
    EXPECT_EQ(p.library.Texture(p.backend, *old, 8, 8), 0u);

    // The library's own sprites are not pictures and stay.
    const Sprite& asset = p.library.Add("gem", TestSupport::kFlagSvg);
    p.library.RemovePicture(asset, &p.backend);
    EXPECT_NE(p.library.Texture(p.backend, asset, 48, 32), 0u);
    EXPECT_EQ(p.library.pictureCount(), 1u);
}
