#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Platform;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel ReadPixel(SDL_Surface* surface, int x, int y) {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b};
}

/// A real window (under Xvfb in the test run) drawing a small scene: a solid red square sprite at
/// a known place, shipped SVG sprites, a particle effect and a label.
class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        // The window reads its settings from the data folder: keep them out of the home folder.
        Platform::DataFolder::Set(std::filesystem::path(testing::TempDir()) / "screenshot-test-data");
        std::string error;
        WindowSettings settings;
        settings.width = 640;
        settings.height = 360;
        settings.vsync = false;
        window = CreateSdlWindow(settings, error);
        if (!window) {
            GTEST_SKIP() << "no display (" << error << "); the test run starts one with xvfb-run";
        }
        engine = std::make_unique<Engine>();
        RenderWorld& render = RenderWorld::Of(*engine);
        render.SetBackend(std::make_unique<SdlRenderBackend>(window->sdlRenderer()));
        render.sprites().Open(AssetFolder::File("sprites"));
        render.sprites().LoadAll();
        render.sprites().Add("test_red", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                         R"(<rect width="100" height="100" fill="#ff0000"/></svg>)");
        scene = &engine->CreateScene(1, "screenshot");
        scene->CreateObject("camera").AddComponent<Camera>();
    }
    void TearDown() override {
        engine.reset();
        window.reset();
    }

    GameObject& SpriteAt(const char* sprite, Vector3 at) {
        GameObject& object = scene->CreateObject(sprite);
        object.transform().SetPosition(at);
        object.AddComponent<SpriteRenderer>(&RenderWorld::Of(*engine).sprites().Get(sprite));
        return object;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(RealWindow, ShowsSpritesAndTextWhereTheyAre) {
    // 360 px high showing 10 units: 36 px per unit. The red square is 1 unit, 2 units left of centre.
    SpriteAt("test_red", {-2, 0, 0});
    for (const char* name : {"astronaut_idle", "star", "gem", "meteor"}) {
        if (RenderWorld::Of(*engine).sprites().Find(name) != nullptr) {
            SpriteAt(name, {static_cast<float>(std::string_view(name).size() % 5), 2, 0});
        }
    }
    GameObject& label = scene->CreateObject("label");
    label.transform().SetPosition({0, -3, 0});
    auto& text = label.AddComponent<TextMesh>();
    text.text = "123.4 m";
    text.height = 1;

    // A particle burst on the right: cyan sparks that stay put (no speed, long life).
    GameObject& effect = scene->CreateObject("effect");
    effect.transform().SetPosition({5, 0, 0});
    auto& particles = effect.AddComponent<ParticleSystem>(&RenderWorld::Of(*engine).sprites().Get("particle_soft"));
    particles.rateOverTime = 0;
    particles.bursts = {{0, 30}};
    particles.startSpeed = 0.0f;
    particles.startLifetime = 10.0f;
    particles.startSize = 0.5f;
    particles.startColor = Color::FromHex(0x00FFFFFF);
    particles.shape.type = ParticleSystem::ShapeType::Circle;
    particles.shape.radius = 0.6f;

    for (int i = 0; i < 3; ++i) {
        engine->RunFrame(1.0 / 60.0);
    }
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "screenshot_test.png";
    std::string error;
    ASSERT_TRUE(RenderWorld::Of(*engine).backend()->SaveScreenshot(file, error)) << error;
    window->Present();

    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 360);
    const Pixel red = ReadPixel(image, 320 - 72, 180);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 20);
    EXPECT_LT(red.b, 20);
    const Pixel background = ReadPixel(image, 5, 5);
    EXPECT_LT(background.r + background.g + background.b, 120) << "the dark space backdrop";
    // The label: some bright pixels in its band, under the centre.
    int bright = 0;
    for (int x = 250; x < 390; ++x) {
        for (int y = 280; y < 300; ++y) {
            const Pixel p = ReadPixel(image, x, y);
            bright += (p.r + p.g + p.b > 600) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 40) << "the label's text";
    // The sparks around (500, 180): some cyan pixels there.
    int cyan = 0;
    for (int x = 470; x < 530; ++x) {
        for (int y = 150; y < 210; ++y) {
            const Pixel p = ReadPixel(image, x, y);
            cyan += (p.b > 150 && p.g > 150 && p.r < 100) ? 1 : 0;
        }
    }
    EXPECT_GT(cyan, 30) << "the particle effect";
    SDL_FreeSurface(image);
}

namespace {
/// Records the application events it receives.
class FocusLog : public Component {
public:
    void OnApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> events;
};

void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}
} // namespace

TEST_F(RealWindow, WindowEventsReachTheComponentsAndClosingEndsTheLoop) {
    auto& log = scene->CreateObject("log").AddComponent<FocusLog>();
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    window->PollEvents(*engine);
    // The window system may add focus events of its own; ours must all be there, in order.
    const std::vector<std::string> expected{"blur", "focus", "pause", "resume"};
    auto next = log.events.begin();
    for (const std::string& event : expected) {
        next = std::find(next, log.events.end(), event);
        ASSERT_NE(next, log.events.end()) << "missing " << event;
        ++next;
    }
    EXPECT_TRUE(window->isOpen());
    Push(SDL_QUIT);
    window->PollEvents(*engine);
    EXPECT_FALSE(window->isOpen());
}
