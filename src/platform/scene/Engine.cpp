/*
 * Drives one engine: RunFrame takes the live components through their hooks, with fixed steps,
 * routines and frame callbacks in between, and ends with the destroys, unloads and loads asked for
 * meanwhile. Hooks may change almost anything while a list is being walked, so `live`,
 * `pendingStart` and the destroy lists get null entries instead of erased ones, and the walks skip
 * them. Replaced scenes are likewise kept until no hook can be on the stack, which `dispatchDepth`
 * tracks. Loading builds a scene apart from `scenes`, and ActivateScene then puts it in place.
 */
#include "platform/scene/Engine.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cassert>

namespace Platform {

namespace {
Engine* currentEngine = nullptr;
} // namespace

// One asynchronous load between LoadSceneAsync and its activation. It owns the half-built scene,
// which GetSceneByBuildIndex cannot find until ActivateScene moves it into `scenes`.
struct Engine::PendingLoad {
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
    std::unique_ptr<Scene> scene;
    std::vector<SceneLoadStep> steps;
    std::size_t nextStep = 0;
    float totalWeight = 0;
    float doneWeight = 0;
};

// Marks a stretch in which component code may be on the stack. Scopes nest, and only the end of
// the outermost one, when the count returns to 0, frees the retired scenes. RetireScene reads the
// same count to choose between freeing at once and keeping.
class Engine::DispatchScope {
public:
    explicit DispatchScope(Engine& e) : engine(e) { ++engine.dispatchDepth; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    ~DispatchScope() {
        if (--engine.dispatchDepth == 0) {
            engine.FreeRetiredScenes();
        }
    }

private:
    Engine& engine;
};

Engine::Engine() {
    assert(currentEngine == nullptr && "one engine at a time");
    currentEngine = this;
    Time::Reset();
    scheduler = std::make_unique<RoutineScheduler>();
    physicsWorld = std::make_unique<PhysicsWorld>(*this);
    live.reserve(1024);
    pendingStart.reserve(256);
    objectsToDestroy.reserve(64);
    componentsToDestroy.reserve(64);
}

Engine::~Engine() {
    // Scenes go first: their components stop their routines and remove their bodies while the
    // scheduler and the physics world still exist.
    loads.clear();
    FreeRetiredScenes();
    while (!scenes.empty()) {
        scenes.pop_back();
    }
    while (!services.empty()) {
        services.pop_back();
    }
    physicsWorld.reset();
    scheduler.reset();
    // Cleared last, so the hooks that run while the scenes are freed above can still reach the
    // engine through Current.
    if (currentEngine == this) {
        currentEngine = nullptr;
    }
}

Engine& Engine::Current() {
    assert(currentEngine != nullptr);
    return *currentEngine;
}

Engine* Engine::TryCurrent() {
    return currentEngine;
}

void Engine::RunFrame(double unscaledDelta, double realtimeSinceStartup) {
    const DispatchScope dispatch(*this);
    // A negative `realtimeSinceStartup` makes the engine keep its own clock: at 10.0 with a delta
    // of 0.02 it goes to 10.02, and a negative delta adds nothing. The clock moves on during an
    // application pause too, when the frame's delta is 0.
    realtime = realtimeSinceStartup >= 0 ? realtimeSinceStartup : realtime + std::max(0.0, unscaledDelta);
    Time::BeginFrame(applicationPaused ? 0.0 : unscaledDelta, realtime);

    RunFrameCallbacks(FramePhase::Input);

    while (Time::BeginFixedStep()) {
        // Done at the head of each step, so a component switched on during one step gets its Start
        // before the FixedUpdate of the next.
        RunPendingStarts();
        ForEachLive(&Component::fixedWalk, [](Component& c) { c.FixedUpdate(); });
        // The step's own length, fixed as it began: a new fixedDeltaTime set in FixedUpdate
        // applies from the next step, so the bodies move exactly as far as the clock advanced.
        physicsWorld->Step(Time::deltaTime());
        scheduler->ResumeFixedStep();
        Time::EndFixedStep();
    }

    // Needed again after the steps: this frame may have had none, and the last one may have
    // switched components on.
    RunPendingStarts();
    ForEachLive(&Component::updateWalk, [](Component& c) { c.Update(); });

    scheduler->ResumeAfterUpdate();

    ForEachLive(&Component::lateWalk, [](Component& c) { c.LateUpdate(); });
    RunFrameCallbacks(FramePhase::AfterLateUpdate);
    RunFrameCallbacks(FramePhase::Draw);

    scheduler->ResumeEndOfFrame();
    // Destroys come before loads, so what was destroyed this frame is gone before a loaded scene
    // is activated. CompactLive comes last because both can leave holes in `live`.
    ProcessDestroys();
    ProcessLoads();
    CompactLive();
}

std::uint32_t Engine::AddFrameCallback(FramePhase phase, std::function<void()> callback, int order) {
    if (!callback) {
        return 0;
    }
    FrameCallback added{nextCallbackId++, phase, order, std::move(callback), false};
    const std::uint32_t id = added.id;
    if (callbacksRunning) {
        // Inserting would shift the list under the running loop; it joins after this phase.
        addedCallbacks.push_back(std::move(added));
    } else {
        InsertFrameCallback(std::move(added));
    }
    return id;
}

// Keeps the list sorted by phase, then by order, with equal ones in the order they were added:
// with orders 0, 5, 5 and 10 in a phase, a new 5 goes just before the 10. It moves entries, so it
// must not be called while RunFrameCallbacks is looping.
void Engine::InsertFrameCallback(FrameCallback added) {
    std::erase_if(frameCallbacks, [](const FrameCallback& c) { return c.removed; });
    auto at = std::find_if(frameCallbacks.begin(), frameCallbacks.end(), [&](const FrameCallback& c) {
        return c.phase == added.phase ? c.order > added.order : c.phase > added.phase;
    });
    frameCallbacks.insert(at, std::move(added));
}

void Engine::RemoveFrameCallback(std::uint32_t id) {
    // Only marks it: the callback may be the one running now, and the list must not move under
    // the running loop. Marked ones are dropped when the next one is inserted.
    for (FrameCallback& c : frameCallbacks) {
        if (c.id == id) {
            c.removed = true;
        }
    }
    // One added during the phase now running is not in the main list yet. No loop walks the
    // waiting list at that point, so it can be erased directly.
    std::erase_if(addedCallbacks, [id](const FrameCallback& c) { return c.id == id; });
}

void Engine::RunFrameCallbacks(FramePhase phase) {
    callbacksRunning = true;
    for (std::size_t i = 0; i < frameCallbacks.size(); ++i) {
        // `removed` is tested right before the call, so a callback taken out by an earlier one of
        // the same phase no longer runs.
        if (frameCallbacks[i].phase == phase && !frameCallbacks[i].removed) {
            frameCallbacks[i].callback();
        }
    }
    callbacksRunning = false;
    for (FrameCallback& added : addedCallbacks) {
        InsertFrameCallback(std::move(added));
    }
    addedCallbacks.clear();
}

template <class Hook> void Engine::ForEachLive(std::uint64_t Component::*walkStamp, Hook hook) {
    // The list only grows during the loop (holes are filled in at the end of the frame); a
    // component that became live during this loop has not started and waits for the next one.
    // One switched off and on again is listed a second time at the end: the stamp keeps the walk
    // from calling it twice.
    const std::uint64_t walk = ++walkCounter;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Component* component = live[i];
        if (component != nullptr && component->started && component->*walkStamp != walk) {
            // Stamped before the hook, so the walk number already counts if the hook switches its
            // own component off and on.
            component->*walkStamp = walk;
            hook(*component);
        }
    }
}

void Engine::RunPendingStarts() {
    if (pendingStart.empty()) {
        return;
    }
    // Start may enable further components; they start in this same pass.
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        Component* component = pendingStart[i];
        if (component == nullptr) {
            continue;
        }
        component->startPending = false;
        // A component switched off before its turn leaves the queue without a Start.
        // OnComponentLive queues it again the next time it goes live.
        if (component->live && !component->started) {
            component->started = true;
            component->Start();
        }
    }
    pendingStart.clear();
}

void Engine::OnComponentLive(Component& component) {
    component.live = true;
    // The stored place lets OnComponentDead clear the entry without searching the list.
    component.liveIndex = static_cast<int>(live.size());
    live.push_back(&component);
    // A component switched off and on again before its Start is still queued, and `startPending`
    // keeps it from being queued twice.
    if (!component.started && !component.startPending) {
        component.startPending = true;
        pendingStart.push_back(&component);
    }
}

// Leaves a null in the list instead of erasing, so a walk in progress keeps its index and skips
// the hole. CompactLive closes the holes later.
void Engine::OnComponentDead(Component& component) {
    component.live = false;
    if (component.liveIndex >= 0) {
        live[static_cast<std::size_t>(component.liveIndex)] = nullptr;
        component.liveIndex = -1;
        ++liveHoles;
    }
}

// Slides the entries down in place and keeps their order: A, null, B becomes A, B, and B's
// `liveIndex` goes from 2 to 1. Since `kept` never passes the reading position, no unread entry is
// overwritten. It must not run during a walk over `live`.
void Engine::CompactLive() {
    if (liveHoles == 0) {
        return;
    }
    std::size_t kept = 0;
    for (Component* component : live) {
        if (component != nullptr) {
            component->liveIndex = static_cast<int>(kept);
            live[kept++] = component;
        }
    }
    live.resize(kept);
    liveHoles = 0;
}

// Removes the engine's references to a component that is about to be freed. It must run before the
// memory goes, or a later walk would follow a dangling pointer. Entries turn null because this can
// happen while RunPendingStarts or ProcessDestroys is working through the same lists.
void Engine::ForgetComponent(Component& component) {
    scheduler->Abandon(component);
    if (component.live) {
        OnComponentDead(component);
    }
    if (component.startPending) {
        std::replace(pendingStart.begin(), pendingStart.end(), &component, static_cast<Component*>(nullptr));
        component.startPending = false;
    }
    std::replace(componentsToDestroy.begin(), componentsToDestroy.end(), &component,
                 static_cast<Component*>(nullptr));
}

void Engine::ForgetObject(GameObject& object) {
    std::replace(objectsToDestroy.begin(), objectsToDestroy.end(), &object,
                 static_cast<GameObject*>(nullptr));
}

void Engine::ScheduleDestroy(GameObject& object) {
    // The flag keeps the object in the list at most once, so destroying it twice in a frame has no
    // further effect.
    if (!object.destroyPending) {
        object.destroyPending = true;
        objectsToDestroy.push_back(&object);
    }
}

void Engine::ScheduleDestroy(Component& component) {
    if (!component.destroyPending) {
        component.destroyPending = true;
        componentsToDestroy.push_back(&component);
    }
}

// Empties the component list first and returns to it after each object, so components scheduled by
// an object's hooks go before the next object. Both lists are taken from the back: the last one
// scheduled goes first.
void Engine::ProcessDestroys() {
    // OnDestroy hooks may destroy more; keep going until nothing is left.
    while (!componentsToDestroy.empty() || !objectsToDestroy.empty()) {
        while (!componentsToDestroy.empty()) {
            Component* component = componentsToDestroy.back();
            // Popped before any hook runs, so a hook can append to the list without disturbing
            // this entry.
            componentsToDestroy.pop_back();
            if (component == nullptr) {
                continue;
            }
            GameObject& owner = component->gameObject();
            scheduler->StopAll(*component);
            if (component->live) {
                OnComponentDead(*component);
                component->OnDisable();
            }
            if (component->awoken) {
                component->awoken = false;
                component->OnDestroy();
            }
            auto& list = owner.components;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].get() == component) {
                    // Must precede the erase, which frees the component.
                    ForgetComponent(*component);
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
        if (!objectsToDestroy.empty()) {
            GameObject* object = objectsToDestroy.back();
            objectsToDestroy.pop_back();
            if (object != nullptr) {
                object->scene().DestroyNow(*object);
            }
        }
    }
}

// FindDefinition returns the first match, so a second registration under the same build index is
// not used.
void Engine::RegisterScene(int buildIndex, std::string name, SceneDefinition definition) {
    definitions.push_back({buildIndex, std::move(name), std::move(definition)});
}

// Activates additively: other scenes stay loaded, but one with the same build index is replaced.
Scene& Engine::CreateScene(int buildIndex, std::string name) {
    auto scene = std::make_unique<Scene>(*this, buildIndex, std::move(name));
    Scene& ref = *scene;
    ActivateScene(std::move(scene), LoadSceneMode::Additive);
    return ref;
}

const Engine::Definition* Engine::FindDefinition(int buildIndex) const {
    for (const Definition& definition : definitions) {
        if (definition.buildIndex == buildIndex) {
            return &definition;
        }
    }
    return nullptr;
}

// A scene registered without a definition function has no steps and loads empty.
std::vector<SceneLoadStep> Engine::Steps(const Definition& definition) {
    return definition.definition ? definition.definition() : std::vector<SceneLoadStep>{};
}

std::unique_ptr<Scene> Engine::BuildScene(int buildIndex) {
    const Definition* definition = FindDefinition(buildIndex);
    if (definition == nullptr) {
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*this, buildIndex, definition->name);
    for (SceneLoadStep& step : Steps(*definition)) {
        if (step.run) {
            step.run(*scene);
        }
    }
    return scene;
}

// The new scene is built completely before ActivateScene retires anything, so an unknown index
// returns null and leaves the loaded scenes as they were.
Scene* Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::unique_ptr<Scene> scene = BuildScene(buildIndex);
    if (!scene) {
        return nullptr;
    }
    Scene* ref = scene.get();
    ActivateScene(std::move(scene), mode);
    return ref;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    const Definition* definition = FindDefinition(buildIndex);
    if (definition == nullptr) {
        // An unknown scene never loads; the operation says so by staying at 0 and not done.
        return operation;
    }
    auto load = std::make_unique<PendingLoad>();
    load->buildIndex = buildIndex;
    load->mode = mode;
    load->operation = operation;
    load->scene = std::make_unique<Scene>(*this, buildIndex, definition->name);
    load->steps = Steps(*definition);
    for (const SceneLoadStep& step : load->steps) {
        // Negative weights count as 0, here and in ProcessLoads alike, so the finished part adds
        // up to the same total.
        load->totalWeight += std::max(0.0f, step.weight);
    }
    loads.push_back(std::move(load));
    return operation;
}

void Engine::ProcessLoads() {
    // No component code is on the stack here: scenes replaced during the frame go now.
    FreeRetiredScenes();
    // By index, because freeing a scene runs hooks that may ask for further unloads; those are
    // handled in this same pass.
    for (std::size_t i = 0; i < scenesToUnload.size(); ++i) {
        const int buildIndex = scenesToUnload[i];
        for (std::size_t s = 0; s < scenes.size(); ++s) {
            if (scenes[s]->buildIndex() == buildIndex) {
                // Taken out of `scenes`, and replaced as the current scene, before it is freed, so
                // its last hooks cannot look it up there.
                std::unique_ptr<Scene> doomed = std::move(scenes[s]);
                scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(s));
                if (currentScene == doomed.get()) {
                    currentScene = scenes.empty() ? nullptr : scenes.back().get();
                }
                doomed.reset();
                break;
            }
        }
    }
    scenesToUnload.clear();

    if (loads.empty()) {
        return;
    }
    // One step of the oldest load per frame, so the frame that shows progress keeps running.
    PendingLoad& load = *loads.front();
    if (load.nextStep < load.steps.size()) {
        SceneLoadStep& step = load.steps[load.nextStep++];
        if (step.run) {
            step.run(*load.scene);
        }
        load.doneWeight += std::max(0.0f, step.weight);
    }
    const bool built = load.nextStep >= load.steps.size();
    // With weights 1 and 3, the first step gives 0.25 and a progress of 0.225, the second gives 1
    // and 0.9. The last tenth is left for activation. Weights that sum to 0 count as complete,
    // which avoids dividing by zero.
    const float fraction = built || load.totalWeight <= 0 ? 1.0f : load.doneWeight / load.totalWeight;
    load.operation->progress = 0.9f * fraction;
    // Until activation is allowed, the load waits at 0.9 and stays at the front, so later loads
    // wait behind it.
    if (built && load.operation->allowSceneActivation) {
        // Leaves the queue before activation, so loads queued by the new scene's hooks do not meet
        // this one. `isDone` turns true only after ActivateScene has returned.
        std::unique_ptr<PendingLoad> done = std::move(loads.front());
        loads.erase(loads.begin());
        ActivateScene(std::move(done->scene), done->mode);
        done->operation->progress = 1.0f;
        done->operation->isDone = true;
    }
}

// Single retires all loaded scenes, the last one first. Additive retires only one with the same
// build index, so that index is not loaded twice.
void Engine::ActivateScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    // Cleared first because the scene it points to may be freed below.
    currentScene = nullptr;
    if (mode == LoadSceneMode::Single) {
        while (!scenes.empty()) {
            std::unique_ptr<Scene> replaced = std::move(scenes.back());
            scenes.pop_back();
            RetireScene(std::move(replaced));
        }
    } else {
        for (std::size_t s = 0; s < scenes.size(); ++s) {
            if (scenes[s]->buildIndex() == scene->buildIndex()) {
                std::unique_ptr<Scene> replaced = std::move(scenes[s]);
                scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(s));
                RetireScene(std::move(replaced));
                break;
            }
        }
    }
    Scene& ref = *scene;
    scenes.push_back(std::move(scene));
    // Set before Activate, so code run by the activation already finds this scene listed and
    // current.
    currentScene = &ref;
    ref.Activate();
}

// Outside a dispatch no hook can be running, so the scene is freed at once. Within one it waits
// for ProcessLoads or for the end of the outermost DispatchScope.
void Engine::RetireScene(std::unique_ptr<Scene> scene) {
    if (dispatchDepth == 0) {
        scene.reset();
        return;
    }
    // A hook or routine of this scene may be the caller, and goes on after the call returns: its
    // objects are switched off now and freed once nothing of theirs runs.
    scene->Retire();
    retiredScenes.push_back(std::move(scene));
}

void Engine::FreeRetiredScenes() {
    // Freeing runs OnDestroy hooks, which may replace scenes again; take the list first.
    while (!retiredScenes.empty()) {
        std::vector<std::unique_ptr<Scene>> doomed = std::move(retiredScenes);
        retiredScenes.clear();
        doomed.clear();
    }
}

// Only queues the request; ProcessLoads carries it out at the end of a frame, and an index that is
// not loaded then is dropped.
void Engine::UnloadSceneAsync(int buildIndex) {
    scenesToUnload.push_back(buildIndex);
}

Scene* Engine::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& scene : scenes) {
        if (scene->buildIndex() == buildIndex) {
            return scene.get();
        }
    }
    return nullptr;
}

// Reaches live components that still wait for their Start, unlike ForEachLive. The scope is needed
// because these events can arrive outside RunFrame: a scene replaced by a hook then stays in
// memory until the walk is over.
template <class Hook> void Engine::DeliverApplicationEvent(Hook hook) {
    // By index: a hook may switch components on, which appends to the list.
    const DispatchScope dispatch(*this);
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (live[i] != nullptr) {
            hook(*live[i]);
        }
    }
}

void Engine::SetApplicationFocus(bool hasFocus) {
    DeliverApplicationEvent([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
    if (paused == applicationPaused) {
        return;
    }
    applicationPaused = paused;
    DeliverApplicationEvent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::ApplicationQuit() {
    if (applicationQuit) {
        return;
    }
    // Set before the hooks run, so a hook that leads back here does not deliver the event again.
    applicationQuit = true;
    DeliverApplicationEvent([](Component& c) { c.OnApplicationQuit(); });
}

// The copy goes into the parent's scene, which need not be the active one. Without a parent, an
// engine and an active scene must exist.
GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    Scene* scene = parent != nullptr ? &parent->gameObject().scene() : Engine::Current().activeScene();
    assert(scene != nullptr && "instantiate needs a loaded scene");
    return scene->Instantiate(objectTemplate, parent);
}

// Only schedules: the object stays in memory until ProcessDestroys at the end of the frame, so the
// caller may be one of its own components.
void Destroy(GameObject& object) {
    object.scene().engine().ScheduleDestroy(object);
}
void Destroy(Component& component) {
    component.gameObject().scene().engine().ScheduleDestroy(component);
}

} // namespace Platform
