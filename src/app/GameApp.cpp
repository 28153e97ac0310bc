#include "app/GameApp.h"

#include "app/Autopilot.h"
#include "app/Demo.h"
#include "app/UiDemo.h"
#include "backend/BackController.h"
#include "core/GameController.h"
#include "scene/GameScene.h"
#include "scene/SceneLayers.h"
#include "ui/GraphicTabletUiScaler.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputService.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/math/Random.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Application.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/desktop/DesktopReachability.h"
#include "platform/services/desktop/DesktopServices.h"
#include "platform/services/Purchases.h"
#include "platform/services/desktop/TestStore.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/services/headless/ScriptedPurchases.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include <time.h>

namespace App {

namespace {

// Written from signal handlers, so they must be lock-free.
std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
/// A picture asked for during a frame, saved once the frame is drawn.
std::string requestedScreenshot;

using Clock = std::chrono::steady_clock;

constexpr double kHeadlessFrame = 1.0 / 60.0;
// A headless session that neither a frame count nor a run count bounds still ends: ten minutes
// of game at 60 frames a second.
constexpr std::int64_t kHeadlessFrameCap = 60 * 60 * 10;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool SaveScreenshot(Platform::Engine& engine, const std::string& path, std::string& error) {
    Platform::RenderBackend* backend = Platform::RenderWorld::Of(engine).backend();
    if (backend == nullptr) {
        error = "cannot write " + path + ": nothing draws";
        return false;
    }
    if (std::string why; !backend->SaveScreenshot(path, why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    Platform::Log::Info("screenshot: wrote {0}", path);
    return true;
}

/// Sleeps until `target`, or less when a stop is requested: a signal interrupts the sleep and a
/// stop ends it. (A signal landing between the check and the sleep waits out this one frame.)
void SleepUntil(Clock::time_point target) {
    // The steady clock is CLOCK_MONOTONIC, so its time point is an absolute time of that clock.
    const auto since = target.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    while (!stopRequested && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

/// Makes the folder `folder` (and its parents) for what `option` writes there; false with a
/// message when it cannot be made or is not a folder.
bool MakeFolderFor(const std::filesystem::path& folder, const char* option) {
    if (folder.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        Platform::Log::Error("{0}: cannot make the folder {1}: {2}", option, folder.string(),
                             error.message());
        return false;
    }
    return true;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

} // namespace

void RequestStop(int signal) {
    // The first signal names the stop; later ones only repeat it.
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    stopRequested = true;
}

bool IsStopRequested() {
    return stopRequested;
}

int StopSignal() {
    return stopSignal;
}

void ClearStopRequest() {
    stopRequested = false;
    stopSignal = 0;
}

void RequestScreenshot(std::string path) {
    requestedScreenshot = std::move(path);
}

SessionSummary RunLoop(Platform::Engine& engine, Platform::Window& window, std::int64_t frames,
                       const std::string& screenshot, bool fixedStepAlways) {
    const bool headless = window.isHeadless();
    // A picture of frame N is taken at the fixed step, without waiting for the clock, so a seeded
    // session shows the same moment in a window as headless, and fast.
    const bool fixedStep = headless || fixedStepAlways || (!screenshot.empty() && frames > 0);
    const std::uint32_t input = engine.AddFrameCallback(Platform::FramePhase::Input,
                                                        [&engine, &window] { window.PollEvents(engine); });

    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    SessionSummary summary;
    while (window.isOpen() && !engine.isQuitRequested() && !stopRequested) {
        if (frames > 0 && summary.frames >= frames) {
            summary.reachedFrameLimit = true;
            break;
        }
        const Clock::time_point frameStart = Clock::now();
        double delta = kHeadlessFrame;
        double realtime = -1;
        if (!fixedStep) {
            delta = std::chrono::duration<double>(frameStart - last).count();
            realtime = std::chrono::duration<double>(frameStart - start).count();
            // The first frame has no previous one; give it a nominal step.
            if (summary.frames == 0) {
                delta = kHeadlessFrame;
            }
        }
        last = frameStart;
        engine.RunFrame(delta, realtime);
        ++summary.frames;
        const bool finalFrame = frames > 0 && summary.frames >= frames;
        if (finalFrame && !screenshot.empty()) {
            SaveScreenshot(engine, screenshot, summary.screenshotError);
        }
        if (!requestedScreenshot.empty() && summary.screenshotError.empty()) {
            SaveScreenshot(engine, std::exchange(requestedScreenshot, {}), summary.screenshotError);
        }
        window.Present();
        // A picture that was asked for and is missing makes the session's output wrong; say so now.
        if (!summary.screenshotError.empty()) {
            break;
        }

        if (!fixedStep && Platform::Application::targetFrameRate() > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / Platform::Application::targetFrameRate());
            SleepUntil(frameStart + std::chrono::duration_cast<Clock::duration>(budget));
        }
    }
    engine.RemoveFrameCallback(input);
    requestedScreenshot.clear();
    if (stopRequested) {
        summary.stopSignal = stopSignal;
    }
    // However the loop ended, the components finish their business (the pending save) while the
    // scenes are still whole; the engine is torn down only after this.
    engine.ApplicationQuit();
    summary.gameSeconds = Platform::Time::time();
    summary.realSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return summary;
}

std::int64_t SessionFrameLimit(const CommandLine& commandLine, bool headless) {
    if (commandLine.frames > 0) {
        return commandLine.frames;
    }
    return headless && !commandLine.runs ? kHeadlessFrameCap : 0;
}

int SessionStatus(const CommandLine& commandLine, bool headless, const SessionSummary& summary,
                  int runsPlayed, std::string& message) {
    message.clear();
    if (summary.stopSignal != 0) {
        message = Platform::Format("interrupted by {0} after {1} frames; shut down cleanly",
                                   SignalName(summary.stopSignal), summary.frames);
        return 128 + summary.stopSignal;
    }
    if (!summary.screenshotError.empty()) {
        message = "screenshot: " + summary.screenshotError;
        return 1;
    }
    if (!summary.reachedFrameLimit) {
        return 0;
    }
    if (commandLine.frames == 0) {
        message =
            Platform::Format("the session was cut short at its cap of {0} frames; give --frames or --runs "
                             "to set its length",
                             SessionFrameLimit(commandLine, headless));
        return 1;
    }
    if (commandLine.runs && runsPlayed < *commandLine.runs) {
        message = Platform::Format("the session was cut short by --frames {0} after {1} of {2} runs",
                                   commandLine.frames, runsPlayed, *commandLine.runs);
        return 1;
    }
    return 0;
}

int Run(const CommandLine& commandLine) {
    if (!commandLine.dataDir.empty()) {
        std::string error;
        if (!Platform::DataFolder::Set(commandLine.dataDir, &error)) {
            std::fprintf(stderr, "astronaut: cannot use the data folder %s: %s\n",
                         commandLine.dataDir.c_str(), error.c_str());
            return 1;
        }
    }
    Platform::Log::OpenFile(Platform::DataFolder::File("astronaut.log"));
    Platform::Log::Info("assets: {0}", Platform::AssetFolder::Path().string());
    // The pictures' folders are made (or refused) now, not after a whole session has played.
    if (!MakeFolderFor(commandLine.tour, "--tour") ||
        !MakeFolderFor(std::filesystem::path(commandLine.screenshot).parent_path(), "--screenshot")) {
        Platform::Log::CloseFile();
        return 1;
    }
    // A seed makes a session repeatable; without one every session plays differently.
    const auto seed = commandLine.seed.value_or(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Platform::Random::InitState(seed);

    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<Platform::RenderBackend> backend;
    std::unique_ptr<Platform::SdlWindow> sdlWindow;
    if (!commandLine.headless) {
        if (!HasDisplay()) {
            Platform::Log::Info("no display: running headless");
        } else {
            Platform::WindowSettings settings;
            settings.vsync = Platform::Application::vSyncCount() > 0;
            settings.width = commandLine.windowWidth.value_or(settings.width);
            settings.height = commandLine.windowHeight.value_or(settings.height);
            std::string error;
            sdlWindow = Platform::CreateSdlWindow(settings, error);
            if (!sdlWindow) {
                Platform::Log::Warning("could not open a window ({0}): running headless", error);
            } else {
                backend = std::make_unique<Platform::SdlRenderBackend>(sdlWindow->sdlRenderer());
                // Lets the screens tell a big display (a tablet, a desktop monitor) from a phone.
                QuorvexAstronaut::NS_Core::GraphicTabletUiScaler::SetScreenDpi(sdlWindow->displayDpi());
            }
        }
    }
    if (sdlWindow) {
        window = std::move(sdlWindow);
    } else {
        window = Platform::CreateNullWindow();
        backend = std::make_unique<Platform::NullRenderBackend>();
    }

    if (window->isHeadless() && (!commandLine.screenshot.empty() || !commandLine.tour.empty())) {
        Platform::Log::Error(
            "{0} needs a window: a headless session has no pixels to save (give it a display, "
            "e.g. with xvfb-run)",
            commandLine.tour.empty() ? "--screenshot" : "--tour");
        Platform::Log::CloseFile();
        return 1;
    }

    if (window->isHeadless()) {
        Platform::InstallHeadlessServices(!commandLine.offline);
        // Purchases wait until something completes or fails them: none is made unasked.
        Platform::Purchases::SetService(std::make_unique<Platform::ScriptedPurchases>());
    } else {
        Platform::InstallDesktopServices(Platform::DataFolder::File("analytics.log"));
        // The desktop's store is the test store: its dialog says so, and no money is involved.
        Platform::Purchases::SetService(std::make_unique<Platform::TestStore>(Platform::TestStoreKey()));
    }

    Platform::Engine engine;
    // The network: switched off to play offline; the backend named on the command line wins over
    // the settings' one (it was checked for its form; here for what may be requested).
    Platform::WebClient& web = Platform::WebClient::Of(engine);
    Platform::WebSettings webSettings = web.settings();
    webSettings.offline = commandLine.offline;
    web.SetSettings(webSettings);
    if (!commandLine.backendUrl.empty()) {
        std::string problem;
        if (!QuorvexAstronaut::NS_Core::NS_Singleton::BackController::SetBaseUrl(commandLine.backendUrl,
                                                                                 &problem)) {
            Platform::Log::Error("--backend-url {0} cannot be used: {1}", commandLine.backendUrl, problem);
            Platform::Log::CloseFile();
            return 2;
        }
    }
    // A backend on this machine is reachable without a network; playing offline reaches nothing.
    if (auto* reachability =
            dynamic_cast<Platform::DesktopReachability*>(Platform::NetworkReachability::service())) {
        reachability->SetOffline(commandLine.offline);
        reachability->SetBackendUrl(
            [] { return QuorvexAstronaut::NS_Core::NS_Singleton::BackController::BaseUrl; });
    }
    if (auto* desktop = dynamic_cast<Platform::SdlWindow*>(window.get())) {
        Platform::AttachSdlInput(engine, *desktop);
    }
    // Headless runs have no sound device; playback still follows the frame clock.
    Platform::AudioSystem& audio = engine.Service<Platform::AudioSystem>();
    audio.UseBackend(window->isHeadless() ? Platform::CreateNullAudioBackend()
                                          : Platform::CreateSdlAudioBackend());
    Platform::AudioSettings::Load(audio.mixer());
    // Key and controller bindings: the settings file's, with the defaults for anything unknown.
    std::vector<std::string> bindingProblems;
    engine.Service<Platform::InputService>().SetBindings(
        Platform::InputBindings::FromJson(Platform::Settings::Section("input"), &bindingProblems));
    for (const std::string& problem : bindingProblems) {
        Platform::Log::Warning("settings: input: {0}", problem);
    }
    Platform::RenderWorld& render = Platform::RenderWorld::Of(engine);
    render.SetBackend(std::move(backend));
    if (!commandLine.demo.empty()) {
        render.sprites().Open(Platform::AssetFolder::File("sprites"));
        render.sprites().LoadAll();
        const bool uiDemo = commandLine.demo == "ui";
        engine.RegisterScene(1, "Demo", [uiDemo] {
            return std::vector<Platform::SceneLoadStep>{
                {1, [uiDemo](Platform::Scene& scene) {
                     scene.engine().Service<Platform::AudioLibrary>().LoadAll(
                         Platform::AssetFolder::File("audio"));
                     if (uiDemo) {
                         BuildUiDemo(scene);
                     } else {
                         BuildSpriteDemo(scene);
                     }
                 }}};
        });
    } else {
        // The start scene shows its bar while the game scene reads the sprites, synthesises the
        // sounds and builds itself behind it.
        engine.RegisterScene(0, "Start", [] { return QuorvexAstronaut::Scene::StartSceneSteps(); });
        engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(true); });
    }
    engine.LoadScene(commandLine.demo.empty() ? 0 : 1);

    std::vector<RunRecord> runs;
    std::uint32_t pilotWatch = 0;
    if (commandLine.autopilot && commandLine.demo.empty()) {
        // The bot joins the game scene as soon as it is there.
        pilotWatch = engine.AddFrameCallback(Platform::FramePhase::Input, [&engine, &runs, &commandLine,
                                                                           &pilotWatch] {
            Platform::Scene* game = engine.GetSceneByBuildIndex(1);
            if (game == nullptr || pilotWatch == 0) {
                return;
            }
            engine.RemoveFrameCallback(pilotWatch);
            pilotWatch = 0;
            auto& pilot = game->CreateObject("Autopilot").AddComponent<Autopilot>();
            pilot.runs = commandLine.runs.value_or(1);
            if (!commandLine.tour.empty()) {
                pilot.tour = true;
                pilot.onScreen = [folder = std::filesystem::path(commandLine.tour)](std::string_view shot) {
                    RequestScreenshot((folder / (std::string(shot) + ".png")).string());
                };
            }
            pilot.hazardMask = (1 << QuorvexAstronaut::Scene::kTrapLayer) |
                               (1 << QuorvexAstronaut::Scene::kEnemyBulletLayer);
            pilot.onRun = [&runs](const RunRecord& run) {
                runs.push_back(run);
                std::printf("run %d: %.1f meters, %d stars, %d gems, %d knock-outs (last by %s), %lld "
                            "frames, wall %.1f s\n",
                            run.number, static_cast<double>(run.meters), run.stars, run.gems, run.knockOuts,
                            run.knockedOutBy.empty() ? "nothing" : run.knockedOutBy.c_str(),
                            static_cast<long long>(run.frames), run.wallSeconds);
                std::fflush(stdout);
            };
        });
    }

    const std::int64_t frameLimit = SessionFrameLimit(commandLine, window->isHeadless());
    // A tour's pictures show the same moments in a window as headless, taken as fast as it can.
    const SessionSummary summary =
        RunLoop(engine, *window, frameLimit, commandLine.screenshot, !commandLine.tour.empty());
    if (!runs.empty()) {
        float meters = 0;
        float best = 0;
        int knockOuts = 0;
        for (const RunRecord& run : runs) {
            meters += run.meters;
            best = std::max(best, run.meters);
            knockOuts += run.knockOuts;
        }
        std::printf("autopilot: %zu runs, %.1f meters in all, best %.1f, %d knock-outs\n", runs.size(),
                    static_cast<double>(meters), static_cast<double>(best), knockOuts);
        // What the home screen shows at the end: the saved best and the gem balance (taken from
        // the backend when signed in), for comparing with the backend's own record.
        if (const auto* game = QuorvexAstronaut::NS_Core::NS_Singleton::GameController::controller) {
            std::printf("autopilot: the game shows a best of %.1f m and %d gems\n",
                        static_cast<double>(game->metersPassedHighscore), static_cast<int>(game->gemsSum));
        }
    }
    if (window->isHeadless()) {
        std::printf("headless session: %lld frames, %.1f s of game time, %.2f s real\n",
                    static_cast<long long>(summary.frames), summary.gameSeconds, summary.realSeconds);
    }
    std::fflush(stdout);

    std::string message;
    const int status =
        SessionStatus(commandLine, window->isHeadless(), summary, static_cast<int>(runs.size()), message);
    if (summary.stopSignal != 0) {
        Platform::Log::Warning(message);
    } else if (status != 0) {
        Platform::Log::Error(message);
    }
    Platform::Log::CloseFile();
    return status;
}

} // namespace App
