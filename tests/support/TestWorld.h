#pragma once

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <string>

namespace TestSupport {

/// A headless engine with one empty, active scene, stepped at the fixed 1/60 s frame.
struct TestWorld {
    static constexpr double kFrame = 1.0 / 60.0;

    Platform::Engine engine;
    Platform::Scene& scene;

    TestWorld() : scene(engine.CreateScene(1, "test")) {}

    void Frames(int count = 1, double delta = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(delta);
        }
    }
    Platform::GameObject& Create(std::string name, Platform::GameObject* parent = nullptr) {
        return scene.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
    }
};

} // namespace TestSupport
