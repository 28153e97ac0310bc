#include "scene/SceneTuning.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace QuorvexAstronaut::Scene {

namespace {

using Threshold = std::pair<const char*, float>;

/// Whether one of `kinds` can be drawn at all: a threshold below 1.
bool AnyBelowOne(std::initializer_list<Threshold> kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [](const Threshold& k) { return k.second < 1; });
}

std::string Names(std::initializer_list<Threshold> kinds) {
    std::string text;
    for (const Threshold& k : kinds) {
        text += text.empty() ? "" : ", ";
        text += std::string("spawningProbability.") + k.first;
    }
    return text;
}

} // namespace

Platform::AnimationCurve ToCurve(const std::vector<PointTuning>& keys) {
    Platform::AnimationCurve made;
    for (const PointTuning& key : keys) {
        made.AddKey(key.x, key.y);
    }
    return made;
}

std::vector<std::string> CheckSpawningTuning(const SpawningTuning& tuning) {
    std::vector<std::string> problems;
    const NS_Core::SpawningProbability& p = tuning.spawningProbability;
    const auto group = [&](const char* what, std::initializer_list<Threshold> kinds) {
        if (!AnyBelowOne(kinds)) {
            problems.push_back(std::string("spawning.jsonc: ") + what +
                               " can never complete a batch: one of " + Names(kinds) + " must be below 1");
        }
    };
    // The gravity field is drawn once until it is left, so it cannot carry the on-screen group.
    group("on-screen traps",
          {{"UFO_TRAP", p.UFO_TRAP}, {"rotatingCanon", p.rotatingCanon}, {"blackHole", p.blackHole}});
    group("off-screen traps", {{"meteorShower", p.meteorShower},
                               {"spiralMeteor", p.spiralMeteor},
                               {"explosiveMeteor", p.explosiveMeteor}});
    // Outside the star hunt the magnet and the star bundle yield shields that do not count.
    group("items", {{"laserItem", p.laserItem},
                    {"shieldItem", p.shieldItem},
                    {"rocketItem", p.rocketItem},
                    {"fireBarrage", p.fireBarrage},
                    {"matrixItem", p.matrixItem}});
    const std::size_t offScreen = tuning.offScreenSlots.size();
    if (offScreen < 4) {
        problems.push_back("spawning.jsonc: offScreenSlots holds " + std::to_string(offScreen) +
                           " slots; meteor showers need at least 4 and explosive meteors at least 2");
    }
    if (tuning.staticSlots.empty()) {
        problems.push_back("spawning.jsonc: staticSlots must hold at least one slot");
    }
    return problems;
}

} // namespace QuorvexAstronaut::Scene
