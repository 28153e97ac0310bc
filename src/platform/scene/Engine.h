#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Scene;
class GameObject;
class Component;
class RoutineScheduler;
class PhysicsWorld;
class Transform;

/// One step of building a scene: loading sprites, synthesising sounds, creating objects. A scene
/// loading in the background runs one step per frame; `weight` sizes the step's share of the
/// progress.
struct SceneLoadStep {
    float weight = 1;
    std::function<void(Scene&)> run;
};
using SceneDefinition = std::function<std::vector<SceneLoadStep>()>;

enum class LoadSceneMode { Single, Additive };

/// A scene loading in the background. `progress` rises to 0.9 as the steps run and stays there
/// while `allowSceneActivation` is false; it becomes 1 and `isDone` true when the scene wakes.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

/// Fixed points of each frame where the engine's own systems plug in (window and input,
/// tweens and camera, drawing), so that the same frame runs in a window and headless.
enum class FramePhase {
    /// Step 1: input and window events, web request completions.
    Input,
    /// Step 5, after LateUpdate: tweens, camera.
    AfterLateUpdate,
    /// Step 6: drawing, interface on top.
    Draw,
};

/// Engine-scoped state of a system (tweens, drawing, sound): created on first use through
/// `Engine::Service<T>()`, destroyed with the engine after its scenes.
class EngineService {
public:
    virtual ~EngineService() = default;
};

/// The frame loop and everything it owns: scenes, the routine scheduler, the physics world.
/// One engine exists at a time (the app's or a test's); game code reaches it through
/// `Engine::Current()` and the static helpers below. Main thread only.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Current();
    static Engine* TryCurrent();

    /// Runs one frame of `unscaledDelta` real seconds, in this order:
    ///   1. input callbacks;
    ///   2. fixed steps while the accumulator holds one: FixedUpdate, physics step, trigger and
    ///      collision hooks, routines waiting for the fixed step;
    ///   3. Start of new components, Update;
    ///   4. routines waiting for the next frame, seconds, real seconds or a condition;
    ///   5. LateUpdate, the after-late-update callbacks;
    ///   6. draw callbacks;
    ///   7. routines waiting for the end of the frame, deferred destroys, background loading.
    void RunFrame(double unscaledDelta, double realtimeSinceStartup = -1);

    /// Runs `callback` at `phase` of every frame, lower `order` first; returns an id for removal.
    std::uint32_t AddFrameCallback(FramePhase phase, std::function<void()> callback, int order = 0);
    void RemoveFrameCallback(std::uint32_t id);

    /// The engine's single instance of a system; `T` is constructed from `Engine&` on first use.
    template <class T> T& Service() {
        for (auto& [type, service] : services) {
            if (type == &ServiceTag<T>) {
                return static_cast<T&>(*service);
            }
        }
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        services.emplace_back(&ServiceTag<T>, std::move(created));
        return ref;
    }
    /// nullptr when the system was never used on this engine.
    template <class T> T* FindService() const {
        for (const auto& [type, service] : services) {
            if (type == &ServiceTag<T>) {
                return static_cast<T*>(service.get());
            }
        }
        return nullptr;
    }
    RoutineScheduler& routines() { return *scheduler; }
    PhysicsWorld& physics() { return *physicsWorld; }

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, SceneDefinition definition);
    /// An empty, active scene (tests and tools); replaces a scene of the same index.
    Scene& CreateScene(int buildIndex, std::string name);
    /// Builds and activates a registered scene now. The scenes it replaces are switched off at
    /// once and freed at the end of the frame (at once when called outside a frame or a hook), so
    /// a component may replace its own scene from any hook or routine and go on to its end.
    Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys the scene's objects at the end of this frame.
    void UnloadSceneAsync(int buildIndex);
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    /// Where new objects go by default: the scene loaded last, unless set.
    Scene* activeScene() const { return currentScene; }
    void SetActiveScene(Scene& scene) { currentScene = &scene; }
    int sceneCount() const { return static_cast<int>(scenes.size()); }

    /// Application events, delivered at once to every enabled, active component.
    void SetApplicationFocus(bool hasFocus);
    /// The application going to the background (true) or coming back: runs every component's
    /// OnApplicationPause once per change. While paused, frames advance no game time, scaled or
    /// unscaled: the game stands still as a phone app in the background does.
    void SetApplicationPause(bool paused);
    bool isApplicationPaused() const { return applicationPaused; }
    /// The app's loop has ended: runs every live component's OnApplicationQuit, once per engine.
    void ApplicationQuit();

    /// Asks the app's loop to end after this frame.
    void Quit() { quitRequested = true; }
    bool isQuitRequested() const { return quitRequested; }

    // Engine side: called by objects and components.
    void OnComponentLive(Component& component);
    void OnComponentDead(Component& component);
    void ScheduleDestroy(GameObject& object);
    void ScheduleDestroy(Component& component);
    void ForgetComponent(Component& component);
    void ForgetObject(GameObject& object);
    std::uint32_t NextInstanceId() { return nextInstanceId++; }

private:
    struct PendingLoad;
    void RunPendingStarts();
    template <class Hook> void ForEachLive(std::uint64_t Component::*walkStamp, Hook hook);
    /// Runs `hook` on every live component now, as one dispatch (focus, pause, quit).
    template <class Hook> void DeliverApplicationEvent(Hook hook);
    void ProcessDestroys();
    void ProcessLoads();
    void CompactLive();
    struct Definition;
    const Definition* FindDefinition(int buildIndex) const;
    static std::vector<SceneLoadStep> Steps(const Definition& definition);
    std::unique_ptr<Scene> BuildScene(int buildIndex);
    void ActivateScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    void RetireScene(std::unique_ptr<Scene> scene);
    void FreeRetiredScenes();
    /// Counts the engine calls on the stack that run component code (a frame, the application
    /// events); a scene is freed only when none is.
    class DispatchScope;
    int dispatchDepth = 0;

    struct FrameCallback {
        std::uint32_t id;
        FramePhase phase;
        int order;
        std::function<void()> callback;
        bool removed;
    };
    void InsertFrameCallback(FrameCallback added);
    void RunFrameCallbacks(FramePhase phase);
    template <class T> static inline const char ServiceTag = 0;

    std::vector<FrameCallback> frameCallbacks;
    std::vector<FrameCallback> addedCallbacks;
    bool callbacksRunning = false;
    bool applicationPaused = false;
    bool applicationQuit = false;
    std::uint32_t nextCallbackId = 1;
    std::vector<std::pair<const char*, std::unique_ptr<EngineService>>> services;
    std::unique_ptr<RoutineScheduler> scheduler;
    std::unique_ptr<PhysicsWorld> physicsWorld;
    std::vector<std::unique_ptr<Scene>> scenes;
    /// Scenes replaced while component code was running, switched off and waiting to be freed.
    std::vector<std::unique_ptr<Scene>> retiredScenes;
    Scene* currentScene = nullptr;
    struct Definition {
        int buildIndex;
        std::string name;
        SceneDefinition definition;
    };
    std::vector<Definition> definitions;
    std::vector<std::unique_ptr<PendingLoad>> loads;
    std::vector<int> scenesToUnload;

    /// Enabled components of active objects, in the order they became so; ended ones leave a
    /// hole until the end of the frame, so the per-frame loops never see the list move.
    std::vector<Component*> live;
    std::size_t liveHoles = 0;
    /// Counts the walks over `live`; a component's stamp of a walk marks it as called by it.
    std::uint64_t walkCounter = 0;
    std::vector<Component*> pendingStart;
    std::vector<GameObject*> objectsToDestroy;
    std::vector<Component*> componentsToDestroy;
    double realtime = 0;
    std::uint32_t nextInstanceId = 1;
    bool quitRequested = false;
};

/// Shorthands for game code, on the current engine.
GameObject& Instantiate(const class ObjectTemplate& objectTemplate, Transform* parent = nullptr);
/// Destroys at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);

} // namespace Platform
