#pragma once

#include "platform/routine/Routine.h"

#include <cstdint>

namespace Platform {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Engine;
class RoutineScheduler;

/// Base of everything attached to a game object. The engine calls the hooks in this order:
///
///   Awake        once, the first time its object is active in the hierarchy (enabled or not)
///   OnEnable     each time it becomes enabled while its object is active in the hierarchy
///   Start        once, before its first FixedUpdate or Update
///   FixedUpdate  each fixed step; then the physics step; then trigger and collision hooks
///   Update       each frame
///   LateUpdate   each frame, after every Update and the routines of the frame
///   OnDisable    each time it stops being enabled or its object stops being active
///   OnDestroy    once, when it or its object is destroyed, if Awake ran
///
/// Activating a tree calls Awake and OnEnable object by object, parent before children, and per
/// object component by component in the order they were added; deactivating calls OnDisable in
/// the same order. A component that is disabled, or whose object is inactive, gets no per-frame
/// hook and no event. The object owns its components; never delete one, use `Destroy`.
/// Kinds of component that the engine's per-frame walks look up (drawing and hit-testing the
/// interface), as bits, so the walks need no dynamic_cast: a failed one compares type names. A
/// class that declares `using ComponentKindOwner = ItsOwnName;` and `kComponentKind`, and
/// returns that bit from `kinds()`, is found by `GameObject::GetComponent` through the bit.
enum ComponentKind : std::uint32_t {
    kKindNone = 0,
    kKindRectTransform = 1u << 0,
    kKindGraphic = 1u << 1,
    kKindCanvasGroup = 1u << 2,
    kKindRectMask = 1u << 3,
    kKindCanvas = 1u << 4,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    /// The `ComponentKind` bits of this component's class (and of its bases).
    virtual std::uint32_t kinds() const { return kKindNone; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Physics hooks, delivered after the physics step to the components of both objects.
    /// `other` is the collider of the other object; it stays valid for the duration of the call.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    /// Window focus gained or lost; the app sent to the background or back (mobile pause).
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// The app is about to end (window closed, interrupt or terminate signal, `Engine::Quit`):
    /// once per session, before the scenes are destroyed. Last chance to write what must last.
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy: the component receives hooks.
    bool isActiveAndEnabled() const { return live; }
    /// Passed to `Destroy` and going at the end of this frame; it gets no more events.
    bool isDestroyPending() const { return destroyPending; }

    /// Starts a routine owned by this component and runs it to its first wait. Does nothing (and
    /// returns an empty handle) when the object is not active in the hierarchy. The routine ends
    /// when the object stops being active in the hierarchy, on `StopRoutine`/`StopAllRoutines`,
    /// or when this component is destroyed; disabling the component does not stop it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class Scene;

    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool live = false;
    bool startPending = false;
    bool destroyPending = false;
    int liveIndex = -1;
    int routineCount = 0;
    /// The engine's walk that last ran each per-frame hook, so a component switched off and on
    /// again during a walk (and so listed again at its end) is not called twice by it.
    std::uint64_t fixedWalk = 0;
    std::uint64_t updateWalk = 0;
    std::uint64_t lateWalk = 0;
};

} // namespace Platform
