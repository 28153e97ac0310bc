#pragma once

#include "platform/json/JsonFields.h"
#include "platform/json/Tuning.h"
#include "platform/log/Log.h"
#include "platform/storage/AssetFolder.h"

#include <string>
#include <vector>

namespace QuorvexAstronaut::Scene {

/// assets/tuning/run.jsonc: the run controller's values.
struct RunTuning {
    float metersCountFactor = 0.5f;
    int defaultMeterSpawningRate = 60;
    int maxLevelsOfDifficulty = 7;
    int defaultStarMeterSpawningRate = 150;
    int defaultGemContinuePriceSpawningRate = 100;
    float continueScreenAfter = 25;
    int maxContinueScreenCounter = 3;
    float adsAllowedMeterCount = 50;
    int honorPointsObjectsDestroyedWorth = 15;
    int itemStackMaxSlots = 4;
    bool logDataOnPhone = true;
};

/// assets/tuning/camera.jsonc.
struct CameraTuning {
    float orthographicSize = 5.4f;
    float cameraSpeed = 4.5f;
    float screenX = 0.3f;
    float xDamping = 0.4f;
    float yPosition = 0;
};

struct ParallaxLayerTuning {
    std::string sprite;
    float parallaxEffectValue = 0.5f;
    float y = 0;
    int sortingOrder = -10;
};

/// assets/tuning/world.jsonc.
struct WorldTuning {
    float borderActivationSpeed = 6;
    std::vector<ParallaxLayerTuning> layers;
};

/// assets/tuning/player.jsonc.
struct PlayerTuning {
    float moveSpeed = 8;
    float jetpackStrength = 2.6f;
    float maxSpeedX = 6;
    float maxSpeedY = 6;
    float pushForce = 300;
    float pushPlayerUpAfter = 0.5f;
    float fallFactor = 8;
    float gravityScale = 0.3f;
    float startX = -2;
};

PLATFORM_JSON_FIELDS(PlayerTuning, moveSpeed, jetpackStrength, maxSpeedX, maxSpeedY, pushForce, pushPlayerUpAfter,
                     fallFactor, gravityScale, startX)
PLATFORM_JSON_FIELDS(RunTuning, metersCountFactor, defaultMeterSpawningRate, maxLevelsOfDifficulty,
                     defaultStarMeterSpawningRate, defaultGemContinuePriceSpawningRate, continueScreenAfter,
                     maxContinueScreenCounter, adsAllowedMeterCount, honorPointsObjectsDestroyedWorth,
                     itemStackMaxSlots, logDataOnPhone)
PLATFORM_JSON_FIELDS(CameraTuning, orthographicSize, cameraSpeed, screenX, xDamping, yPosition)
PLATFORM_JSON_FIELDS(ParallaxLayerTuning, sprite, parallaxEffectValue, y, sortingOrder)
PLATFORM_JSON_FIELDS(WorldTuning, borderActivationSpeed, layers)

/// Reads assets/tuning/<name>.jsonc into `record`, logging every problem by file and value;
/// a bad value keeps its default.
template <class T> void LoadSceneTuning(const char* name, T& record) {
    const auto path = Platform::AssetFolder::File("tuning") / (std::string(name) + ".jsonc");
    for (const std::string& problem : Platform::LoadTuning(path, record)) {
        Platform::Log::Error("tuning: {0}", problem);
    }
}

} // namespace QuorvexAstronaut::Scene
