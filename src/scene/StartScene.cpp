/*
 * Builds the loading screen: a backdrop, a logo, a progress bar and a caption on one canvas,
 * driven by a StartSceneLoader. StartSceneSteps wraps the building in a single load step, so
 * nothing is created until that step runs. The sprites are loaded first, since the widgets look
 * them up by name.
 */
#include "scene/GameScene.h"

#include "core/StartSceneLoader.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/SceneTuning.h"

namespace QuorvexAstronaut::Scene {

namespace {

/// Above every screen of the game scene, which comes up underneath while this one fades.
constexpr int kStartOrder = 100;

void BuildStartScreen(Platform::Scene& scene) {
    using Platform::UiBuilder;
    using Anchor = UiBuilder::Anchor;
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    // Only this screen's own art; the game scene reads the rest behind the bar.
    for (const char* name : {"backdrop_far", "ui_logo", "ui_progress_back", "ui_progress_fill"}) {
        // A sprite used below has to be in this list as well, because the game scene's loading
        // comes later.
        sprites.LoadFile(Platform::AssetFolder::File("sprites") / (std::string(name) + ".svg"));
    }
    ScreensTuning tuning;
    // The struct starts with its defaults and is passed to the loader to be filled in; only the
    // fade duration is used here.
    LoadSceneTuning("screens", tuning);

    const UiBuilder ui;
    Platform::Canvas& canvas = UiBuilder::MakeCanvas(scene, "StartCanvas", kStartOrder);
    Platform::RectTransform& root = canvas.rect();
    // Placed on the canvas root so that one alpha value fades the backdrop, logo, bar and caption
    // together.
    auto& group = root.gameObject().AddComponent<Platform::CanvasGroup>();
    Platform::RectTransform& backdrop = UiBuilder::Element(root, "Backdrop");
    backdrop.Stretch();
    backdrop.gameObject().AddComponent<Platform::Image>(&sprites.Get("backdrop_far"));
    Platform::RectTransform& logo = UiBuilder::Element(root, "Logo", {1000, 300});
    logo.gameObject().AddComponent<Platform::Image>(&sprites.Get("ui_logo")).preserveAspect = true;
    UiBuilder::Place(logo, Anchor::Center, {0, 140});
    Platform::Image& bar = ui.ProgressBar(root, {900, 44});
    bar.fillAmount = 0;
    // ProgressBar returns the fill image, so the whole bar is moved through its parent.
    UiBuilder::Place(UiBuilder::ParentOf(bar), Anchor::Center, {0, -170});
    Platform::Text& label = ui.Label(root, "Loading...", UiBuilder::TextRole::Caption);
    UiBuilder::Place(*label.gameObject().GetComponent<Platform::RectTransform>(), Anchor::Center, {0, -240},
                     Platform::Vector2{900, 60});

    auto& loader = root.gameObject().AddComponent<StartSceneLoader>();
    // The loader gets its bar, group and duration only after it has been added, so it cannot rely
    // on them while being constructed.
    loader.loadingSlider = &bar;
    loader.canvasGroup = &group;
    loader.fadeDuration = tuning.startFadeDuration;
}

} // namespace

std::vector<Platform::SceneLoadStep> StartSceneSteps() {
    return {{1, [](Platform::Scene& scene) { BuildStartScreen(scene); }}};
}

} // namespace QuorvexAstronaut::Scene
