#pragma once
// The world: the scenes and their objects, time, the frame loop with its fixed physics
// step, timed routines, input, the key-value store, and the engine's systems.
//
// One frame (step):
//   1. time advances by the frame time (capped, times the time scale);
//   2. components enabled since the last frame get onStart;
//   3. as many fixed physics steps as the accumulated game time allows (bounded):
//      onFixedUpdate on every component, then each system's fixedStep;
//   4. onUpdate on every component;
//   5. timed routines and delayed calls whose wait is over resume;
//   6. each system's lateUpdate (the animator runs here);
//   7. objects destroyed during the frame are removed; a requested scene load happens;
//      the input's went-down flags clear.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/core/input.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace engine {

// The store and the file exchange are reached through the world by a few dozen files
// and named in its header by nearly every one; those that use them include their headers.
class Assets;
class FileExchange;
class KeyValueStore;
class World;

struct Time {
    double time = 0;             // game time, seconds
    float deltaTime = 0;         // game time of this frame
    double unscaledTime = 0;     // wall-clock play time, unaffected by the time scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;         // 0 pauses game time and physics steps; frames go on
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the physics catches up on
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;    // the application's setting; -1 is the platform default
    bool inFixedStep = false;
};

class Scene {
public:
    Scene(World& world, std::string name, int index, bool live)
        : world_(world), name_(std::move(name)), index_(index), live_(live) {}
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    // Objects of a live scene act; templates sit in a scene that is not live.
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* find(std::string_view path) const;
    World& world() const { return world_; }

private:
    friend class World;
    friend class GameObject;
    World& world_;
    std::string name_;
    int index_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// An engine service that takes part in the frame (physics, animation).
class System {
public:
    virtual ~System() = default;
    virtual void fixedStep(float /*dt*/) {}
    virtual void lateUpdate() {}
};

// How a scene is filled when loaded by name; by default from content/scenes/NAME.json.
using SceneBuilder = std::function<void(World&, Scene&)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world running on this thread: the one whose frame, scene load, lifecycle hook or
    // teardown is under way, else the newest one alive that was made on this thread.
    // Worlds made on other threads are theirs: several run at once, one a thread. A world
    // is made, run and dropped on one thread.
    static World* current();

    // ---- time ----
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    void setFixedDeltaTime(float dt);
    void setMaximumDeltaTime(float dt);
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

    // ---- services ----
    Input& input() { return input_; }
    EventLog& events() { return events_; }
    // Narrates something a player would notice, stamped with the game time.
    void event(std::string text) { events_.emit(time_.time, std::move(text)); }
    // The same under a category of its own (see event_log.hpp).
    void event(std::string text, std::string category) {
        events_.emit(time_.time, std::move(text), std::move(category));
    }
    Scheduler& scheduler() { return scheduler_; }
    // This world's generator; engine::random() is the current world's.
    Random& random() { return random_; }
    KeyValueStore& store();
    void setStore(std::unique_ptr<KeyValueStore> store);
    // Files offered to the player or picked by them; null when the platform has none.
    FileExchange* files() { return files_.get(); }
    void setFiles(std::unique_ptr<FileExchange> files);
    Assets& assets();
    const std::filesystem::path& contentDir() const { return contentDir_; }
    void setContentDir(std::filesystem::path dir);
    // The content folder of worlds created after the call ("content" until then).
    static void setDefaultContentDir(std::filesystem::path dir);

    template <class S>
    S& system();
    // The service if it has been started, for a reader that must not start one.
    template <class S>
    const S* findSystem() const;

    // The value a WorldLocal keeps in this world under its slot (see world_local.hpp),
    // made by `make` on first use; it goes with the world.
    void* local(std::size_t slot, std::shared_ptr<void> (*make)());

    // ---- objects ----
    // A new active object in the active scene (or under `parent`).
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // An object of the template library: kept for copying, never acts.
    GameObject& createTemplate(std::string name);
    // A deep copy of `original` and its children, with every reflected field; references
    // that point inside the original point inside the copy. The copy is placed at the given
    // pose (or the original's), under `parent` or as a root of the active scene.
    GameObject& instantiate(const GameObject& original, std::optional<Vec3> position = std::nullopt,
                            std::optional<Quat> rotation = std::nullopt, GameObject* parent = nullptr);
    // Removes the object and its children at the end of the frame; they stop acting at once.
    void destroy(GameObject& object);
    // Moves a root object out of the active scene so that it survives scene loads.
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(std::string_view path) const;  // active scene, then survivors
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    // Every active object of the live scenes, in tree order.
    void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;

    // ---- scenes ----
    // The game's scene order: loadScene(index) loads the scene named at that index.
    void setSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    bool hasScene(int index) const { return index >= 0 && index < static_cast<int>(sceneList_.size()); }
    void setSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // Replaces the active scene with a freshly built one. Survivors (see dontDestroyOnLoad)
    // stay, with their routines and delayed calls; references to objects of the old scene
    // read empty afterwards. The new scene's objects are created and enabled, then every
    // scene-loaded callback hears of it; their starts come with the next frame.
    //
    // When the load happens:
    //   - asked outside a frame and outside any lifecycle hook: before the call returns;
    //   - asked inside a frame: at the end of that frame, after the destroyed objects go;
    //   - asked from a lifecycle hook run outside a frame: once the outermost hook returns;
    //   - asked while a load is under way (from a scene-loaded callback, or a hook of the
    //     scene coming alive or going away): right after that load, so every callback
    //     hears of each scene in turn. A chain longer than kMaxChainedLoads is a loop and
    //     stops with std::logic_error, on the last scene that loaded.
    // One load waits at a time: asking again before it happens replaces it (the last one
    // asked wins; the earlier scene is never built).
    //
    // The new scene is built before the old one is unloaded: a scene that cannot be built
    // (a broken data file) throws from here, or from the step that was to load it, and
    // leaves the current scene as it was. An index outside the scene list throws
    // std::out_of_range at once and changes nothing.
    static constexpr int kMaxChainedLoads = 16;
    void loadScene(int index);
    void loadScene(std::string_view name);
    Scene& activeScene() { return *activeScene_; }
    Scene& survivors() { return *persistent_; }
    Scene& templates() { return *templates_; }
    int onSceneLoaded(std::function<void(Scene&)> callback);
    void removeSceneLoaded(int id);

    // ---- the frame ----
    void step(float frameTime);
    bool inFrame() const { return inFrame_; }

    // ---- used by the engine's own classes ----
    void componentBecameLive(Component& c);
    void componentStoppedLive(Component& c);
    void invokeLater(Component& c, std::string operation, float delay);
    void cancelInvokes(const Component& c);
    std::size_t liveComponentCount() const;

private:
    // Makes this world current on its thread while it runs a frame, a scene load, a
    // lifecycle hook or its teardown, so code run then reaches this world (its generator
    // and single instances) even when a newer one is alive.
    class Running {
    public:
        explicit Running(World& w);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        World* previous_;
    };

public:
    // Lifecycle hooks run inside a HookScope. An object destroyed outside a frame while a
    // hook runs is freed when the outermost scope closes, not under the code that called
    // the hook (which may be that very object's activation).
    class HookScope {
    public:
        explicit HookScope(World& w) : w_(w), running_(w) { ++w_.hookDepth_; }
        ~HookScope() {
            if (!closed_) --w_.hookDepth_;
        }
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;
        // The normal end: frees what was destroyed meanwhile. May free the caller's object.
        void close();

    private:
        World& w_;
        Running running_;
        bool closed_ = false;
    };

private:
    struct PendingLoad {
        std::string name;
        int index;  // in the scene list; -1 for a scene outside it
    };
    void tearDown();
    void requestLoad(PendingLoad load);
    bool canLoadNow() const { return !inFrame_ && !loading_ && !flushing_ && hookDepth_ == 0; }
    void applyPendingLoads();
    void applySceneLoad(const PendingLoad& load);
    void unloadScene(Scene& scene);
    void markDestroying(GameObject& object);
    void finishDestroy(GameObject& object);
    void flushDestroyed();
    void runStarts();
    void runDelayedCalls();
    void compactLive();
    void adopt(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent);
    std::unique_ptr<GameObject> copyTree(const GameObject& original, Scene* scene, class CopyMap& map);
    void activateNew(GameObject& object);

    Time time_;
    double accumulator_ = 0;
    Random random_;
    std::vector<std::shared_ptr<void>> locals_;
    Input input_;
    EventLog events_;
    Scheduler scheduler_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<FileExchange> files_;
    std::unique_ptr<Assets> assets_;
    std::filesystem::path contentDir_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::string> sceneList_;
    SceneBuilder sceneBuilder_;
    std::optional<PendingLoad> pendingScene_;
    bool loading_ = false;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoaded_;
    int nextCallbackId_ = 1;

    std::vector<Component*> live_;       // enabled components of active objects
    // Live but not yet started. Weak, so a component freed before its start is skipped.
    std::vector<Ref<Component>> toStart_;
    std::size_t deadSlots_ = 0;
    std::vector<GameObject*> toDestroy_;

    struct DelayedCall {
        Ref<Component> target;
        std::string operation;
        double due;
        std::uint64_t frame;
    };
    std::vector<DelayedCall> delayed_;

    std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
    bool inFrame_ = false;
    int hookDepth_ = 0;
    bool flushing_ = false;
};

template <class S>
S& World::system() {
    for (auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(S))) return static_cast<S&>(*sys);
    systems_.emplace_back(typeid(S), std::make_unique<S>(*this));
    return static_cast<S&>(*systems_.back().second);
}

template <class S>
const S* World::findSystem() const {
    for (auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(S))) return static_cast<const S*>(sys.get());
    return nullptr;
}

template <class T>
T* World::findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found) found = o.getComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
        for (T* c : o.getComponents<T>()) out.push_back(c);
    });
    return out;
}

}  // namespace engine
