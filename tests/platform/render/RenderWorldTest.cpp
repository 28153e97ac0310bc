/*
 * Draws sprites and text in a headless world and compares what the recording backend received with
 * positions and sizes worked out by hand. DrawingWorld supplies the backend, a camera and two
 * sprites, and its Sprite() helper places renderers; nothing is recorded until Frames() runs. The
 * camera conversions and the sprite library are checked directly, without drawing a frame.
 */
#include "support/TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/storage/AssetFolder.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

// Width, height and viewBox share one number, so the rectangle fills the whole picture whatever
// its size.
std::string Square(int pixels, const char* colour) {
    const std::string size = std::to_string(pixels);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size + "\" viewBox=\"0 0 " +
           size + " " + size + "\"><rect width=\"" + size + "\" height=\"" + size + "\" fill=\"" + colour +
           "\"/></svg>";
}

/// A headless world with the recording backend at 1280x720 and a camera at the origin showing
/// 10 world units of height (72 pixels per unit).
struct DrawingWorld : TestSupport::TestWorld {
    // Members are initialised in this order. The backend is created first, but RenderWorld owns it
    // once the constructor body has run, and this pointer is then only for reading records.
    NullRenderBackend* backend;
    RenderWorld& render;
    Camera& camera;

    DrawingWorld()
        : backend(new NullRenderBackend({1280, 720})), render(RenderWorld::Of(engine)),
          camera(Create("camera").AddComponent<Camera>()) {
        render.SetBackend(std::unique_ptr<RenderBackend>(backend));
        render.sprites().Add("rock", Square(100, "#806040"));
        render.sprites().Add("star", Square(50, "#ffd040"));
    }
    // The sprite name has to be one added in the constructor, since Get answers an unknown name
    // with a placeholder instead of failing. The returned renderer can still be adjusted before
    // the next frame.
    SpriteRenderer& Sprite(const char* name, const char* spriteName, int order, Vector3 at = {}) {
        GameObject& object = Create(name);
        object.transform().SetPosition(at);
        auto& renderer = object.AddComponent<SpriteRenderer>(&render.sprites().Get(spriteName));
        renderer.sortingOrder = order;
        return renderer;
    }
};

} // namespace

TEST(RenderWorld, DrawsBySortingLayerThenOrderThenAge) {
    DrawingWorld world;
    world.Sprite("front", "star", 5);
    world.Sprite("back", "rock", -2);
    auto& overlay = world.Sprite("overlay", "rock", -10);
    overlay.sortingLayer = 1;
    world.Sprite("second back", "star", -2);
    world.Frames(1);
    // Layer 0 comes first: the two sprites of order -2, older one first, then the star of order 5.
    // The overlay is last despite its order of -10, because its layer is compared before its
    // order.
    EXPECT_EQ(world.backend->lastFrameNames(), (std::vector<std::string>{"rock", "star", "star", "rock"}));
}

TEST(RenderWorld, PlacesSpritesThroughTheCameraAndRecordsFlash) {
    DrawingWorld world;
    auto& rock = world.Sprite("rock", "rock", 0, {2, 1, 0});
    rock.flash = 0.75f;
    rock.flipX = true;
    rock.color = Color{1, 0.5f, 0.5f, 0.8f};
    // An inactive object must leave no record, which the frame size of 1 confirms.
    world.Sprite("hidden", "star", 1).gameObject().SetActive(false);
    world.Frames(1);

    ASSERT_EQ(world.backend->lastFrame().size(), 1u);
    const NullRenderBackend::Record& drawn = world.backend->lastFrame()[0];
    EXPECT_EQ(drawn.name, "rock");
    EXPECT_FLOAT_EQ(drawn.flash, 0.75f);
    EXPECT_TRUE(drawn.flipX);
    EXPECT_FLOAT_EQ(drawn.color.a, 0.8f);
    // 72 px per unit: one unit wide, centred 2 units right and 1 up of the screen's centre.
    EXPECT_FLOAT_EQ(drawn.rect.w, 72);
    EXPECT_FLOAT_EQ(drawn.position.x, 640 + 144);
    // Recorded y grows downwards, so one unit up means 72 pixels less.
    EXPECT_FLOAT_EQ(drawn.position.y, 360 - 72);
}

TEST(RenderWorld, RasterisesEachSpriteOnceUntilTheScreenScaleChanges) {
    DrawingWorld world;
    for (int i = 0; i < 20; ++i) {
        world.Sprite("rock", "rock", 0, {static_cast<float>(i) * 0.3f, 0, 0});
    }
    world.Frames(2);
    const std::uint64_t afterFirstFrames = world.backend->textureUploads();
    // Twenty renderers share one picture and cause one upload. The star is in the library but is
    // not drawn, so it adds none.
    EXPECT_EQ(afterFirstFrames, 1u);
    world.Frames(30);
    EXPECT_EQ(world.backend->textureUploads(), afterFirstFrames) << "steady frames upload nothing";
    // A half height of 8 shows 16 units, which lowers the scale from 72 to 45 pixels per unit and
    // calls for a new raster of the rock.
    world.camera.orthographicSize = 8;
    world.Frames(1);
    EXPECT_EQ(world.backend->textureUploads(), afterFirstFrames + 1);
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    DrawingWorld world;
    world.camera.transform().SetPosition({10, -2, -10});
    EXPECT_FLOAT_EQ(world.camera.aspect(), 1280.0f / 720.0f);
    const Vector3 centre = world.camera.ScreenToWorldPoint({640, 360, 0});
    EXPECT_FLOAT_EQ(centre.x, 10);
    EXPECT_FLOAT_EQ(centre.y, -2);
    // Screen points have their origin at the bottom left with y growing upwards, unlike the
    // positions the backend records. The bottom edge is therefore at -7, and a point 3 units above
    // the centre is at 360 + 216.
    const Vector3 corner = world.camera.ScreenToWorldPoint({0, 0, 0});
    EXPECT_FLOAT_EQ(corner.y, -2 - 5) << "bottom edge is half the visible height below";
    const Vector3 back = world.camera.WorldToScreenPoint({13, 1, 0});
    EXPECT_FLOAT_EQ(back.x, 640 + 3 * 72);
    EXPECT_FLOAT_EQ(back.y, 360 + 3 * 72);
}

TEST(SpriteLibrary, ReadsDocumentSizesAndGivesAPlaceholderForUnknownNames) {
    struct Case {
        const char* document;
        bool readable;
        Vector2 size;
    };
    // The second document checks that stroke-width is not taken for width, and that single quotes
    // and spaces around the equals sign are accepted. A viewBox alone gives no size, and a root
    // other than svg is refused.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80">)", true, {120, 80}},
        {R"(<svg stroke-width="3" width='64' height = "32.5">)", true, {64, 32.5f}},
        {R"(<svg viewBox="0 0 10 10">)", false, {}},
        {R"(<rect width="10" height="10"/>)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        Vector2 size;
        EXPECT_EQ(SpriteLibrary::ReadDocumentSize(c.document, size), c.readable);
        if (c.readable) {
            EXPECT_EQ(size, c.size);
        }
    }
    SpriteLibrary library;
    EXPECT_EQ(library.Get("no such sprite").name, "missing");
    // Find reports an unknown name with null, while Get always has something to draw.
    EXPECT_EQ(library.Find("no such sprite"), nullptr);
}

TEST(SpriteLibrary, EveryShippedSpriteHasASize) {
    // Without the folder the listing below would simply find zero files, and the count could match
    // with nothing tested.
    ASSERT_TRUE(std::filesystem::is_directory(AssetFolder::File("sprites"))) << "assets/sprites not found";
    SpriteLibrary library;
    library.Open(AssetFolder::File("sprites"));
    library.LoadAll();
    EXPECT_FLOAT_EQ(library.progress(), 1.0f);
    // Unreadable files are left out (and logged), so every listed file must have made it in.
    std::size_t files = 0;
    std::error_code error;
    // The overload with an error code gives an empty listing instead of throwing when the folder
    // can't be opened.
    for (const auto& entry : std::filesystem::directory_iterator(AssetFolder::File("sprites"), error)) {
        files += entry.path().extension() == ".svg" ? 1 : 0;
    }
    EXPECT_EQ(library.count(), files + 1) << "every file plus the placeholder";
}

TEST(TextMesh, DrawsItsTextAtItsWorldHeight) {
    DrawingWorld world;
    GameObject& beacon = world.Create("beacon");
    beacon.transform().SetPosition({0, 2, 0});
    auto& label = beacon.AddComponent<TextMesh>();
    label.text = "123.4 m";
    label.height = 0.5f;
    world.Frames(1);
    ASSERT_EQ(world.backend->lastFrame().size(), 1u);
    EXPECT_EQ(world.backend->lastFrame()[0].name, "123.4 m");
    // Half a unit at 72 pixels per unit is 36. Text is recorded under its own content as the name.
    EXPECT_EQ(world.backend->lastFrame()[0].pixelSize, 36);
    EXPECT_FLOAT_EQ(world.backend->lastFrame()[0].position.y, 360 - 144);
}

TEST(RenderWorld, DrawsOnlyWhatIsInFrontOfTheCameraWithinItsRange) {
    DrawingWorld world;
    // The camera looks towards positive z. The rock is 10 units ahead, one star 10 behind and the
    // other 2010 ahead, beyond the range; all lie on the centre line, so only depth decides.
    world.camera.transform().SetPosition({0, 0, -10});
    world.Sprite("in front", "rock", 0, {0, 0, 0});
    world.Sprite("behind", "star", 0, {0, 0, -20});
    world.Sprite("too far", "star", 0, {0, 0, 2000});
    world.Frames(1);
    EXPECT_EQ(world.backend->lastFrameNames(), (std::vector<std::string>{"rock"}));
}
