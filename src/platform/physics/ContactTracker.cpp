/*
 * Turns Box2D's begin and end callbacks into collision and trigger hooks on components. The
 * callbacks find or create a pair, adjust its touching count and put it on `dirtyNext`; no hook
 * runs there. After the step, `Deliver` takes that list, compares each count with what was
 * delivered before, and sends enters, exits and then stays. Exits travel as copied records,
 * because their pair is already removed when the hooks run. Hooks may disable or free colliders,
 * so stale work is recognised by slot generation and by the pointers that `Forget` clears.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>

namespace Platform {

namespace {

Collider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Moves the last entry into the gap, so order is not kept: erasing 4 from {4, 7, 9} leaves {9, 7}.
void EraseSlot(std::vector<int>& slots, int slot) {
    auto found = std::find(slots.begin(), slots.end(), slot);
    if (found != slots.end()) {
        *found = slots.back();
        slots.pop_back();
    }
}

Vector2 BodyVelocity(const Collider2D& collider) {
    const Rigidbody2D* body = collider.attachedRigidbody();
    return body != nullptr ? body->velocity() : Vector2{};
}

/// Runs `hook` on the enabled components of `object`, except the collider and body the contact
/// belongs to (ours, without hooks). False when `valid` says, after a hook, that the contact is
/// gone, so the caller stops.
template <class Hook, class Valid>
bool SendToObject(GameObject* object, const Collider2D* collider, const Rigidbody2D* body, Hook& hook,
                  Valid& valid) {
    if (object == nullptr) {
        return true;
    }
    const Component* skipCollider = collider;
    const Component* skipBody = body;
    // Count and state are read again on each turn, since a hook may change the components or
    // switch the object off. An inactive object still returns true: this receiver is done, but the
    // next one gets its hooks.
    for (int i = 0; i < object->componentCount(); ++i) {
        if (object->isDestroyPending() || !object->activeInHierarchy()) {
            return true;
        }
        Component& component = object->GetComponentAt(i);
        if (&component == skipCollider || &component == skipBody || !component.isActiveAndEnabled() ||
            component.isDestroyPending()) {
            continue;
        }
        hook(component);
        if (!valid()) {
            return false;
        }
    }
    return true;
}

/// The receiving objects of one side: the collider's object and, when the collider sits on a
/// child, its body's object.
struct Receivers {
    GameObject* objects[2] = {nullptr, nullptr};
    // A body on the collider's own object adds no second entry, so its components are not called
    // twice. `SendToObject` accepts the nullptr left there.
    Receivers(Collider2D& collider, Rigidbody2D* body) {
        objects[0] = &collider.gameObject();
        if (body != nullptr && &body->gameObject() != objects[0]) {
            objects[1] = &body->gameObject();
        }
    }
};

} // namespace

struct ContactTracker::Listener final : b2ContactListener {
    explicit Listener(ContactTracker& owner) : tracker(owner) {}
    void BeginContact(b2Contact* contact) override { tracker.Begin(*contact); }
    void EndContact(b2Contact* contact) override { tracker.End(*contact); }
    ContactTracker& tracker;
};

ContactTracker::ContactTracker() : listenerImpl(std::make_unique<Listener>(*this)) {
    pairs.reserve(256);
    freeSlots.reserve(256);
    dirtyNext.reserve(256);
    dirtyNow.reserve(256);
    exits.reserve(32);
}

// Defined here because `Listener` is incomplete in the header and `unique_ptr` needs the full type
// to delete it.
ContactTracker::~ContactTracker() = default;

b2ContactListener& ContactTracker::listener() {
    return *listenerImpl;
}

void ContactTracker::Begin(b2Contact& contact) {
    Collider2D* colliderA = ColliderOf(contact.GetFixtureA());
    Collider2D* colliderB = ColliderOf(contact.GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB) {
        return;
    }
    int slot = Find(*colliderA, *colliderB);
    if (slot < 0) {
        slot = Allocate(*colliderA, *colliderB);
        pairs[static_cast<std::size_t>(slot)].trigger =
            contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    }
    Pair& pair = pairs[static_cast<std::size_t>(slot)];
    ++pair.touching;
    if (pair.representative == nullptr) {
        pair.representative = &contact;
    }
    // Holds again if the pair parted and touched anew before its enter was delivered, so the
    // snapshot describes the latest beginning. A delivered pair needs no new one.
    if (!pair.delivered && pair.touching == 1) {
        // Kept from the moment of contact: velocities before the solver separates the bodies.
        const bool aIsFixtureA = pair.a == colliderA;
        Snapshot& snapshot = pair.entered;
        b2WorldManifold manifold;
        contact.GetWorldManifold(&manifold);
        snapshot.pointCount = std::min(contact.GetManifold()->pointCount, 2);
        for (int i = 0; i < snapshot.pointCount; ++i) {
            snapshot.points[i] = FromB2(manifold.points[i]);
            snapshot.separations[i] = manifold.separations[i];
        }
        // Box2D's normal points from fixture A to fixture B. That order may differ from the
        // pair's, so the normal is negated and the velocities are swapped when `a` is fixture B.
        snapshot.normal = aIsFixtureA ? FromB2(manifold.normal) : FromB2(-manifold.normal);
        const Vector2 velocityA = FromB2(contact.GetFixtureA()->GetBody()->GetLinearVelocity());
        const Vector2 velocityB = FromB2(contact.GetFixtureB()->GetBody()->GetLinearVelocity());
        snapshot.velocityA = aIsFixtureA ? velocityA : velocityB;
        snapshot.velocityB = aIsFixtureA ? velocityB : velocityA;
    }
    Mark(slot);
}

// Lowers the count and leaves the decision to `Deliver`. If a delivered pair goes from 1 to 0 and
// back to 1 before the next delivery, neither exit nor enter is sent and it goes on with stays,
// which lets a contact outlive a fixture rebuild.
void ContactTracker::End(b2Contact& contact) {
    Collider2D* colliderA = ColliderOf(contact.GetFixtureA());
    Collider2D* colliderB = ColliderOf(contact.GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr) {
        return;
    }
    // A collider that is being torn down has no pairs any more; its contacts end unseen.
    const int slot = Find(*colliderA, *colliderB);
    if (slot < 0) {
        return;
    }
    Pair& pair = pairs[static_cast<std::size_t>(slot)];
    if (pair.touching > 0) {
        --pair.touching;
    }
    // Box2D frees the contact right after this call.
    if (pair.representative == &contact) {
        pair.representative = nullptr;
    }
    Mark(slot);
}

// Searches the shorter slot list. Its pairs already contain that collider, so it is enough to look
// for the other one at either end.
int ContactTracker::Find(const Collider2D& a, const Collider2D& b) const {
    const bool aShorter = a.pairSlots.size() <= b.pairSlots.size();
    const Collider2D& from = aShorter ? a : b;
    const Collider2D& to = aShorter ? b : a;
    for (int slot : from.pairSlots) {
        const Pair& pair = pairs[static_cast<std::size_t>(slot)];
        if (pair.a == &to || pair.b == &to) {
            return slot;
        }
    }
    return -1;
}

// Reuses a freed slot before growing the list, which may move the pairs. The generation survives
// the reset so that entries for the slot's former pair stay recognisable, while `markedBatch`
// returns to 0 so the new pair can be marked.
int ContactTracker::Allocate(Collider2D& a, Collider2D& b) {
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(pairs.size());
        pairs.emplace_back();
    }
    Pair& pair = pairs[static_cast<std::size_t>(slot)];
    const std::uint32_t generation = pair.generation;
    pair = Pair{};
    pair.generation = generation;
    pair.a = &a;
    pair.b = &b;
    pair.used = true;
    a.pairSlots.push_back(slot);
    b.pairSlots.push_back(slot);
    return slot;
}

// Unlinks both colliders first, while the pointers are still set. Raising the generation voids old
// dirty entries: {3, 0} no longer matches once slot 3 is at generation 1, even if another pair
// uses it by then.
void ContactTracker::Remove(int slot) {
    Pair& pair = pairs[static_cast<std::size_t>(slot)];
    EraseSlot(pair.a->pairSlots, slot);
    EraseSlot(pair.b->pairSlots, slot);
    const std::uint32_t generation = pair.generation + 1;
    pair = Pair{};
    pair.generation = generation;
    freeSlots.push_back(slot);
}

// Lists a pair once per batch, however many of its contacts begin and end. `Deliver` raises
// `batch`, after which the pair can be listed again.
void ContactTracker::Mark(int slot) {
    Pair& pair = pairs[static_cast<std::size_t>(slot)];
    if (pair.markedBatch != batch) {
        pair.markedBatch = batch;
        dirtyNext.push_back({slot, pair.generation});
    }
}

// Reads bodies and velocities now, because the colliders may be detached when the exit hooks run.
// Must come before `Remove`, which clears `a` and `b`.
ContactTracker::ExitRecord ContactTracker::MakeExit(const Pair& pair) const {
    return {pair.a,
            pair.b,
            pair.a->attachedRigidbody(),
            pair.b->attachedRigidbody(),
            BodyVelocity(*pair.a),
            BodyVelocity(*pair.b),
            pair.trigger};
}

// Takes the velocities at the time of the call, not those in `entered`. If no touching contact is
// found, the point count stays 0 and the stay still goes out.
ContactTracker::Snapshot ContactTracker::StaySnapshot(Pair& pair) {
    Snapshot snapshot;
    snapshot.velocityA = BodyVelocity(*pair.a);
    snapshot.velocityB = BodyVelocity(*pair.b);
    if (pair.representative == nullptr && pair.a->link != nullptr) {
        // The contact kept for the pair ended while another one still touches; find that one.
        for (b2ContactEdge* edge = pair.a->link->body->GetContactList(); edge != nullptr; edge = edge->next) {
            b2Contact* contact = edge->contact;
            const Collider2D* colliderA = ColliderOf(contact->GetFixtureA());
            const Collider2D* colliderB = ColliderOf(contact->GetFixtureB());
            if (contact->IsTouching() && ((colliderA == pair.a && colliderB == pair.b) ||
                                          (colliderA == pair.b && colliderB == pair.a))) {
                pair.representative = contact;
                break;
            }
        }
    }
    if (b2Contact* contact = pair.representative) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        snapshot.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < snapshot.pointCount; ++i) {
            snapshot.points[i] = FromB2(manifold.points[i]);
            snapshot.separations[i] = manifold.separations[i];
        }
        const bool aIsFixtureA = ColliderOf(contact->GetFixtureA()) == pair.a;
        snapshot.normal = aIsFixtureA ? FromB2(manifold.normal) : FromB2(-manifold.normal);
    }
    return snapshot;
}

namespace {

// Everything is seen from the receiver: with its own x velocity 3 and the other's -1,
// `relativeVelocity.x` is -1 - 3 = -4, and the opposite side gets 4.
Collision2D MakeCollision(Collider2D& self, Collider2D& other, Vector2 selfVelocity, Vector2 otherVelocity,
                          int pointCount, const Vector2* points, const float* separations, Vector2 normal) {
    Collision2D collision;
    collision.collider = &other;
    collision.otherCollider = &self;
    collision.rigidbody = other.attachedRigidbody();
    collision.otherRigidbody = self.attachedRigidbody();
    collision.relativeVelocity = otherVelocity - selfVelocity;
    collision.contactCount = pointCount;
    for (int i = 0; i < pointCount; ++i) {
        collision.contacts[static_cast<std::size_t>(i)] = {points[i], normal, separations[i]};
    }
    return collision;
}

} // namespace

void ContactTracker::SendPair(int slot, Phase phase) {
    const std::size_t index = static_cast<std::size_t>(slot);
    const Pair& pair = pairs[index];
    // Copied out because a hook can end the pair, and `Remove` then resets the slot behind this
    // reference.
    const std::uint32_t generation = pair.generation;
    const bool trigger = pair.trigger;
    // A hook may switch either collider off, which ends the pair; the hook still reaches every
    // receiver (the exit follows after it). Only a collider being freed stops it.
    sending = {pair.a, pair.b};
    auto valid = [this] { return sending.a != nullptr && sending.b != nullptr; };
    Snapshot snapshot;
    bool haveSnapshot = false;
    if (phase == Phase::Enter) {
        snapshot = pair.entered;
        haveSnapshot = true;
    }
    for (int side = 0; side < 2 && valid(); ++side) {
        Collider2D& self = side == 0 ? *sending.a : *sending.b;
        Collider2D& other = side == 0 ? *sending.b : *sending.a;
        Rigidbody2D* selfBody = self.attachedRigidbody();
        Collision2D collision;
        bool built = false;
        auto hook = [&](Component& component) {
            if (trigger) {
                if (phase == Phase::Enter) {
                    component.OnTriggerEnter2D(other);
                } else {
                    component.OnTriggerStay2D(other);
                }
                return;
            }
            if (!built) {
                if (!haveSnapshot) {
                    // Taken before the first collision hook of the pair, so the pair still exists;
                    // checked anyway.
                    Pair& current = pairs[index];
                    if (current.used && current.generation == generation) {
                        snapshot = StaySnapshot(current);
                    }
                    haveSnapshot = true;
                }
                // The snapshot runs from a to b; the receiver's normal points from the other to it.
                const bool selfIsA = side == 0;
                // With `a` to the left of `b`, the snapshot normal is (1, 0): `a` receives (-1, 0)
                // and `b` receives (1, 0).
                collision = MakeCollision(self, other, selfIsA ? snapshot.velocityA : snapshot.velocityB,
                                          selfIsA ? snapshot.velocityB : snapshot.velocityA,
                                          snapshot.pointCount, snapshot.points, snapshot.separations,
                                          selfIsA ? -snapshot.normal : snapshot.normal);
                built = true;
            }
            if (phase == Phase::Enter) {
                component.OnCollisionEnter2D(collision);
            } else {
                component.OnCollisionStay2D(collision);
            }
        };
        Receivers receivers(self, selfBody);
        for (GameObject* object : receivers.objects) {
            if (!SendToObject(object, &self, selfBody, hook, valid)) {
                break;
            }
        }
    }
    sending = {};
}

void ContactTracker::SendExit(std::size_t index) {
    for (int side = 0; side < 2; ++side) {
        // Re-read after every hook: a hook may queue more exits (moving the list) or free a collider.
        auto valid = [this, index] { return exits[index].a != nullptr && exits[index].b != nullptr; };
        if (!valid()) {
            return;
        }
        // Its values are copied to locals before the first hook, since a hook that queues another
        // exit may reallocate `exits` and invalidate this reference. Side 1 reads the record anew
        // and so sees bodies that `Forget` has cleared meanwhile.
        const ExitRecord& record = exits[index];
        Collider2D& self = side == 0 ? *record.a : *record.b;
        Collider2D& other = side == 0 ? *record.b : *record.a;
        Rigidbody2D* selfBody = side == 0 ? record.bodyA : record.bodyB;
        const bool trigger = record.trigger;
        const Vector2 selfVelocity = side == 0 ? record.velocityA : record.velocityB;
        const Vector2 otherVelocity = side == 0 ? record.velocityB : record.velocityA;
        Collision2D collision;
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.rigidbody = side == 0 ? record.bodyB : record.bodyA;
        collision.otherRigidbody = selfBody;
        collision.relativeVelocity = otherVelocity - selfVelocity;
        auto hook = [&](Component& component) {
            if (trigger) {
                component.OnTriggerExit2D(other);
            } else {
                component.OnCollisionExit2D(collision);
            }
        };
        Receivers receivers(self, selfBody);
        for (GameObject* object : receivers.objects) {
            if (!SendToObject(object, &self, selfBody, hook, valid)) {
                return;
            }
        }
    }
}

// A hook can queue further exits. The nested call returns at once because of `draining`, and this
// loop reaches the added records itself, as it reads the size on each turn. Clearing waits until
// the end, so indices stay valid.
void ContactTracker::DrainExits() {
    if (draining || exits.empty()) {
        return;
    }
    draining = true;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        SendExit(i);
    }
    exits.clear();
    draining = false;
}

void ContactTracker::Deliver() {
    // Keeps exits queued by a hook from running inside that pair's delivery. They are drained
    // explicitly between pairs instead.
    Hold hold(*this);
    // Raised before the hooks run, so marks made by their changes count for the next delivery and
    // go to the other list.
    ++batch;
    ++delivery;
    dirtyNow.swap(dirtyNext);
    for (std::size_t i = 0; i < dirtyNow.size(); ++i) {
        const DirtyEntry entry = dirtyNow[i];
        Pair& pair = pairs[static_cast<std::size_t>(entry.slot)];
        if (!pair.used || pair.generation != entry.generation) {
            continue;
        }
        if (!pair.delivered) {
            if (pair.touching > 0) {
                // Set before the hooks run: if one switches a collider off, `Teardown` must see
                // the pair as delivered to queue its exit. `enteredDelivery` keeps the loop below
                // from adding a stay in the same delivery.
                pair.delivered = true;
                pair.enteredDelivery = delivery;
                SendPair(entry.slot, Phase::Enter);
            } else {
                // Touched and parted between two deliveries: no enter went out, so no exit is
                // owed.
                Remove(entry.slot);
            }
        } else if (pair.touching == 0) {
            exits.push_back(MakeExit(pair));
            Remove(entry.slot);
        }
        DrainExits();
    }
    dirtyNow.clear();
    // Pairs are only made inside the Box2D step, so the list keeps its size while hooks run.
    for (std::size_t slot = 0; slot < pairs.size(); ++slot) {
        const Pair& pair = pairs[slot];
        if (pair.used && pair.delivered && pair.touching > 0 && pair.enteredDelivery != delivery) {
            SendPair(static_cast<int>(slot), Phase::Stay);
            DrainExits();
        }
    }
}

// Each `Remove` also shortens this collider's slot list, so the loop ends. Exits are just queued
// here. Ends that Box2D reports afterwards find no pair and are ignored.
void ContactTracker::Teardown(Collider2D& collider) {
    while (!collider.pairSlots.empty()) {
        const int slot = collider.pairSlots.back();
        const Pair& pair = pairs[static_cast<std::size_t>(slot)];
        if (pair.delivered) {
            exits.push_back(MakeExit(pair));
        }
        Remove(slot);
    }
}

// Queues no exits, unlike `Teardown`, since hooks can no longer be given this collider. Clearing
// `sending` stops a running `SendPair`, and a nullptr in a record stops `SendExit`. The records
// stay in place because `DrainExits` may be walking the list by index.
void ContactTracker::Forget(Collider2D& collider) {
    while (!collider.pairSlots.empty()) {
        Remove(collider.pairSlots.back());
    }
    if (sending.a == &collider || sending.b == &collider) {
        sending = {};
    }
    for (ExitRecord& record : exits) {
        if (record.a == &collider) {
            record.a = nullptr;
        }
        if (record.b == &collider) {
            record.b = nullptr;
        }
    }
}

// Pairs store no body pointers, so the queued exits are what needs clearing. An exit not yet
// started still goes out, without the body's object as second receiver.
void ContactTracker::Forget(Rigidbody2D& body) {
    for (ExitRecord& record : exits) {
        if (record.bodyA == &body) {
            record.bodyA = nullptr;
        }
        if (record.bodyB == &body) {
            record.bodyB = nullptr;
        }
    }
}

} // namespace Platform
