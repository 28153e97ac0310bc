#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Engine;
struct Sprite;

/// Sparks, smoke and debris: CPU particles drawn as one sprite each, sorted with the other
/// renderers as one block. Settings are public fields the game sets in code or scene data.
///
/// The simulation runs once per frame in the engine's after-late-update phase (after every
/// LateUpdate, with order `kSimulationOrder` among the tweens and the camera, so it sees where
/// the emitter ended up this frame), through a callback that exists only while the component is
/// enabled and its object active: a disabled system freezes and does not draw. It follows game
/// time (frozen at time scale 0) unless `useUnscaledTime`.
///
/// Particle storage is allocated once, for `maxParticles`, when the system first plays or
/// emits; running it allocates nothing (changing `maxParticles` reallocates at the next emission).
class ParticleSystem : public Renderer {
public:
    /// A value drawn uniformly between `min` and `max` for each particle; one number is a constant.
    struct MinMax {
        float min = 0;
        float max = 0;
        MinMax() = default;
        MinMax(float value) : min(value), max(value) {}
        MinMax(float low, float high) : min(low), max(high) {}
    };
    /// One colour, or a random mix of two for each particle.
    struct MinMaxColor {
        Color min;
        Color max;
        MinMaxColor() = default;
        MinMaxColor(Color value) : min(value), max(value) {}
        MinMaxColor(Color first, Color second) : min(first), max(second) {}
    };
    /// Colour keys over a particle's life (0 at birth, 1 at death), alpha included, interpolated
    /// linearly and held beyond the first and last key. No keys: white.
    struct Gradient {
        struct Key {
            float time = 0;
            Color color;
        };
        std::vector<Key> keys;
        Color Evaluate(float t) const;
    };
    /// `count` particles at once, `time` seconds into each cycle of `duration`.
    struct Burst {
        float time = 0;
        int count = 0;
    };
    enum class ShapeType {
        /// From the object's position, in every direction.
        Point,
        /// Anywhere inside the circle, outwards from its centre.
        Circle,
        /// From the object's position, within `angle` degrees either side of `direction`.
        Cone,
        /// Along a line `size.x` long on the local x axis, towards `direction`.
        Edge,
        /// Anywhere inside a `size` rectangle, towards `direction`.
        Box,
    };
    /// Where particles are born and which way they fly, in the object's local space (its rotation
    /// and scale apply).
    struct Shape {
        ShapeType type = ShapeType::Cone;
        float radius = 1;
        float angle = 25;
        Vector2 direction{0, 1};
        Vector2 size{1, 1};
    };
    /// World: particles stay where they were born when the emitter moves (exhausts, trails).
    /// Local: they move, turn and scale with the object (a glow around a pickup).
    enum class SimulationSpace { Local, World };
    enum class StopBehavior {
        /// Live particles finish their lives.
        StopEmitting,
        StopEmittingAndClear,
    };
    /// What a system does once it has played and is over: not looping, its emission done and its
    /// last particle dead.
    enum class StopAction : std::uint8_t {
        None,
        /// Switches its own object off, as a pooled effect that hides until it is handed out again
        /// (switched back on, a `playOnAwake` system replays from the start). Only a root system,
        /// one with no system on a parent object, does it, and only once the systems of its
        /// active children are over too; a child system just ends.
        Disable,
    };

    static constexpr int kSimulationOrder = 100;

    ParticleSystem() = default;
    explicit ParticleSystem(const Sprite* picture) : sprite(picture) {}
    ~ParticleSystem() override;

    /// With `playOnAwake`, each enabling starts the system afresh (pooled effects replay): it
    /// clears and plays at the next simulation step, so settings made right after adding the
    /// component still count.
    void OnEnable() override;
    void OnDisable() override;

    /// Starts emitting from the beginning of the cycle; does nothing while already playing.
    /// `withChildren` also plays the systems of active child objects.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not (capped by `maxParticles`).
    void Emit(int count);

    /// Emitting new particles: played, not stopped, and (unless looping) within `duration`.
    bool isEmitting() const;
    /// From Play until Stop; a system that does not loop also stops once its duration is over and
    /// its last particle has died.
    bool isPlaying() const;
    /// Emitting or still showing particles.
    bool IsAlive() const { return isEmitting() || liveCount > 0; }
    int particleCount() const { return liveCount; }
    /// Seconds into the current cycle.
    float time() const { return playTime; }

    void Draw(DrawContext& context) override;

    const Sprite* sprite = nullptr;

    /// Length of one emission cycle, seconds.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    /// Seconds.
    MinMax startLifetime{5};
    /// World units per second (local units in local space).
    MinMax startSpeed{5};
    /// Width in world units; the height follows the sprite's aspect.
    MinMax startSize{1};
    /// Degrees, counter-clockwise.
    MinMax startRotation{0};
    MinMaxColor startColor;
    /// Multiplies the world's gravity (0, -9.81).
    float gravityModifier = 0;
    /// Particles per second while emitting.
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    Shape shape;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Multiplies the start size over life (0..1); no keys: constant.
    AnimationCurve sizeOverLifetime;
    /// Multiplies the start colour over life.
    Gradient colorOverLifetime;
    /// Degrees per second.
    MinMax rotationOverLifetime{0};
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    /// Runs in the simulation step at the end of each play.
    StopAction stopAction = StopAction::None;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float angularVelocity = 0;
        Color color;
    };
    enum class State { Stopped, Playing };

    void ResolveAutoPlay();
    template <class Action> void ForSelfAndChildren(bool withChildren, Action action);
    void PlaySelf();
    void ClearSelf();
    void Simulate();
    void Advance(float dt);
    void RunStopAction();
    void EmitOverCycle(float from, float to, Vector2 emitterFrom, Vector2 emitterTo);
    void Spawn(int count, Vector2 emitterFrom, Vector2 emitterTo);
    void Reserve();
    Vector2 EmitterPosition() const;
    Vector2 GravityInSimulationSpace() const;

    std::vector<Particle> particles;
    int liveCount = 0;
    State state = State::Stopped;
    bool emitting = false;
    bool autoPlayPending = false;
    /// Played since the stop action last ran: the next end of a play runs it.
    bool stopActionPending = false;
    float playTime = 0;
    float emissionCarry = 0;
    Vector2 lastEmitterPosition;
    bool hasLastEmitterPosition = false;
    Engine* callbackEngine = nullptr;
    std::uint32_t simulationCallback = 0;
};

} // namespace Platform
