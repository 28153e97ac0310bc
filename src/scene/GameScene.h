#pragma once

#include "platform/scene/Engine.h"

#include <vector>

namespace QuorvexAstronaut::Scene {

/// The game scene, built in steps (tuning, camera and world, the run's objects, the screens) so
/// that a loading screen can show its progress. With `loadAssets` the steps first read the
/// sprites and synthesise the sounds (the bulk of the work), and rasterise the world's sprites
/// once the camera exists; without it the scene uses what is already loaded (tests, tools).
std::vector<Platform::SceneLoadStep> GameSceneSteps(bool loadAssets = false);

/// The start scene: the game's title and a progress bar while the game scene loads behind it.
std::vector<Platform::SceneLoadStep> StartSceneSteps();

} // namespace QuorvexAstronaut::Scene
