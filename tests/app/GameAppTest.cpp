#include "app/GameApp.h"

#include "platform/render/Window.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace {
/// Quits the engine after a number of updates.
class Quitter : public Platform::Component {
public:
    explicit Quitter(int afterUpdates) : remaining(afterUpdates) {}
    void Update() override {
        if (--remaining == 0) {
            gameObject().scene().engine().Quit();
        }
    }
    int remaining;
};
} // namespace

TEST(GameApp, HeadlessLoopRunsTheAskedFramesAtTheFixedStep) {
    Platform::Engine engine;
    engine.CreateScene(1, "game");
    auto window = Platform::CreateNullWindow();
    const App::SessionSummary summary = App::RunLoop(engine, *window, 90);
    EXPECT_EQ(summary.frames, 90);
    EXPECT_NEAR(summary.gameSeconds, 1.5, 1e-4);
}

TEST(GameApp, HeadlessLoopEndsWhenTheGameQuits) {
    Platform::Engine engine;
    engine.CreateScene(1, "game").CreateObject("quitter").AddComponent<Quitter>(7);
    auto window = Platform::CreateNullWindow();
    EXPECT_EQ(App::RunLoop(engine, *window, 0).frames, 7);
}
