#pragma once

#include <memory>

namespace Platform {

class Engine;

/// The 2-D physics world of one engine (Box2D underneath). Owned by the engine.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    /// One fixed step of `dt` seconds: moved transforms push their bodies, the world steps, bodies
    /// write back to their transforms, then the trigger and collision hooks run.
    void Step(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Platform
