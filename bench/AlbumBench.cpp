/*
 * Plays a short album session against a server process started for it and saves two pictures of
 * the page. AlbumWorld owns the temporary folder, the server and the engine with the game's
 * controllers, and its destructor undoes the process-wide settings it made. The order matters:
 * sign in, give gems, load the player's wallpapers, switch the page on, then press items. Each
 * step starts work that finishes over later frames, so Settle runs frames between steps until
 * requests and picture fetches have ended.
 */
#include "BenchWindow.h"

#include "backend/BackController.h"
#include "backend/BackStorePointsInfo.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "meta/AlbumController.h"
#include "meta/AlbumPanel.h"
#include "meta/ItemScrollWallpaper.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/GallerySaver.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AlbumScreen.h"
#include "scene/InterfaceAssets.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::StoreAuthentication;

/// The album page of a signed-in player with gems, against the real server of this build, in a
/// character-page-sized area of the menu canvas.
struct AlbumWorld {
    // Holds the database, log, game data and gallery. The process id in its name keeps runs going
    // on at the same time apart.
    std::filesystem::path folder;
    std::optional<TestSupport::ServerProcess> server;
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    Platform::Engine engine;
    // Belongs to `engine`, so it has to be declared after it: members are initialised in
    // declaration order.
    Platform::Scene& scene = engine.CreateScene(1, "bench");
    StoreAuthentication* store = nullptr;
    BackController* back = nullptr;
    NS_Core::NS_Singleton::GameController* game = nullptr;
    NS_Core::NS_Singleton::AlbumController* album = nullptr;
    NS_Core::AlbumPanel* panel = nullptr;
    Platform::GameObject* page = nullptr;

    explicit AlbumWorld(Platform::SdlWindow& window) {
        folder = std::filesystem::temp_directory_path() / ("astronaut-album-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        // Found from this source file's path as compiled: up from bench to the project's root,
        // then server/catalogue. The source tree must therefore still be in place when the
        // benchmark runs.
        const std::filesystem::path catalogue =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "server" / "catalogue";
        // Port 0 lets the system pick a free port, so the address is known only from the running
        // server and is read from it below.
        server.emplace(ASTRONAUT_SERVER_EXECUTABLE,
                       std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                                (folder / "server.sqlite").string(), "--catalogue",
                                                catalogue.string(), "--threads", "2"},
                       (folder / "server.log").string());
        // The data folder and the gallery are set for the whole process, not for this engine,
        // which is why the destructor has to put them back.
        Platform::DataFolder::Set(folder / "data");
        Platform::GallerySaver::SetService(std::make_unique<Platform::FolderGallery>(folder / "gallery"));
        BackController::BaseUrl.clear();
        BackController::SetBaseUrl(server->Url());
        DrawInto(engine, window);
        scene.CreateObject("Camera").AddComponent<Platform::Camera>();
        store = &scene.CreateObject("StoreAuthentication").AddComponent<StoreAuthentication>();
        back = &scene.CreateObject("BackController").AddComponent<BackController>();
        game = &scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        album = &scene.CreateObject("AlbumController").AddComponent<NS_Core::NS_Singleton::AlbumController>();
        auto& assets = scene.CreateObject("UiGraphicAssets").AddComponent<NS_Core::UiGraphicAssets>();
        Scene::FillUiGraphicAssets(assets, Platform::RenderWorld::Of(engine).sprites());
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "AlbumPage");
        // The character area's page: about 1200 x 700 on a wide screen, taller on a tall one.
        area.SetAnchors({0, 0}, {1, 1});
        // With stretched anchors the delta is added to the canvas size: 1920 x 1080 gives 1200 x
        // 700.
        area.SetSizeDelta({-720, -380});
        area.SetAnchoredPosition({0, -90});
        page = &area.gameObject();
        // Switched off before the panel is built and left so until the player is signed in, so the
        // page first comes on with gems and wallpapers already there.
        page->SetActive(false);
        panel = &Scene::BuildAlbumPanel(scene, Platform::UiBuilder{}, area);
        Settle();
    }
    // The server is stopped before its folder is removed, since its database and log lie in there.
    ~AlbumWorld() {
        Platform::GallerySaver::SetService(nullptr);
        BackController::BaseUrl.clear();
        server.reset();
        Platform::DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }

    // Runs frames until `done` holds with no web request in flight and no picture being fetched,
    // for at most 60 seconds of real time. At least one frame runs before the first check, which
    // gives work just asked for a chance to start and be counted. The conditions are tested once
    // more at the end, so false means the time ran out with something still open.
    template <class Done> bool Settle(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        const Platform::ImageDownloader& pictures = Platform::ImageDownloader::Of(engine);
        auto settled = [&] { return done() && web.inFlight() == 0 && pictures.fetchCount() == 0; };
        do {
            engine.RunFrame(1.0 / 60.0);
        } while (!settled() && std::chrono::steady_clock::now() < deadline);
        return settled();
    }
    bool Settle() {
        return Settle([] { return true; });
    }
    // Signs in to the store, then to the server, and sets the player's gems on both sides. Both
    // callbacks of each login set the same flag, so a failed login ends the wait too; whether it
    // worked is judged by IsSignedIn. The result tells whether the gems request reached its last
    // callback, not whether the wallpapers arrived.
    bool SignInWithGems(int gems) {
        bool social = false;
        store->SocialLogin([&social] { social = true; }, [&social] { social = true; });
        Settle([&] { return social; });
        bool done = false;
        back->StartRoutine(back->LoginOrRegisterToBack([&done] { done = true; }, [&done] { done = true; }));
        if (!Settle([&] { return done; }) || !StoreAuthentication::IsSignedIn()) {
            return false;
        }
        NS_Core::NS_BackEnd::BackStorePointsInfo points;
        points.storePointsPost.honorPoints = gems;
        bool given = false;
        // The request gets a pointer into the local `points`, and its callback writes to `given`,
        // so it is waited for here, while both exist.
        back->StartRoutine(back->MakeRequest(
            BackController::Url(NS_Core::NS_Singleton::SaveDataControllerBackEnd::StorePointsUrl),
            &points.storePointsPost, "POST", points, true, [] {}, [&given] { given = true; }));
        Settle();
        // The game keeps its own sum, set to the same amount as the server was sent.
        game->gemsSum = gems;
        album->GetUserWallpapers();
        // An empty list keeps this waiting until Settle's time limit.
        Settle([&] { return !album->userImagesInfo.empty(); });
        return given;
    }
    // Presses the unlock button of the item, counted from 0, and waits for what it started, so
    // that the next press or picture finds the outcome in place.
    void Press(int item) {
        panel->albumItems.at(static_cast<std::size_t>(item))->unlockButtonBtn->Press();
        Settle();
    }
};

} // namespace

// With ALBUM_SHOTS=<folder>, pictures of the album page in a window of ALBUM_WINDOW (WIDTHxHEIGHT,
// 1280x720 unless given): the grid with two pictures bought, and one of them downloaded and shown
// large. Nothing without the variable:
//   ALBUM_SHOTS=/tmp ALBUM_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24" env
//     SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=AlbumShots
static void BM_AlbumShots(benchmark::State& state) {
    const char* folder = std::getenv("ALBUM_SHOTS");
    if (folder == nullptr || *folder == '\0') {
        state.SkipWithError("ALBUM_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("ALBUM_WINDOW");
    // Made outside the loop because the world's engine draws with this window's renderer; the
    // window has to outlive it.
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "ALBUM_WINDOW");
    if (!window) {
        return;
    }
    const std::filesystem::path out(folder);
    for (auto _ : state) {
        AlbumWorld world(*window);
        // The 1000 gems are there to pay for the two pictures bought below.
        if (!world.SignInWithGems(1000)) {
            state.SkipWithError("no sign-in");
            return;
        }
        world.page->SetActive(true);
        world.Settle();
        // Buys the first and the third picture, leaving the second between them still locked for
        // comparison.
        world.Press(0);
        world.Press(2);
        SettleAndShoot(world.engine, *window, out / ("album-" + size + ".png"));
        // The same button again: the third picture is now owned, so this press downloads it and
        // shows it large instead of buying it.
        world.Press(2);
        SettleAndShoot(world.engine, *window, out / ("album-wallpaper-" + size + ".png"));
    }
}
// A single pass, since each one starts a server and writes the same two files again.
BENCHMARK(BM_AlbumShots)->Iterations(1)->Unit(benchmark::kMillisecond);
