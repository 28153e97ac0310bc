/*
 * Runs the start screen in a real engine and checks how it hands over to the game scene. The test
 * world registers a start scene and, if asked, a game scene made of weighted build steps, then
 * runs frames and samples the screen after each. The samples are replayed afterwards to check the
 * order: the bar fills while the steps run, the game scene is activated, the screen fades, and the
 * start scene is unloaded. Time scale is global and is reset when the world ends.
 */
#include "core/StartSceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using QuorvexAstronaut::StartSceneLoader;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The bar's ceiling until the game scene is activated; the weighted share of finished steps is
// scaled by it.
constexpr float kProgressWhileHeld = 0.9f;

/// Notes the frame of its first Update: the frame its scene woke.
class WakeProbe : public Platform::Component {
public:
    void Update() override {
        // All probes share one target that starts at -1, so the first probe to update writes the
        // frame and later ones leave it alone.
        if (*firstUpdate < 0) {
            *firstUpdate = Platform::Time::frameCount();
        }
    }
    std::int64_t* firstUpdate = nullptr;
};

/// What the start screen showed at the end of one frame.
struct Sample {
    std::int64_t frame;
    float fill;
    float alpha;
    // Also false while there is no loading operation yet, in which case the progress is recorded
    // as 0.
    bool activationAllowed;
    float progress;
    bool gameScene;
};

/// The start scene (its screen: a canvas group, the bar and the loader) and, when `gameSteps` has
/// weights, a game scene built from one step per weight, each noting the frame it ran in.
struct StartWorld {
    Platform::Engine engine;
    StartSceneLoader* loader = nullptr;
    Platform::CanvasGroup* group = nullptr;
    Platform::Image* bar = nullptr;
    std::vector<std::int64_t> stepFrames;
    std::int64_t gameWoke = -1;
    std::vector<Sample> samples;

    StartWorld(const std::vector<float>& gameSteps, float fadeDuration) {
        engine.RegisterScene(StartSceneLoader::kStartScene, "start", [this, fadeDuration] {
            return std::vector<Platform::SceneLoadStep>{
                {1, [this, fadeDuration](Platform::Scene& scene) {
                     Platform::GameObject& screen = scene.CreateObject("start screen");
                     group = &screen.AddComponent<Platform::CanvasGroup>();
                     bar = &scene.CreateObject("bar", &screen.transform()).AddComponent<Platform::Image>();
                     // A value other than 0 makes the check for an empty bar meaningful, since the
                     // loader has to reset it.
                     bar->fillAmount = 0.5f; // whatever the scene was saved with
                     loader = &screen.AddComponent<StartSceneLoader>();
                     // Assigned within the same build step that adds the loader, so the references
                     // are there when it starts running.
                     loader->loadingSlider = bar;
                     loader->canvasGroup = group;
                     loader->fadeDuration = fadeDuration;
                 }}};
        });
        // With no weights the game scene is left unregistered, which is how a test asks for a
        // missing scene.
        if (!gameSteps.empty()) {
            engine.RegisterScene(StartSceneLoader::kGameScene, "game", [this, gameSteps] {
                std::vector<Platform::SceneLoadStep> steps;
                for (const float weight : gameSteps) {
                    steps.push_back({weight, [this](Platform::Scene& scene) {
                                         // Each step notes its frame, so the test can see that the
                                         // steps were spread over frames and not run together.
                                         stepFrames.push_back(Platform::Time::frameCount());
                                         scene.CreateObject("part " + std::to_string(stepFrames.size()))
                                             .AddComponent<WakeProbe>()
                                             .firstUpdate = &gameWoke;
                                     }});
                }
                return steps;
            });
        }
        engine.LoadScene(StartSceneLoader::kStartScene);
    }
    ~StartWorld() { Platform::Time::SetTimeScale(1); }

    bool StartSceneLoaded() const {
        return engine.GetSceneByBuildIndex(StartSceneLoader::kStartScene) != nullptr;
    }

    /// Runs frames while the start scene lasts (at most `limit`), sampling its screen after each.
    void Run(int limit) {
        for (int i = 0; i < limit && StartSceneLoaded(); ++i) {
            engine.RunFrame(kFrame);
            // The last frame may unload the start scene, and with it the loader, bar and group.
            // Leaving here keeps the sampling below from following pointers to destroyed objects.
            if (!StartSceneLoaded()) {
                break;
            }
            const Platform::AsyncOperation* operation = loader->loadingOperation.get();
            samples.push_back({Platform::Time::frameCount(), bar->fillAmount, group->alpha,
                               operation != nullptr && operation->allowSceneActivation,
                               operation != nullptr ? operation->progress : 0,
                               engine.GetSceneByBuildIndex(StartSceneLoader::kGameScene) != nullptr});
        }
    }
};

} // namespace

TEST(StartSceneLoader, BuildsTheGameSceneBehindTheBarThenFadesAndUnloadsTheStartScene) {
    struct Case {
        float timeScale;
        float fadeDuration;
    };
    const std::vector<float> weights{1, 3, 2, 4, 1};
    for (const Case c : {Case{1, 0.5f}, Case{0.5f, 0.5f}, Case{1, 1.2f}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", fade " +
                     std::to_string(c.fadeDuration));
        StartWorld w(weights, c.fadeDuration);
        Platform::Time::SetTimeScale(c.timeScale);
        // A cap of 600 frames, so a loader that gets stuck fails the check below instead of
        // looping forever.
        w.Run(60 * 10);

        ASSERT_FALSE(w.StartSceneLoaded()) << "the start scene is unloaded at the end";
        ASSERT_NE(w.engine.GetSceneByBuildIndex(StartSceneLoader::kGameScene), nullptr);
        EXPECT_EQ(w.engine.activeScene(), w.engine.GetSceneByBuildIndex(StartSceneLoader::kGameScene));
        ASSERT_EQ(w.stepFrames.size(), weights.size());
        for (std::size_t k = 1; k < w.stepFrames.size(); ++k) {
            EXPECT_EQ(w.stepFrames[k], w.stepFrames[k - 1] + 1) << "one step a frame, step " << k;
        }
        ASSERT_FALSE(w.samples.empty());
        EXPECT_FLOAT_EQ(w.samples.front().fill, 0) << "the bar starts empty";

        // The bar while the game scene builds: rising, and showing each step's weighted share.
        float total = 0;
        for (const float weight : weights) {
            total += weight;
        }
        float done = 0;
        // The last step is left out, since the game scene may be activated before its share is
        // shown. The weights add up to 11, so the values looked for are 0.9 times 1, 4, 6 and 10
        // elevenths: about 0.082, 0.327, 0.491 and 0.818.
        for (std::size_t k = 0; k + 1 < weights.size(); ++k) {
            done += weights[k];
            const float expected = kProgressWhileHeld * done / total;
            bool shown = false;
            for (const Sample& s : w.samples) {
                shown = shown || (!s.gameScene && std::abs(s.fill - expected) < 1e-4f);
            }
            EXPECT_TRUE(shown) << "the bar never showed " << expected << " after step " << k;
        }
        // Frame of the first sample with the game scene present; -1 until one is found.
        std::int64_t activated = -1;
        for (std::size_t i = 0; i < w.samples.size(); ++i) {
            const Sample& s = w.samples[i];
            SCOPED_TRACE("frame " + std::to_string(s.frame));
            // The bar may not fall and the screen may not regain opacity from one sample to the
            // next.
            if (i > 0) {
                EXPECT_GE(s.fill, w.samples[i - 1].fill);
                EXPECT_LE(s.alpha, w.samples[i - 1].alpha);
            }
            // The limit lies above 0.818, the share of the first four steps, so activation must
            // wait for the fifth.
            EXPECT_TRUE(!s.activationAllowed || s.progress > 0.88f)
                << "activation held back until nearly built";
            if (s.gameScene && activated < 0) {
                activated = s.frame;
            }
            if (!s.gameScene) {
                EXPECT_LE(s.fill, kProgressWhileHeld);
                EXPECT_FLOAT_EQ(s.alpha, 1) << "the screen stays up until the game scene is there";
            }
        }
        ASSERT_GT(activated, 0) << "the game scene was activated";
        EXPECT_GT(activated, w.stepFrames.back()) << "only once every step had run";
        // The objects may have their first update in the activation frame or in the one after it.
        EXPECT_GE(w.gameWoke, activated);
        EXPECT_LE(w.gameWoke, activated + 1) << "its objects wake with it";
        EXPECT_FLOAT_EQ(w.samples.back().fill, 1);
        EXPECT_FLOAT_EQ(w.samples.back().alpha, 0);

        // The fade follows game time: its length in frames is the duration over the time scale.
        const double fadeFrames = c.fadeDuration / c.timeScale / kFrame;
        // The unloading frame has no sample of its own, because `Run` stops before taking one, so
        // it is the frame after the last sample.
        const std::int64_t unloaded = w.samples.back().frame + 1;
        EXPECT_NEAR(static_cast<double>(unloaded - activated), fadeFrames, 3);
        // Counts back from the end by half the fade, 15 samples for a fade of 30 frames. The wide
        // bounds below rule out a sudden jump without fixing the curve.
        const Sample& half = w.samples[w.samples.size() - 1 - static_cast<std::size_t>(fadeFrames / 2)];
        EXPECT_GT(half.alpha, 0.2f) << "halfway through the fade, frame " << half.frame;
        EXPECT_LT(half.alpha, 0.8f) << "halfway through the fade, frame " << half.frame;
    }
}

TEST(StartSceneLoader, WithoutAGameSceneTheStartScreenStaysUp) {
    StartWorld w({}, 0.5f);
    w.Run(120);
    ASSERT_TRUE(w.StartSceneLoaded());
    // One sample for every frame run, so the start scene was there throughout.
    EXPECT_EQ(w.samples.size(), 120u);
    // The scene sets the bar to 0.5, so 0 shows that the loader emptied it even with nothing to
    // load.
    EXPECT_FLOAT_EQ(w.samples.back().fill, 0);
    EXPECT_FLOAT_EQ(w.samples.back().alpha, 1);
}
