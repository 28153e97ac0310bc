#pragma once

#include "platform/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class b2Contact;
class b2ContactListener;

namespace Platform {

class Collider2D;
class Rigidbody2D;

/// The pairs of colliders in contact and the hooks they are owed (see PhysicsWorld for the
/// rules). Box2D reports touching fixture pairs; a collider may have several fixtures, so a pair
/// counts its touching contacts and begins with the first and ends with the last. The Box2D
/// callbacks only update that bookkeeping; hooks run in `Deliver` and, for exits of colliders
/// going off, when the last `Hold` ends. Slots and lists are reused: steady state allocates
/// nothing.
class ContactTracker {
public:
    ContactTracker();
    ContactTracker(const ContactTracker&) = delete;
    ContactTracker& operator=(const ContactTracker&) = delete;
    ~ContactTracker();

    /// To install on the Box2D world.
    b2ContactListener& listener();

    /// After a step: enter or exit for each pair that began or stopped touching since the last
    /// delivery, then stay for every other pair still touching.
    void Deliver();
    /// The collider is going off: its pairs end now and those that had their enter are owed an
    /// exit. Call while its fixtures and body still exist.
    void Teardown(Collider2D& collider);
    /// Drops every reference to a component that is being freed.
    void Forget(Collider2D& collider);
    void Forget(Rigidbody2D& body);

    /// While one exists, owed exits wait; they run when the last one ends. The world holds one
    /// around every change it makes, so hooks never run in the middle of it.
    class Hold {
    public:
        explicit Hold(ContactTracker& tracker) : owner(tracker) { ++owner.holds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() {
            if (--owner.holds == 0) {
                owner.DrainExits();
            }
        }

    private:
        ContactTracker& owner;
    };

private:
    struct Listener;
    /// Where and how fast, oriented from the pair's `a` to its `b`.
    struct Snapshot {
        int pointCount = 0;
        Vector2 points[2];
        float separations[2] = {0, 0};
        /// From a towards b.
        Vector2 normal;
        Vector2 velocityA;
        Vector2 velocityB;
    };
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        /// One touching Box2D contact of the pair, for the stay data; nullptr when not known.
        b2Contact* representative = nullptr;
        Snapshot entered;
        std::uint32_t generation = 0;
        std::uint32_t markedBatch = 0;
        std::uint32_t enteredDelivery = 0;
        int touching = 0;
        bool used = false;
        /// The pair had its enter hooks (and so is owed an exit).
        bool delivered = false;
        bool trigger = false;
    };
    struct DirtyEntry {
        int slot;
        std::uint32_t generation;
    };
    struct ExitRecord {
        Collider2D* a;
        Collider2D* b;
        Rigidbody2D* bodyA;
        Rigidbody2D* bodyB;
        Vector2 velocityA;
        Vector2 velocityB;
        bool trigger;
    };
    enum class Phase : std::uint8_t { Enter, Stay };

    void Begin(b2Contact& contact);
    void End(b2Contact& contact);
    int Find(const Collider2D& a, const Collider2D& b) const;
    int Allocate(Collider2D& a, Collider2D& b);
    void Remove(int slot);
    void Mark(int slot);
    ExitRecord MakeExit(const Pair& pair) const;
    Snapshot StaySnapshot(Pair& pair);
    void SendPair(int slot, Phase phase);
    void SendExit(std::size_t index);
    void DrainExits();

    std::unique_ptr<Listener> listenerImpl;
    std::vector<Pair> pairs;
    std::vector<int> freeSlots;
    std::vector<DirtyEntry> dirtyNext;
    std::vector<DirtyEntry> dirtyNow;
    std::vector<ExitRecord> exits;
    /// The two colliders of the pair whose hooks are running; cleared when either is freed.
    struct Sending {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
    };
    Sending sending;
    std::uint32_t batch = 1;
    std::uint32_t delivery = 1;
    int holds = 0;
    bool draining = false;
};

} // namespace Platform
