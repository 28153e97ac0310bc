#pragma once

#include "platform/scene/Engine.h"

#include <vector>

namespace QuorvexAstronaut::Scene {

/// The game scene, built in steps (tuning, camera and world, the run's objects, the screens) so
/// that a loading screen can show its progress.
std::vector<Platform::SceneLoadStep> GameSceneSteps();

} // namespace QuorvexAstronaut::Scene
