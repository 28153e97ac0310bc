/*
 * Simulates and draws particles kept packed at the front of one array, where liveCount marks the
 * end of the living ones. Enabling registers a frame callback and leaves auto-play pending. Each
 * frame the callback settles that, ages and moves the particles, emits new ones along the
 * emitter's path and, once nothing is alive, runs the stop action. Play, Stop, Clear and Emit
 * settle the pending auto-play first, so it cannot undo them later in the frame. Drawing only
 * reads the array.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr float kGravity = -9.81f;
// A very short looping cycle would otherwise make one long frame spin through thousands of cycles.
constexpr float kShortestDuration = 0.01f;
// At the shortest cycle, 64 cycles cover 0.64 s; frame time beyond the cap emits nothing.
constexpr int kMostCyclesPerFrame = 64;

float Sample(const ParticleSystem::MinMax& range) {
    return Random::Range(range.min, range.max);
}

// Turns counter-clockwise for positive degrees: (1, 0) by 90 becomes (0, 1).
Vector2 Rotated(Vector2 v, float degrees) {
    const float radians = degrees * Mathf::Deg2Rad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y};
}

Vector2 RandomDirection() {
    return Rotated({1, 0}, Random::Range(0.0f, 360.0f));
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool HasSystemAbove(const Transform& frame) {
    // Starts at the parent, so a system on the object itself does not count.
    for (const Transform* above = frame.parent(); above != nullptr; above = above->parent()) {
        if (above->gameObject().GetComponent<ParticleSystem>() != nullptr) {
            return true;
        }
    }
    return false;
}

// Walks the tree itself rather than collecting the systems: the check runs each frame while a
// root waits for its children, and the simulation step allocates nothing.
bool AnySystemAliveBelow(const Transform& frame) {
    for (int i = 0; i < frame.childCount(); ++i) {
        const GameObject& child = frame.GetChild(i)->gameObject();
        // An inactive child hides its whole subtree, so nothing below it is visited.
        if (!child.activeInHierarchy()) {
            continue;
        }
        for (int c = 0; c < child.componentCount(); ++c) {
            const auto* system = dynamic_cast<const ParticleSystem*>(&child.GetComponentAt(c));
            if (system != nullptr && system->isActiveAndEnabled() && system->IsAlive()) {
                return true;
            }
        }
        if (AnySystemAliveBelow(child.transform())) {
            return true;
        }
    }
    return false;
}

} // namespace

// Expects keys in ascending time and holds the end colours outside their range. With keys at 0 and
// 0.5, t = 0.25 gives an even mix of the two.
Color ParticleSystem::Gradient::Evaluate(float t) const {
    if (keys.empty()) {
        return Color{};
    }
    if (t <= keys.front().time) {
        return keys.front().color;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The strict comparison means the pair found satisfies from.time <= t < to.time, so the
        // span being interpolated is not zero, even when two keys share a time.
        if (t < keys[i].time) {
            const Key& from = keys[i - 1];
            const Key& to = keys[i];
            return Color::Lerp(from.color, to.color, Mathf::InverseLerp(from.time, to.time, t));
        }
    }
    return keys.back().color;
}

ParticleSystem::~ParticleSystem() {
    // The callback captures this, so it must not outlive the object. OnDisable zeroes the id,
    // which prevents a second removal here.
    if (simulationCallback != 0 && callbackEngine != nullptr) {
        callbackEngine->RemoveFrameCallback(simulationCallback);
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    callbackEngine = &gameObject().scene().engine();
    simulationCallback = callbackEngine->AddFrameCallback(
        FramePhase::AfterLateUpdate, [this] { Simulate(); }, kSimulationOrder);
    // Forgets where the emitter was, so a system moved while disabled does not spread its first
    // particles across the gap.
    hasLastEmitterPosition = false;
    // Playing is put off until the first simulation or control call, so playOnAwake and the
    // emission settings can still be changed after enabling.
    autoPlayPending = true;
}

void ParticleSystem::OnDisable() {
    if (simulationCallback != 0) {
        callbackEngine->RemoveFrameCallback(simulationCallback);
        simulationCallback = 0;
    }
    // State and living particles are left as they are; a later enable with playOnAwake clears
    // them, and without it the system carries on from there.
    autoPlayPending = false;
    Renderer::OnDisable();
}

void ParticleSystem::ResolveAutoPlay() {
    if (!autoPlayPending) {
        return;
    }
    autoPlayPending = false;
    if (playOnAwake) {
        ClearSelf();
        // PlaySelf ignores a system that is already playing, so the state left from before a
        // disable has to be reset for playback to start over.
        state = State::Stopped;
        PlaySelf();
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        // If auto-play starts the system here, the PlaySelf that follows does nothing.
        system.ResolveAutoPlay();
        system.PlaySelf();
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& system) {
        // Without this, an auto-play still pending would start the system again in the next
        // simulation step. Living particles play out unless the behaviour asks for a clear, and
        // the stop action stays armed until they are gone.
        system.ResolveAutoPlay();
        system.emitting = false;
        system.state = State::Stopped;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            system.ClearSelf();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        system.ResolveAutoPlay();
        system.ClearSelf();
    });
}

void ParticleSystem::Emit(int count) {
    ResolveAutoPlay();
    // The same point serves as both ends of the path, so the particles are not spread along the
    // emitter's movement. The system need not be playing, and its state does not change.
    const Vector2 at = EmitterPosition();
    Spawn(count, at, at);
}

bool ParticleSystem::isEmitting() const {
    // A pending auto-play already counts, so a caller asking right after enabling gets the answer
    // that the first step will make true.
    return emitting || (autoPlayPending && playOnAwake);
}

bool ParticleSystem::isPlaying() const {
    return state == State::Playing || (autoPlayPending && playOnAwake);
}

void ParticleSystem::Draw(DrawContext& context) {
    if (sprite == nullptr || liveCount == 0) {
        return;
    }
    const Transform& frame = transform();
    const bool local = simulationSpace == SimulationSpace::Local;
    // Local particles take the object's rotation at draw time and so turn with it; world particles
    // keep their own.
    const float frameRotation = local ? frame.rotation() : 0.0f;
    const float z = frame.position().z;
    const Vector2 spriteSize = sprite->worldSize();
    // Particle size sets the width, and the height follows the sprite's proportions. A 2 by 1
    // sprite at size 0.5 and 100 pixels per unit is drawn 50 by 25.
    const float aspect = spriteSize.x > 0 ? spriteSize.y / spriteSize.x : 1.0f;
    const bool sizeCurve = sizeOverLifetime.length() > 0;

    SpriteDraw draw;
    draw.texture = context.TextureFor(*sprite);
    draw.flash = 0;
    for (int i = 0; i < liveCount; ++i) {
        const Particle& particle = particles[static_cast<std::size_t>(i)];
        const float life = particle.lifetime > 0 ? particle.age / particle.lifetime : 1.0f;
        // Local positions are transformed on every draw, so living particles follow the object;
        // world positions only borrow its z.
        const Vector3 world =
            local ? frame.TransformPoint(ToVector3(particle.position)) : ToVector3(particle.position, z);
        const float size = particle.size * (sizeCurve ? sizeOverLifetime.Evaluate(life) : 1.0f);
        const float width = std::max(size, 0.0f) * context.pixelsPerUnit;
        const float height = width * aspect;
        const Vector2 centre = context.ToScreen(world);
        draw.destination = {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
        draw.rotation = particle.rotation + frameRotation;
        draw.color = Multiply(particle.color, colorOverLifetime.Evaluate(life));
        context.backend.DrawSprite(draw);
    }
}

namespace {

/// Every particle system of the tree under `t` (switched off ones included), depth first, without
/// collecting them: movement plays and stops its effects every physics step.
template <class Action> void ForEachSystemIn(Transform& t, Action& action) {
    GameObject& object = t.gameObject();
    for (int i = 0; i < object.componentCount(); ++i) {
        if (auto* system = dynamic_cast<ParticleSystem*>(&object.GetComponentAt(i));
            system != nullptr && !system->isDestroyPending()) {
            action(*system);
        }
    }
    for (int i = 0; i < t.childCount(); ++i) {
        ForEachSystemIn(*t.GetChild(i), action);
    }
}

} // namespace

template <class Action> void ParticleSystem::ForSelfAndChildren(bool withChildren, Action action) {
    // The tree walk skips systems awaiting destruction, so such a system is handled directly here
    // before its children. Otherwise the walk reaches this one itself, and acting here too would
    // run the action twice.
    if (!withChildren || isDestroyPending()) {
        action(*this);
        if (!withChildren) {
            return;
        }
    }
    ForEachSystemIn(transform(), action);
}

void ParticleSystem::PlaySelf() {
    // A repeated Play does not restart the cycle. This includes a non-looping system that has
    // finished emitting but still has living particles, since its state stays Playing until they
    // die.
    if (state == State::Playing) {
        return;
    }
    Reserve();
    state = State::Playing;
    emitting = true;
    // Arms the stop action once per play; particles already alive are kept.
    stopActionPending = true;
    playTime = 0;
    emissionCarry = 0;
}

void ParticleSystem::ClearSelf() {
    // The old entries stay in the array and are overwritten by later spawns.
    liveCount = 0;
}

void ParticleSystem::Simulate() {
    // Must come before the IsAlive test below, so that a system about to start is judged by its
    // new state.
    ResolveAutoPlay();
    const float dt =
        std::min(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(), Time::kMaximumDeltaTime);
    Advance(dt);
    if (stopActionPending && !IsAlive()) {
        RunStopAction();
    }
}

void ParticleSystem::Advance(float dt) {
    // Age and move first, so a particle born this frame is seen where it was born.
    const Vector2 gravity = liveCount > 0 && gravityModifier != 0 ? GravityInSimulationSpace() : Vector2{};
    // The index moves on only past survivors. If the first of three dies, the third is copied into
    // its slot, the count drops to two and slot 0 is examined again, so the moved particle still
    // gets its step.
    for (int i = 0; i < liveCount;) {
        Particle& particle = particles[static_cast<std::size_t>(i)];
        particle.age += dt;
        if (particle.age >= particle.lifetime) {
            // Order does not matter for additive sparks; swapping keeps the buffer packed.
            particle = particles[static_cast<std::size_t>(liveCount - 1)];
            --liveCount;
            continue;
        }
        particle.velocity += gravity * dt;
        particle.position += particle.velocity * dt;
        particle.rotation += particle.angularVelocity * dt;
        ++i;
    }

    const Vector2 emitterNow = EmitterPosition();
    // In the first step after enabling there is no earlier position, so the path shrinks to a
    // point.
    const Vector2 emitterBefore = hasLastEmitterPosition ? lastEmitterPosition : emitterNow;
    lastEmitterPosition = emitterNow;
    hasLastEmitterPosition = true;

    // A paused frame emits nothing, and the divisions by dt below depend on this test.
    if (emitting && dt > 0) {
        const float cycle = std::max(duration, kShortestDuration);
        float done = 0;
        // Splits the frame at cycle ends so bursts fire in every cycle crossed. With a looping
        // cycle of 1 s, playTime 0.9 and dt 0.25, the first pass covers 0.9 to 1.0 on the first
        // 40% of the emitter's path, and the second covers 0 to 0.15 on the rest.
        for (int cycles = 0; done < dt && emitting && cycles < kMostCyclesPerFrame; ++cycles) {
            const float left = dt - done;
            const bool reachesEnd = left >= cycle - playTime;
            const float step = reachesEnd ? cycle - playTime : left;
            const Vector2 from = Vector2::Lerp(emitterBefore, emitterNow, done / dt);
            const Vector2 to = Vector2::Lerp(emitterBefore, emitterNow, (done + step) / dt);
            EmitOverCycle(playTime, playTime + step, from, to);
            done += step;
            playTime += step;
            if (reachesEnd) {
                if (looping) {
                    playTime = 0;
                } else {
                    playTime = cycle;
                    emitting = false;
                }
            }
        }
    }
    // Tested after emission, so particles born in the final step keep the system playing until
    // they die.
    if (state == State::Playing && !emitting && liveCount == 0) {
        state = State::Stopped;
    }
}

void ParticleSystem::RunStopAction() {
    // Only the topmost system switches its object off; one with a system above it just drops its
    // pending action.
    if (stopAction == StopAction::Disable && !HasSystemAbove(transform())) {
        // The action stays pending on this return, which is what makes the next frame ask again.
        if (AnySystemAliveBelow(transform())) {
            return; // a child is still showing; asked again next frame
        }
        stopActionPending = false;
        // Safe inside this system's own frame callback: removing it there only marks it.
        gameObject().SetActive(false);
        return;
    }
    stopActionPending = false;
}

void ParticleSystem::EmitOverCycle(float from, float to, Vector2 emitterFrom, Vector2 emitterTo) {
    int count = 0;
    if (rateOverTime > 0) {
        // Fractions of a particle carry over between steps. At 10 per second and 0.016 s steps
        // each adds 0.16, so the seventh reaches 1.12, emits one particle and keeps 0.12.
        emissionCarry += rateOverTime * (to - from);
        const float whole = std::floor(emissionCarry);
        emissionCarry -= whole;
        count += static_cast<int>(whole);
    }
    for (const Burst& burst : bursts) {
        // The interval includes its start but not its end, so a burst on the border between two
        // steps fires once, and one at time 0 fires as each cycle begins.
        if (burst.time >= from && burst.time < to) {
            count += burst.count;
        }
    }
    Spawn(count, emitterFrom, emitterTo);
}

void ParticleSystem::Spawn(int count, Vector2 emitterFrom, Vector2 emitterTo) {
    if (count <= 0) {
        return;
    }
    // Picks up a changed maxParticles before the free room is counted.
    Reserve();
    const Transform& frame = transform();
    const bool world = simulationSpace == SimulationSpace::World;
    const Vector2 origin = ToVector2(frame.position());
    const int room = static_cast<int>(particles.size()) - liveCount;
    // Requests beyond the free room are dropped, not queued: with 90 of 100 alive, asking for 25
    // makes 10.
    const int made = std::min(count, room);
    for (int k = 0; k < made; ++k) {
        Vector2 position;
        Vector2 direction;
        switch (shape.type) {
        case ShapeType::Point:
            direction = RandomDirection();
            break;
        case ShapeType::Circle:
            position = Random::InsideUnitCircle() * shape.radius;
            direction = position.Normalized();
            // A point at the exact centre has no outward direction, so it gets a random one.
            if (direction == Vector2{}) {
                direction = RandomDirection();
            }
            break;
        case ShapeType::Cone:
            // The angle opens to each side, so 25 gives a cone 50 degrees wide. Cone particles
            // start at the emitter itself.
            direction = Rotated(shape.direction.Normalized(), Random::Range(-shape.angle, shape.angle));
            break;
        case ShapeType::Edge:
            // The edge lies along the local x axis, centred on the emitter.
            position = {Random::Range(-0.5f, 0.5f) * shape.size.x, 0};
            direction = shape.direction.Normalized();
            break;
        case ShapeType::Box:
            position = {Random::Range(-0.5f, 0.5f) * shape.size.x, Random::Range(-0.5f, 0.5f) * shape.size.y};
            direction = shape.direction.Normalized();
            break;
        }

        Particle& particle = particles[static_cast<std::size_t>(liveCount++)];
        const float speed = Sample(startSpeed);
        if (world) {
            // Spread the frame's particles along the emitter's path, so a fast exhaust stays unbroken.
            const Vector2 emitter = Vector2::Lerp(emitterFrom, emitterTo, static_cast<float>(k + 1) / made);
            // Subtracting the origin leaves just the turned and scaled shape offset, which is then
            // added to the path point. Four particles sit at 0.25, 0.5, 0.75 and 1 of the path, so
            // the last is at the emitter's newest position.
            particle.position = emitter + ToVector2(frame.TransformPoint(ToVector3(position))) - origin;
            particle.velocity = ToVector2(frame.TransformDirection(ToVector3(direction))) * speed;
        } else {
            // Kept in the object's own space; Draw applies the transform.
            particle.position = position;
            particle.velocity = direction * speed;
        }
        particle.age = 0;
        particle.lifetime = Sample(startLifetime);
        particle.size = Sample(startSize);
        particle.rotation = Sample(startRotation);
        particle.angularVelocity = Sample(rotationOverLifetime);
        // One random value mixes all channels together, so each colour lies on the line between
        // the two ends.
        particle.color = Color::Lerp(startColor.min, startColor.max, Random::Value());
    }
}

void ParticleSystem::Reserve() {
    const auto wanted = static_cast<std::size_t>(std::max(maxParticles, 0));
    // Resizes only when the limit has changed, so steady emission does not allocate. Lowering the
    // limit drops the living particles at the end of the array.
    if (particles.size() != wanted) {
        particles.resize(wanted);
        liveCount = std::min(liveCount, static_cast<int>(wanted));
    }
}

Vector2 ParticleSystem::EmitterPosition() const {
    return ToVector2(transform().position());
}

Vector2 ParticleSystem::GravityInSimulationSpace() const {
    const Vector2 gravity{0, kGravity * gravityModifier};
    if (simulationSpace == SimulationSpace::World) {
        return gravity;
    }
    // Local particles still fall towards the world's floor, whichever way the emitter is turned.
    const Transform& frame = transform();
    const Vector3 origin = frame.position();
    // The difference of two transformed points cancels the translation and leaves rotation and
    // scale. For an unscaled emitter turned by 90 degrees, (0, -9.81) becomes (-9.81, 0) in local
    // space, which points down again once drawn.
    return ToVector2(frame.InverseTransformPoint(origin + ToVector3(gravity)) -
                     frame.InverseTransformPoint(origin));
}

} // namespace Platform
