#include "platform/physics/PhysicsWorld.h"

namespace Platform {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}

} // namespace Platform
