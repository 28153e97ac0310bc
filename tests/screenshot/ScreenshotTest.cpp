/*
 * Draws small scenes in a real SDL window and judges them by reloading the saved PNG and reading
 * its pixels. The fixture builds window, engine, backend, sprites and camera in that order; the
 * drawing tests add objects, run frames, save the screenshot and only then present. Other tests
 * push SDL events through the window to a listening component, fetch pictures from a local HTTP
 * server thread into interface images, and hand encoded bytes straight to the backend. Without a
 * display the fixture skips the tests instead of failing them.
 */
#include "../support/TestPictures.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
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
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Platform;

namespace {

// Channels are int, so a failed check prints them as numbers and not as characters.
struct Pixel {
    int r, g, b;
};

// Steps down by pitch, since a row can hold more bytes than its pixels need. The caller keeps x
// and y inside the surface; nothing checks them here.
Pixel ReadPixel(SDL_Surface* surface, int x, int y) {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    // Copies exactly one pixel's bytes, so a 3-byte format picks up nothing from its neighbour and
    // the zeroed value fills the rest.
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b};
}

/// A real window (under Xvfb in the test run) drawing a small scene: a solid red square sprite at
/// a known place, shipped SVG sprites, a particle effect and a label.
class RealWindow : public testing::Test {
protected:
    // After a skip gtest runs no test body but still calls TearDown, which then finds both
    // pointers null.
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
        // The backend draws with the window's own SDL renderer, which ties its life to the
        // window's.
        render.SetBackend(std::make_unique<SdlRenderBackend>(window->sdlRenderer()));
        render.sprites().Open(AssetFolder::File("sprites"));
        render.sprites().LoadAll();
        render.sprites().Add("test_red", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                         R"(<rect width="100" height="100" fill="#ff0000"/></svg>)");
        scene = &engine->CreateScene(1, "screenshot");
        scene->CreateObject("camera").AddComponent<Camera>();
    }
    // The engine goes first because its backend uses the window's renderer. The member order gives
    // the same sequence when the fixture is destroyed.
    void TearDown() override {
        engine.reset();
        window.reset();
    }

    // The sprite name doubles as the object name. Callers pass test_red, added in SetUp, or a name
    // that Find has confirmed.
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
        // A shipped sprite that is absent is passed over. The name's length picks x:
        // astronaut_idle (14) and star (4) land at 4, gem at 3, meteor at 1, all 72 px above the
        // row where the red square is read.
        if (RenderWorld::Of(*engine).sprites().Find(name) != nullptr) {
            SpriteAt(name, {static_cast<float>(std::string_view(name).size() % 5), 2, 0});
        }
    }
    GameObject& label = scene->CreateObject("label");
    // Three units down is 108 px, which puts the label at (320, 288), inside the band counted
    // below.
    label.transform().SetPosition({0, -3, 0});
    auto& text = label.AddComponent<TextMesh>();
    text.text = "123.4 m";
    text.height = 1;

    // A particle burst on the right: cyan sparks that stay put (no speed, long life).
    GameObject& effect = scene->CreateObject("effect");
    effect.transform().SetPosition({5, 0, 0});
    auto& particles = effect.AddComponent<ParticleSystem>(&RenderWorld::Of(*engine).sprites().Get("particle_soft"));
    // With no steady stream the burst is the only source, so the number of frames does not change
    // the count of sparks.
    particles.rateOverTime = 0;
    particles.bursts = {{0, 30}};
    particles.startSpeed = 0.0f;
    particles.startLifetime = 10.0f;
    particles.startSize = 0.5f;
    particles.startColor = Color::FromHex(0x00FFFFFF);
    particles.shape.type = ParticleSystem::ShapeType::Circle;
    // A radius of about 22 px plus half a spark, 9 px, stays close to the 60 px square counted
    // around (500, 180).
    particles.shape.radius = 0.6f;

    for (int i = 0; i < 3; ++i) {
        engine->RunFrame(1.0 / 60.0);
    }
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "screenshot_test.png";
    std::string error;
    // Saved before Present, because SDL treats the back buffer as undefined once it has been
    // presented.
    ASSERT_TRUE(RenderWorld::Of(*engine).backend()->SaveScreenshot(file, error)) << error;
    window->Present();

    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 360);
    // The middle of a square 36 px wide, 18 px from its edges and so clear of any smoothing there.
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
            // 600 of a possible 765 counts as bright. Asking for more than 40 of the 2800 pixels
            // proves there is text without fixing the exact shapes of the glyphs.
            bright += (p.r + p.g + p.b > 600) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 40) << "the label's text";
    // The sparks around (500, 180): some cyan pixels there.
    int cyan = 0;
    for (int x = 470; x < 530; ++x) {
        for (int y = 150; y < 210; ++y) {
            const Pixel p = ReadPixel(image, x, y);
            // Low red tells cyan from white; the loose limits allow for sparks blended with the
            // dark backdrop.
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
    // Both callbacks write to one list, so the order between focus and pause events is kept too.
    void OnApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> events;
};

// SDL_PushEvent copies the event into its queue, so a local is enough. windowEvent has a meaning
// only with SDL_WINDOWEVENT.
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
        // Each search starts after the last match, so extra events in between do no harm: blur,
        // focus, focus, pause, resume passes, while focus, blur, pause, resume fails.
        next = std::find(next, log.events.end(), event);
        ASSERT_NE(next, log.events.end()) << "missing " << event;
        ++next;
    }
    EXPECT_TRUE(window->isOpen());
    Push(SDL_QUIT);
    window->PollEvents(*engine);
    EXPECT_FALSE(window->isOpen());
}

namespace {

/// A web server on 127.0.0.1 for the picture downloads, answering GET by path on its own thread
/// (this test program stands alone, without the test support library). One request per
/// connection; an unknown path answers 404.
class PictureServer {
public:
    // Binding to port 0 lets the system pick a free port, which getsockname then reads back. If
    // any step fails, the test is marked as failed and no thread starts.
    explicit PictureServer(std::map<std::string, std::string> files) : pictures(std::move(files)) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "the picture server cannot listen";
            return;
        }
        port = ntohs(address.sin_port);
        // Started last, when every member that Serve reads from the other thread has its value.
        worker = std::thread([this] { Serve(); });
    }
    // The order matters: raise the flag, wait for the thread to see it, and close the listener
    // only when nobody polls it any more.
    ~PictureServer() {
        stopping = true;
        if (worker.joinable()) {
            worker.join();
        }
        ::close(listener);
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int served() const { return answered; }

private:
    void Serve() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            // The 50 ms limit lets the loop look at stopping again; without it an idle server
            // would block here and the destructor would never return.
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::string request;
            char buffer[1024];
            // TCP may deliver a request in pieces, so reading goes on to the blank line that ends
            // the headers, or until the peer closes or fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // For "GET /quad.png HTTP/1.1" start is 4 and the next space is at 13, giving the 9
            // characters "/quad.png". With an empty request npos + 1 wraps to 0, the path comes
            // out empty and the answer is 404.
            const std::size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const auto found = pictures.find(path);
            const std::string body = found != pictures.end() ? found->second : "";
            const std::string reply =
                std::string(found != pictures.end() ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(connection);
            ++answered;
        }
    }

    std::map<std::string, std::string> pictures;
    int listener = -1;
    int port = 0;
    std::thread worker;
    // The test's thread writes stopping and the worker reads it; answered goes the other way.
    // Hence both are atomic.
    std::atomic<bool> stopping{false};
    std::atomic<int> answered{0};
};

} // namespace

TEST_F(RealWindow, ShowsDownloadedPicturesInInterfaceImages) {
    PictureServer server({{"/quad.png", TestSupport::kQuadPng}, {"/flag.svg", TestSupport::kFlagSvg}});
    // Downloaded now, not taken from an earlier run's disk cache.
    std::filesystem::remove_all(DataFolder::Path() / "image-cache");

    // One reference pixel is one screen pixel: the canvas is the window's own size.
    GameObject& canvasObject = scene->CreateObject("canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().referenceResolution = {640, 360};
    // Equal anchors measure the position from one corner of the canvas, and the middle pivot makes
    // it the centre: the quad covers x 80 to 240 and y 100 to 260, the flag x 432 to 528 and y 148
    // to 212.
    auto image = [&](const char* name, Vector2 centre, Vector2 size) -> Image& {
        GameObject& object = scene->CreateObject(name, &canvasObject.transform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta(size);
        return object.AddComponent<Image>();
    };
    // The 2x2 picture stretched to 160x160 on the left, the flag (an SVG) at twice its size on the right.
    Image& quad = image("quad", {160, 180}, {160, 160});
    Image& flag = image("flag", {480, 180}, {96, 64});
    const Sprite& placeholder = RenderWorld::Of(*engine).sprites().Get("test_red");
    ImageDownloader& images = ImageDownloader::Of(*engine);
    int shown = 0;
    // Only successes are counted, so a failed download makes the loop below run to its deadline.
    // The plain int relies on the callbacks running on this thread.
    images.Load(server.url("/quad.png"), quad, &placeholder, [&shown](bool ok) { shown += ok ? 1 : 0; });
    images.Load(server.url("/flag.svg"), flag, &placeholder, [&shown](bool ok) { shown += ok ? 1 : 0; });
    // Checked before any frame runs: the placeholder must be in place as soon as Load returns.
    EXPECT_EQ(quad.sprite, &placeholder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown < 2 && std::chrono::steady_clock::now() < deadline) {
        engine->RunFrame(1.0 / 60.0);
    }
    ASSERT_EQ(shown, 2);
    // One more frame makes sure the new sprites are drawn, wherever in the last frame the callback
    // ran.
    engine->RunFrame(1.0 / 60.0);
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "screenshot_downloaded.png";
    std::string error;
    ASSERT_TRUE(RenderWorld::Of(*engine).backend()->SaveScreenshot(file, error)) << error;
    window->Present();

    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The quad's points are its texel centres (80 + 160/4 = 120, 80 + 160*3/4 = 200), where even
    // smooth scaling gives the texel's own colour.
    struct Probe {
        const char* what;
        int x;
        int y;
        Pixel colour;
    };
    // Screen y grows downwards: the picture's top row is at the top of its rectangle (y 100..180).
    const Probe probes[] = {
        {"top left: red", 120, 140, {255, 0, 0}},
        {"top right: green", 200, 140, {0, 255, 0}},
        {"bottom left: blue", 120, 220, {0, 0, 255}},
        {"bottom right: white", 200, 220, {255, 255, 255}},
        {"flag's top half: blue", 480, 165, {0x00, 0x57, 0xb7}},
        {"flag's bottom half: yellow", 480, 195, {0xff, 0xd7, 0x00}},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        const Pixel p = ReadPixel(shot, probe.x, probe.y);
        EXPECT_NEAR(p.r, probe.colour.r, 12);
        EXPECT_NEAR(p.g, probe.colour.g, 12);
        EXPECT_NEAR(p.b, probe.colour.b, 12);
    }
    SDL_FreeSurface(shot);
    // One request per picture: neither came from a cache and neither was asked for twice.
    EXPECT_EQ(server.served(), 2);
}

TEST_F(RealWindow, RendererDecodesDownloadedPicturesAndRefusesBrokenOnes) {
    RenderBackend& backend = *RenderWorld::Of(*engine).backend();
    // A real JPEG, written by SDL_image from a 16x8 surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 20, 120, 220, 255));
    const std::filesystem::path jpegFile =
        std::filesystem::path(testing::TempDir()) / "screenshot_picture.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, jpegFile.string().c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    std::string jpeg;
    {
        SDL_RWops* stream = SDL_RWFromFile(jpegFile.string().c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        jpeg.resize(static_cast<std::size_t>(SDL_RWsize(stream)));
        SDL_RWread(stream, jpeg.data(), 1, jpeg.size());
        SDL_RWclose(stream);
    }
    // A width of 0 marks bytes that must be refused; otherwise the sizes are what the decoder must
    // report. The shortened pictures still begin correctly, so recognising the format alone does
    // not pass.
    struct Case {
        const char* name;
        std::string bytes;
        int width;
        int height;
    };
    const Case cases[] = {
        {"PNG", TestSupport::kQuadPng, 2, 2},
        {"JPEG", jpeg, 16, 8},
        {"GIF", TestSupport::kDotGif, 1, 1},
        {"SVG", TestSupport::kFlagSvg, 48, 32},
        {"garbage", "not a picture", 0, 0},
        {"PNG cut short", TestSupport::CutShort(TestSupport::kQuadPng, 16), 0, 0},
        {"JPEG cut short", TestSupport::CutShort(jpeg, jpeg.size() / 3), 0, 0},
        {"JPEG without its end marker", TestSupport::CutShort(jpeg, 2), 0, 0},
        {"PNG of 9000 px", TestSupport::kHugePng, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSize size;
        std::string error;
        const TextureId texture = backend.CreatePictureTexture({c.name, c.bytes}, size, error);
        // A refusal is a zero id together with a reason, and leaves no texture to destroy.
        if (c.width == 0) {
            EXPECT_EQ(texture, 0u);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_NE(texture, 0u) << error;
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        backend.DestroyTexture(texture);
    }
}
