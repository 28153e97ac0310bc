/*
 * Lets a physics test build a small scene in a few calls and read back afterwards which hooks
 * fired and on which frame. A test creates a PhysicsHookLog, then a PhysicsTestWorld, and adds
 * HookRecorder components that write into the log while frames run. A recorder keeps just a
 * reference, so the log has to be declared before the world and destroyed after it.
 */
#pragma once

#include "support/TestWorld.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PhysicsTest {

/// The physics hooks one recorder received, with the other object's name and the frame. Owned
/// by the test, so it outlives recorders on destroyed objects.
struct PhysicsHookLog {
    struct Entry {
        // Holds the hook without its "On" prefix and "2D" suffix, as in "TriggerEnter". Count and
        // Frames compare the whole string, so a misspelt name gives zero or an empty list.
        std::string hook;
        // A copy of the name, so it can be read after the other object is gone.
        std::string other;
        std::int64_t frame;
    };

    int Count(std::string_view hook) const {
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.hook == hook; }));
    }
    /// Frames in which `hook` arrived, in order.
    std::vector<std::int64_t> Frames(std::string_view hook) const {
        std::vector<std::int64_t> frames;
        for (const Entry& e : entries) {
            if (e.hook == hook) {
                frames.push_back(e.frame);
            }
        }
        return frames;
    }

    std::vector<Entry> entries;
    // Filled by collision enters alone. The entries are copies, but the collider and body pointers
    // in them lead to scene objects and are good only while those exist.
    std::vector<Platform::Collision2D> entered;
};

class HookRecorder final : public Platform::Component {
public:
    explicit HookRecorder(PhysicsHookLog& target) : log(target) {}

    void OnTriggerEnter2D(Platform::Collider2D& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay2D(Platform::Collider2D& other) override { Add("TriggerStay", other); }
    void OnTriggerExit2D(Platform::Collider2D& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override {
        Add("CollisionEnter", *collision.collider);
        log.entered.push_back(collision);
    }
    void OnCollisionStay2D(const Platform::Collision2D& collision) override {
        Add("CollisionStay", *collision.collider);
    }
    void OnCollisionExit2D(const Platform::Collision2D& collision) override {
        Add("CollisionExit", *collision.collider);
    }

private:
    void Add(const char* hook, const Platform::Collider2D& other) {
        log.entries.push_back({hook, other.gameObject().name(), Platform::Time::frameCount()});
    }

    PhysicsHookLog& log;
};

/// A test world stepping physics exactly once per 1/60 s frame.
struct PhysicsTestWorld : TestSupport::TestWorld {
    // Makes the fixed step as long as the frame, so Frames(n) runs n steps and tests can work out
    // positions from frame counts.
    PhysicsTestWorld() { Platform::Time::SetFixedDeltaTime(static_cast<float>(kFrame)); }

    Platform::GameObject& At(std::string name, Platform::Vector2 position,
                             Platform::GameObject* parent = nullptr) {
        Platform::GameObject& object = Create(std::move(name), parent);
        // Uses SetPosition, not SetLocalPosition, once the parent is attached, so a child given
        // its parent's position sits on top of it.
        object.transform().SetPosition({position.x, position.y, 0});
        return object;
    }
    /// A dynamic body without gravity, moving at `velocity`.
    Platform::Rigidbody2D& Floating(Platform::GameObject& object, Platform::Vector2 velocity = {}) {
        auto& body = object.AddComponent<Platform::Rigidbody2D>();
        body.SetGravityScale(0);
        body.SetVelocity(velocity);
        return body;
    }
    Platform::BoxCollider2D& Box(Platform::GameObject& object, Platform::Vector2 size, bool trigger = false) {
        auto& box = object.AddComponent<Platform::BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
    Platform::CircleCollider2D& Circle(Platform::GameObject& object, float radius) {
        auto& circle = object.AddComponent<Platform::CircleCollider2D>();
        circle.SetRadius(radius);
        return circle;
    }
};

} // namespace PhysicsTest
