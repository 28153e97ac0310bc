/*
 * Measures what a frame of a crowded menu costs, once against a recording backend without a window
 * and once presented in a real one. Both benchmarks build the same UiScreen, let it settle, read
 * the running totals of layout passes or texture uploads, and report the difference over the timed
 * frames. UiScreen makes its objects through a few private helpers that add anchors, pictures,
 * buttons and labels to scene objects. It hands back its canvas for the layout count and one score
 * label that the headless benchmark can change to force layout.
 */
#include "BenchWindow.h"

#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Platform;

namespace {

/// A menu screen of 200 interface objects: a top bar of icon buttons, a side column of labelled
/// buttons, a scrolling list of 30 rows (a vertical group with a fitter, rows of icon, name and
/// score), a grid of icons and a bottom bar, all under a safe area.
struct UiScreen {
    // The scene owns the objects behind these pointers, so they hold only while the scene lives.
    Canvas* canvas = nullptr;
    Text* score = nullptr;
    // Counted in Add, so the canvas root is left out: 3 for the safe area, title and logo, 17 top
    // bar, 17 side, 122 list, 21 grid, 11 bottom bar and 9 pips make 200.
    int objects = 0;

    // Keeps references to the library and the scene, so both must outlive the screen. Sprites are
    // looked up while building, so the library must be filled first.
    UiScreen(Scene& scene, SpriteLibrary& sprites) : library(sprites), owner(scene) {
        GameObject& root = scene.CreateObject("canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        // Anchors from corner to corner with no extra size make this object fill the canvas.
        GameObject& safe = Add("safe", root, {0, 0}, {1, 1}, {0, 0});
        safe.AddComponent<SafeArea>();

        GameObject& title = Add("title", safe, {0.5f, 1}, {0.5f, 1}, {600, 90}, {-380, -60});
        title.AddComponent<Text>("Astronaut").fontSize = 64;
        Picture(Add("logo", safe, {0, 1}, {0, 1}, {120, 120}, {90, -90}), "ui_logo");

        GameObject& topBar = Panel("top bar", safe, {1, 1}, {1, 1}, {900, 110}, {-470, -70});
        auto& topRow = topBar.AddComponent<HorizontalLayoutGroup>();
        topRow.padding = {15, 15, 15, 15};
        topRow.spacing = 12;
        const char* icons[] = {"ui_icon_settings",    "ui_icon_store", "ui_icon_trophy", "ui_icon_gift",
                               "ui_icon_leaderboard", "ui_icon_user",  "ui_icon_album",  "ui_icon_info"};
        for (const char* icon : icons) {
            GameObject& button = ButtonBox("icon button", topBar, {80, 80});
            // The anchors leave 15% free on each side, so the icon covers 56 of the button's 80
            // units.
            Picture(Add("icon", button, {0.15f, 0.15f}, {0.85f, 0.85f}, {0, 0}), icon);
        }

        GameObject& side = Panel("side", safe, {0, 0.5f}, {0, 0.5f}, {360, 700}, {220, 0});
        auto& column = side.AddComponent<VerticalLayoutGroup>();
        column.padding = {20, 20, 20, 20};
        column.spacing = 10;
        // Without forced expansion the buttons keep their 70 units: 8 * 70 plus 7 gaps of 10 and
        // 40 of padding is 670, inside the panel's 700.
        column.childForceExpandHeight = false;
        for (int i = 0; i < 8; ++i) {
            GameObject& button = ButtonBox("menu button", side, {300, 70});
            button.AddComponent<LayoutElement>().preferredHeight = 70;
            Label(Add("label", button, {0, 0}, {1, 1}, {0, 0}), "Option " + std::to_string(i + 1), 36);
        }

        GameObject& viewport = Panel("list", safe, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 700}, {40, -20});
        // The rows need 30 * 64 + 29 * 6 + 20 = 2114 units in a viewport 700 high, so the mask has
        // to cut off the rest.
        viewport.AddComponent<RectMask>();
        GameObject& content = Add("content", viewport, {0, 1}, {1, 1}, {0, 0});
        // With the pivot on the top edge, the height the fitter sets extends downwards and the
        // first row stays at the top.
        content.GetComponent<RectTransform>()->SetPivot({0.5f, 1});
        auto& rows = content.AddComponent<VerticalLayoutGroup>();
        rows.padding = {10, 10, 10, 10};
        rows.spacing = 6;
        rows.childForceExpandHeight = false;
        content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 30; ++i) {
            GameObject& row = Panel("row", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 64}, {0, 0}, "ui_slot");
            row.AddComponent<LayoutElement>().preferredHeight = 64;
            auto& cells = row.AddComponent<HorizontalLayoutGroup>();
            cells.padding = {10, 10, 7, 7};
            cells.spacing = 14;
            // Spare width is not shared out evenly: the icon asks for 50 units and the name, the
            // one cell with a flexible width, takes what is left over.
            cells.childForceExpandWidth = false;
            GameObject& icon = Add("icon", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
            Picture(icon, i % 2 == 0 ? "ui_icon_star" : "ui_icon_gem");
            icon.AddComponent<LayoutElement>().preferredWidth = 50;
            GameObject& name = Add("name", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 50});
            Label(name, "Player " + std::to_string(i + 1), 32).alignment = Text::Anchor::MiddleLeft;
            name.AddComponent<LayoutElement>().flexibleWidth = 1;
            // Scores run from 1000 in the first row down to 507 in the last.
            Text& value = Label(Add("score", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 50}),
                                std::to_string(1000 - i * 17), 32);
            // Only the first row's label is kept. It sits inside nested layout groups, so a new
            // text there can affect the layout around it.
            if (i == 0) {
                score = &value;
            }
        }

        GameObject& gridPanel = Panel("grid", safe, {1, 0.5f}, {1, 0.5f}, {480, 560}, {-280, -40});
        auto& grid = gridPanel.AddComponent<GridLayoutGroup>();
        grid.padding = {16, 16, 16, 16};
        grid.cellSize = {100, 100};
        grid.spacing = {12, 12};
        grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid.constraintCount = 4;
        const char* gridIcons[] = {"ui_icon_heart", "ui_icon_lock", "ui_icon_check", "ui_icon_daily"};
        for (int i = 0; i < 20; ++i) {
            // The 10x10 size is a placeholder; the grid's cellSize decides how large the cells
            // become.
            Picture(Add("cell", gridPanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}), gridIcons[i % 4]);
        }

        // Stretched across the safe area: the width of -40 is relative to the parent, leaving the
        // bar 40 units narrower than it.
        GameObject& bottomBar = Panel("bottom bar", safe, {0, 0}, {1, 0}, {-40, 110}, {0, 75});
        auto& bottomRow = bottomBar.AddComponent<HorizontalLayoutGroup>();
        bottomRow.padding = {20, 20, 15, 15};
        bottomRow.spacing = 20;
        const char* actions[] = {"Play", "Skins", "Upgrades", "Album", "Ranking"};
        for (const char* action : actions) {
            Label(Add("label", ButtonBox("action", bottomBar, {200, 80}), {0, 0}, {1, 1}, {0, 0}), action,
                  40);
        }
        // Nine pips 28 units apart, centred by subtracting 4: x runs from -112 to 112. The first
        // five are full, the other four empty.
        for (int i = 0; i < 9; ++i) {
            Picture(Add("pip", safe, {0.5f, 0}, {0.5f, 0}, {18, 18}, {static_cast<float>(i - 4) * 28, 150}),
                    i < 5 ? "ui_slot_pip_full" : "ui_slot_pip_empty");
        }
    }

private:
    // The common path for everything below the canvas root. RectTransform is added before any
    // picture, text or layout component, and the count goes up here, so objects made elsewhere
    // would be missed.
    GameObject& Add(const char* name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 sizeDelta, Vector2 position = {}) {
        GameObject& object = owner.CreateObject(name, &parent.transform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetSizeDelta(sizeDelta);
        rect.SetAnchoredPosition(position);
        ++objects;
        return object;
    }
    Image& Picture(GameObject& object, const char* sprite) {
        return object.AddComponent<Image>(&library.Get(sprite));
    }
    // Sliced drawing keeps the sprite's borders undistorted when one picture serves panels of very
    // different sizes.
    GameObject& Panel(const char* name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                      Vector2 sizeDelta, Vector2 position, const char* sprite = "ui_panel") {
        GameObject& object = Add(name, parent, anchorMin, anchorMax, sizeDelta, position);
        Picture(object, sprite).type = Image::Type::Sliced;
        return object;
    }
    // Centred anchors are just a starting point, since the callers put these boxes under layout
    // groups that arrange them.
    GameObject& ButtonBox(const char* name, GameObject& parent, Vector2 size) {
        GameObject& object = Add(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
        Picture(object, "ui_button").type = Image::Type::Sliced;
        object.AddComponent<Button>();
        return object;
    }
    // The text is taken by value and moved into the component, so a temporary string is not copied
    // again.
    Text& Label(GameObject& object, std::string text, int size) {
        Text& label = object.AddComponent<Text>(std::move(text));
        label.fontSize = size;
        return label;
    }

    SpriteLibrary& library;
    Scene& owner;
};

// Runs half a second of frames before measuring, so first-time work is done before the counters
// are read. A null window means headless, with nothing to present.
void Settle(Engine& engine, Window* window) {
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(1.0 / 60.0);
        if (window != nullptr) {
            window->Present();
        }
    }
}

} // namespace

// One headless frame (update, layout when needed, drawing into the recording backend) of a 200-object
// menu screen at 1920x1080. Argument 0: a steady screen, which must lay out nothing; 1: a score
// label changes every frame, so each frame runs one layout pass of the whole canvas.
static void BM_UiFrameHeadless(benchmark::State& state) {
    Engine engine;
    RenderWorld& render = RenderWorld::Of(engine);
    auto backend = std::make_unique<NullRenderBackend>(TextSize{1920, 1080});
    // The reference is taken before ownership moves to the render world; afterwards the local
    // pointer is null, but the backend stays reachable through it.
    NullRenderBackend& recorder = *backend;
    render.SetBackend(std::move(backend));
    render.sprites().Open(AssetFolder::File("sprites"));
    render.sprites().LoadAll();
    UiScreen screen(engine.CreateScene(1, "bench"), render.sprites());
    Settle(engine, nullptr);
    // Read after settling, so building the screen and its first layouts do not count towards the
    // average.
    const std::uint64_t passesBefore = screen.canvas->layoutPasses();
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            // The number grows by one per frame, so the text always differs from the last one and
            // cannot be dismissed as unchanged.
            screen.score->SetText(std::to_string(frame++));
        }
        engine.RunFrame(1.0 / 60.0);
    }
    state.counters["layouts/frame"] =
        benchmark::Counter(static_cast<double>(screen.canvas->layoutPasses() - passesBefore),
                           benchmark::Counter::kAvgIterations);
    // Taken from the last frame alone, not averaged over the run.
    state.counters["draws/frame"] = static_cast<double>(recorder.lastFrame().size());
    state.counters["objects"] = screen.objects;
}
// Registers two runs; the argument is what range(0) returns in the loop.
BENCHMARK(BM_UiFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same screen drawn in a real 1280x720 window (time per presented frame). Run it under Xvfb
// with SDL_RENDER_DRIVER=software to measure the software renderer:
//   xvfb-run -a env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Ui
static void BM_UiFrameInWindow(benchmark::State& state) {
    std::unique_ptr<SdlWindow> window = OpenBenchWindow(state);
    if (!window) {
        return;
    }
    {
        // The engine and screen live in an inner block, so they are destroyed while the window
        // they draw into still exists.
        Engine engine;
        RenderWorld& render = DrawInto(engine, *window);
        UiScreen screen(engine.CreateScene(1, "bench"), render.sprites());
        Settle(engine, window.get());
        // Uploads made while settling are excluded; what remains shows whether unchanged content
        // is still being sent to textures.
        const std::uint64_t uploadsBefore = render.backend()->textureUploads();
        const std::uint64_t passesBefore = screen.canvas->layoutPasses();
        for (auto _ : state) {
            // The score is left alone here, so this measures drawing and presenting a steady
            // screen.
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
        state.counters["uploads/frame"] =
            benchmark::Counter(static_cast<double>(render.backend()->textureUploads() - uploadsBefore),
                               benchmark::Counter::kAvgIterations);
        state.counters["layouts/frame"] =
            benchmark::Counter(static_cast<double>(screen.canvas->layoutPasses() - passesBefore),
                               benchmark::Counter::kAvgIterations);
        state.counters["objects"] = screen.objects;
    }
}
// Wall-clock time is used because presenting may wait, and CPU time would not include that.
BENCHMARK(BM_UiFrameInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
