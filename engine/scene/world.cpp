#include "engine/scene/world.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/scene/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/storage/file_exchange.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {

namespace {
// The worlds made on this thread and still alive, oldest first, and the one running a
// frame, a scene load or its teardown. Thread-local so each thread has a world of its own
// to be current; the worlds and everything the game keeps live in the worlds themselves.
thread_local std::vector<World*> t_alive;
thread_local World* t_running = nullptr;

World* currentOnThread() { return t_running ? t_running : t_alive.empty() ? nullptr : t_alive.back(); }

void publishCurrent() {
    World* w = currentOnThread();
    setThreadRandom(w ? &w->random() : nullptr);
}

// Where worlds made from now on look for their data files. The engine knows no
// product's folders: the program (or a test runner) says where its content is, once,
// before any world runs; worlds made on other threads only read it.
std::filesystem::path& defaultContentDir() {
    // Built on the first call, so it can be used during static initialisation of other files. The
    // path is relative to the working directory.
    static std::filesystem::path dir = "content";
    return dir;
}
}  // namespace

void World::setDefaultContentDir(std::filesystem::path dir) { defaultContentDir() = std::move(dir); }

// Splits at the first slash: "Player/Sword" gives head "Player" and rest "Sword". Without a slash
// the whole path is the head and rest is empty.
GameObject* Scene::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots_)
        if (r->name() == head) {
            // Root names may repeat, so a root that lacks the rest of the path does not end the
            // search; the next one with that name is tried.
            if (GameObject* o = r->find(rest)) return o;
        }
    return nullptr;
}

World::World()
    : scheduler_([this] { return time_.time; }),
      contentDir_(defaultContentDir()),
      activeScene_(std::make_unique<Scene>(*this, "Untitled", -1, true)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1, true)),
      templates_(std::make_unique<Scene>(*this, "Templates", -1, false)) {
    t_alive.push_back(this);
    publishCurrent();
    sceneBuilder_ = [](World& w, Scene& s) {
        loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
    };
}

World::~World() {
    {
        Running running(*this);
        tearDown();
    }
    // Not only the newest: worlds may go in any order, and none left behind may dangle.
    t_alive.erase(std::remove(t_alive.begin(), t_alive.end(), this), t_alive.end());
    publishCurrent();
}

void World::tearDown() {
    // Tear down like a scene unload so every component gets its disable and destroy. A
    // hook that asks for a scene now is not heard: nothing is built any more.
    loading_ = true;
    pendingScene_.reset();
    unloadScene(*activeScene_);
    unloadScene(*persistent_);
    for (auto& r : templates_->roots_) r->markDead();
    templates_->roots_.clear();
    systems_.clear();
}

World* World::current() { return currentOnThread(); }

World::Running::Running(World& w) : previous_(std::exchange(t_running, &w)) { publishCurrent(); }

World::Running::~Running() {
    t_running = previous_;
    publishCurrent();
}

void* World::local(std::size_t slot, std::shared_ptr<void> (*make)()) {
    if (slot >= locals_.size()) locals_.resize(slot + 1);
    std::shared_ptr<void>& value = locals_[slot];
    if (!value) value = make();
    return value.get();
}

World* detail::currentWorld() { return currentOnThread(); }

void* detail::worldLocal(World& w, std::size_t slot, std::shared_ptr<void> (*make)()) { return w.local(slot, make); }

// Negative scales become 0. At 0 the scaled clock and the fixed steps stand still, while
// unscaledTime and onUpdate() carry on.
void World::setTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }
void World::setFixedDeltaTime(float dt) {
    // The fixed-step loop in step() subtracts this value until too little is left; with zero it
    // would never end.
    if (dt <= 0) throw std::invalid_argument("fixed step must be positive");
    time_.fixedDeltaTime = dt;
}
void World::setMaximumDeltaTime(float dt) {
    if (dt <= 0) throw std::invalid_argument("maximum frame time must be positive");
    time_.maximumDeltaTime = dt;
}

KeyValueStore& World::store() {
    if (!store_) store_ = std::make_unique<MemoryStore>();
    return *store_;
}
void World::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }
void World::setFiles(std::unique_ptr<FileExchange> files) { files_ = std::move(files); }

Assets& World::assets() {
    if (!assets_) assets_ = std::make_unique<Assets>(*this);
    return *assets_;
}

void World::setContentDir(std::filesystem::path dir) {
    contentDir_ = std::move(dir);
    // Drops what was loaded from the old folder; the next assets() call builds a new Assets.
    // References to the old one are dead from here.
    assets_.reset();
}

// ---- objects ----

void World::adopt(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent) {
    // Ownership goes to the parent's children_ or, without a parent, to the scene's roots_;
    // parent_ is only a back pointer. Neither scene_ nor the active state is touched, so callers
    // must set both.
    object->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(object));
    else scene.roots_.push_back(std::move(object));
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    // A child joins its parent's scene, so one made under a persistent object also survives loads.
    Scene* scene = parent ? parent->scene_ : activeScene_.get();
    std::unique_ptr<GameObject> obj(new GameObject(*this, scene, std::move(name)));
    GameObject& ref = *obj;
    adopt(std::move(obj), *scene, parent);
    // A root is active only if its scene is live. Objects made while a scene is being built
    // therefore stay off until applySceneLoad() switches the roots on.
    bool parentActive = parent ? parent->activeInHierarchy_ : scene->live();
    ref.propagateActive(parentActive);
    return ref;
}

GameObject& World::createTemplate(std::string name) {
    std::unique_ptr<GameObject> obj(new GameObject(*this, templates_.get(), std::move(name)));
    GameObject& ref = *obj;
    adopt(std::move(obj), *templates_, nullptr);
    return ref;
}

// Copies the tree's shape, object settings and components, and records each original with its copy
// in map. Component fields are left to instantiate(), since a field may refer to an object not
// copied yet. The top copy has no parent until adopt().
std::unique_ptr<GameObject> World::copyTree(const GameObject& original, Scene* scene, CopyMap& map) {
    std::unique_ptr<GameObject> copy(new GameObject(*this, scene, original.name_));
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.setLocalPosition(original.transform_.localPosition());
    copy->transform_.setLocalRotation(original.transform_.localRotation());
    copy->transform_.setLocalScale(original.transform_.localScale());
    map.add(&original, copy.get());
    for (auto& c : original.components_) {
        const TypeInfo& info = c->typeInfo();
        std::unique_ptr<Component> nc = info.create();
        nc->owner_ = copy.get();
        nc->enabled_ = c->enabled_;
        map.add(c.get(), nc.get());
        copy->components_.push_back(std::move(nc));
    }
    for (auto& ch : original.children_) {
        auto kid = copyTree(*ch, scene, map);
        kid->parent_ = copy.get();
        copy->children_.push_back(std::move(kid));
    }
    return copy;
}

GameObject& World::instantiate(const GameObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                               GameObject* parent) {
    Scene* scene = parent ? parent->scene_ : activeScene_.get();
    CopyMap map;
    std::unique_ptr<GameObject> copy = copyTree(original, scene, map);
    // Fields are copied once every object of the copy exists, so internal references remap.
    std::vector<std::pair<const GameObject*, GameObject*>> stack{{&original, copy.get()}};
    // Walks both trees in step. Matching by index works because copyTree() keeps the order of
    // components and children.
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < from->components_.size(); ++i)
            copyFields(*from->components_[i], *to->components_[i], map);
        for (std::size_t i = 0; i < from->children_.size(); ++i)
            stack.emplace_back(from->children_[i].get(), to->children_[i].get());
    }
    GameObject& ref = *copy;
    adopt(std::move(copy), *scene, parent);
    // The original may have a parent that the copy lacks, so the copied local values could place
    // it elsewhere; position() and rotation() are used instead. Under a new parent, the local
    // values stay unless the caller gave others.
    if (!position && !parent) position = original.transform_.position();
    if (!rotation && !parent) rotation = original.transform_.rotation();
    if (position) ref.transform_.setPosition(*position);
    if (rotation) ref.transform_.setRotation(*rotation);
    bool parentActive = parent ? parent->activeInHierarchy_ : scene->live();
    // Comes last, so that components going live find their fields, parent and place already set.
    ref.propagateActive(parentActive);
    return ref;
}

// Marks the whole subtree at once, so updates and searches skip it from now on, although its hooks
// and freeing come later in finishDestroy().
void World::markDestroying(GameObject& object) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (auto& c : o->components_) {
            c->dying_ = true;
            c->stopAllRoutines();
        }
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
}

void World::destroy(GameObject& object) {
    // Also covers children of a marked object: after destroying "Player", destroying
    // "Player/Sword" queues nothing more.
    if (object.destroying_) return;
    if (object.isTemplate()) throw std::logic_error("templates cannot be destroyed: " + object.path());
    markDestroying(object);
    toDestroy_.push_back(&object);
    // Outside a frame and any hook the object is freed before this returns, so the caller's
    // reference is then dead.
    if (!inFrame_ && hookDepth_ == 0) flushDestroyed();
}

// Only the outermost hook does the waiting work. A hook that sets off another takes the depth to
// 2; the inner close brings it to 1 and does nothing, the outer one reaches 0 and flushes. Inside
// a frame, step() does this instead.
void World::HookScope::close() {
    closed_ = true;
    if (--w_.hookDepth_ == 0 && !w_.inFrame_) {
        w_.flushDestroyed();
        // A load asked by a hook waited for it to return.
        if (w_.pendingScene_ && w_.canLoadNow()) w_.applyPendingLoads();
    }
}

void World::finishDestroy(GameObject& object) {
    // Switch the subtree off first so every live component hears onDisable, then the
    // destroy hooks, then free.
    object.propagateActive(false);
    // Listed after the switch-off, so children that a disable hook added are included. Parents
    // come before their children, and so do their destroy hooks.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    for (GameObject* o : order) {
        for (auto& c : o->components_) {
            scheduler_.stopAll(c.get());
            cancelInvokes(*c);
            // A component that was never created, for instance on an object that was never active,
            // gets no onDestroy().
            if (c->created_) c->onDestroy();
        }
    }
    // A second pass, so that nothing in the subtree is marked dead while an onDestroy() may still
    // look at its neighbours.
    for (GameObject* o : order) {
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    auto& from = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    if (it != from.end()) {
        // Taken out of the list before being freed, so the list is already in order when the
        // destructors run at the end of this block.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        from.erase(it);
    }
}

void World::flushDestroyed() {
    // Destroy hooks may destroy more; the flush under way picks those up, so a nested one
    // cannot free an object that is halfway through being destroyed.
    if (flushing_) return;
    {
        flushing_ = true;
        // Clears the flag even when a hook throws; left set, it would turn every later flush into
        // a no-op.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{flushing_};
        while (!toDestroy_.empty()) {
            // The queue is emptied first because hooks may add to it. Ref entries are used since
            // unloadScene() can queue a root that is already waiting; its second entry then yields
            // null.
            std::vector<Ref<GameObject>> batch(toDestroy_.begin(), toDestroy_.end());
            toDestroy_.clear();
            for (auto& ref : batch)
                if (GameObject* o = ref.get()) finishDestroy(*o);
        }
    }
    // A destroy hook that asked for a load outside a frame.
    if (pendingScene_ && canLoadNow()) applyPendingLoads();
}

void World::dontDestroyOnLoad(GameObject& object) {
    if (object.parent_) {
        log::warning("only root objects survive scene loads: " + object.path());
        return;
    }
    if (object.scene_ == persistent_.get()) return;
    auto& roots = object.scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == &object; });
    if (it == roots.end()) return;
    std::unique_ptr<GameObject> moved = std::move(*it);
    roots.erase(it);
    // Every object in the tree needs the new scene_, because createObject() and instantiate() take
    // a child's scene from its parent. The objects keep their addresses and no hooks run.
    std::vector<GameObject*> stack{moved.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = persistent_.get();
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    persistent_->roots_.push_back(std::move(moved));
}

// When both scenes hold the same path, the active scene wins.
GameObject* World::find(std::string_view path) const {
    if (GameObject* o = activeScene_->find(path)) return o;
    return persistent_->find(path);
}

// Visits parents before children and siblings in order; pushing in reverse makes the first sibling
// pop first. Skipping an object skips its whole subtree. Children are read after fn returns, so
// those that fn adds to the object are visited too.
void World::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    std::vector<GameObject*> stack;
    for (Scene* s : {activeScene_.get(), persistent_.get()}) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->destroying_) continue;
            if (!includeInactive && !o->activeInHierarchy_) continue;
            fn(*o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        // The walk has no early exit, so this test keeps the first match and ignores later ones.
        if (!found && o.compareTag(tag)) found = &o;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
    });
    return out;
}

// ---- scenes ----

void World::loadScene(int index) {
    if (!hasScene(index))
        throw std::out_of_range("no scene with index " + std::to_string(index) + " (the scene list has " +
                                std::to_string(sceneList_.size()) + " scenes)");
    requestLoad({sceneList_[static_cast<std::size_t>(index)], index});
}

void World::loadScene(std::string_view name) {
    auto it = std::find(sceneList_.begin(), sceneList_.end(), name);
    // A name outside the list is still requested, with index -1; the scene builder decides whether
    // it can be built.
    int index = it == sceneList_.end() ? -1 : static_cast<int>(it - sceneList_.begin());
    requestLoad({std::string(name), index});
}

void World::requestLoad(PendingLoad load) {
    // There is one waiting slot: a second request before the load replaces the first.
    pendingScene_ = std::move(load);
    if (canLoadNow()) applyPendingLoads();
}

void World::applyPendingLoads() {
    Running running(*this);
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    for (int chained = 0; pendingScene_; ++chained) {
        PendingLoad load = std::move(*pendingScene_);
        pendingScene_.reset();
        if (chained == kMaxChainedLoads)
            throw std::logic_error("scene loads keep asking for further loads: stopped before loading '" + load.name +
                                   "' after " + std::to_string(kMaxChainedLoads) + " in a row");
        applySceneLoad(load);
    }
}

void World::unloadScene(Scene& scene) {
    // Objects that hooks create while the scene goes away land in it and go with it; they
    // never act, since the scene is no longer live.
    scene.live_ = false;
    // Hooks can add roots during the flush, so passes repeat until none is left. Each pass works
    // on a snapshot, as flushing changes roots_.
    while (!scene.roots_.empty()) {
        std::vector<GameObject*> roots;
        for (auto& r : scene.roots_) roots.push_back(r.get());
        for (GameObject* r : roots) {
            markDestroying(*r);
            toDestroy_.push_back(r);
        }
        flushDestroyed();
    }
}

void World::applySceneLoad(const PendingLoad& load) {
    // Built while not live, so that every field and reference is in place before any
    // component hears of its creation; and built before the old scene goes, so that a
    // scene that cannot be built leaves the old one in place.
    std::unique_ptr<Scene> old = std::exchange(activeScene_, std::make_unique<Scene>(*this, load.name, load.index, false));
    try {
        // The new scene is already activeScene_ here, so objects created without a parent land in
        // it.
        sceneBuilder_(*this, *activeScene_);
    } catch (...) {
        std::unique_ptr<Scene> failed = std::exchange(activeScene_, std::move(old));
        pendingScene_.reset();  // whatever the half-built scene asked for goes with it
        unloadScene(*failed);
        throw;
    }
    // The old scene's hooks run while it is still the active one.
    std::unique_ptr<Scene> fresh = std::exchange(activeScene_, std::move(old));
    // Roots created by these last hooks join the old scene and are removed by the same unload.
    unloadScene(*activeScene_);
    activeScene_ = std::move(fresh);
    activeScene_->live_ = true;
    // A snapshot, because hooks may add roots and move the vector's storage. Roots added now are
    // switched on by createObject() or instantiate(), as the scene is already live.
    std::vector<GameObject*> roots;
    for (auto& r : activeScene_->roots_) roots.push_back(r.get());
    HookScope hooks(*this);  // a root destroyed by an earlier root's hook stays valid until all are active
    for (GameObject* r : roots) r->propagateActive(true);
    hooks.close();
    flushDestroyed();  // copies that removed themselves are gone before anyone hears of the scene
    // Callbacks may register or remove others, so the loop runs over a copy. One added during this
    // round is first called at the next load.
    auto callbacks = sceneLoaded_;
    for (auto& [id, cb] : callbacks) {
        // One removed by an earlier callback of this round is not called.
        bool registered = std::any_of(sceneLoaded_.begin(), sceneLoaded_.end(), [id = id](auto& e) { return e.first == id; });
        if (registered) cb(*activeScene_);
    }
}

int World::onSceneLoaded(std::function<void(Scene&)> callback) {
    int id = nextCallbackId_++;
    sceneLoaded_.emplace_back(id, std::move(callback));
    return id;
}

void World::removeSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [&](auto& e) { return e.first == id; });
}

// ---- live components ----

void World::componentBecameLive(Component& c) {
    // The slot is the component's index in live_, which lets componentStoppedLive() remove it
    // without a search.
    c.slot_ = static_cast<int>(live_.size());
    live_.push_back(&c);
    // started_ stays set when a component is switched off, so onStart() does not run again when it
    // comes back.
    if (!c.started_) toStart_.push_back(&c);
}

void World::componentStoppedLive(Component& c) {
    if (c.slot_ >= 0) {
        // The slot is blanked, not erased, because step() may be looping over live_ by index.
        // compactLive() closes the gaps at the end of the frame.
        live_[static_cast<std::size_t>(c.slot_)] = nullptr;
        ++deadSlots_;
    }
    c.slot_ = -1;
}

std::size_t World::liveComponentCount() const { return live_.size() - deadSlots_; }

// Keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1. Call it only when no
// loop over live_ is running, since indices change.
void World::compactLive() {
    if (deadSlots_ == 0) return;
    std::size_t out = 0;
    for (Component* c : live_) {
        if (!c) continue;
        c->slot_ = static_cast<int>(out);
        live_[out++] = c;
    }
    live_.resize(out);
    deadSlots_ = 0;
}

void World::runStarts() {
    std::vector<Ref<Component>> batch;
    // Components that go live during an onStart() land in the emptied toStart_ and start next
    // frame.
    batch.swap(toStart_);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i].get();
        // A start handler may switch others off: check again. Nothing is freed mid-frame.
        if (!c || !c->live_ || c->started_) continue;
        // Set before the call: a handler that switches its own component off and on again must not
        // queue a second start.
        c->started_ = true;
        c->onStart();
    }
}

void World::invokeLater(Component& c, std::string operation, float delay) {
    // Uses scaled time, so a pause holds the call back: at time 10 a delay of 2 is due at 12. The
    // frame number makes even a zero delay wait for a later frame.
    delayed_.push_back({Ref<Component>(&c), std::move(operation), time_.time + delay, time_.frameCount});
}

void World::cancelInvokes(const Component& c) {
    // Entries whose target no longer exists are swept out as well.
    std::erase_if(delayed_, [&](const DelayedCall& d) { return d.target.get() == &c || !d.target; });
}

void World::runDelayedCalls() {
    // Every frame passes here: leave the list alone unless a call is due.
    auto isDue = [this](const DelayedCall& d) { return time_.time >= d.due && time_.frameCount > d.frame; };
    if (std::none_of(delayed_.begin(), delayed_.end(), isDue)) return;
    const std::size_t n = delayed_.size();
    std::vector<DelayedCall> due;
    std::vector<DelayedCall> keep;
    for (std::size_t i = 0; i < n; ++i) {
        DelayedCall& d = delayed_[i];
        if (!d.target) continue;
        if (isDue(d)) due.push_back(std::move(d));
        else keep.push_back(std::move(d));
    }
    for (std::size_t i = n; i < delayed_.size(); ++i) keep.push_back(std::move(delayed_[i]));
    delayed_ = std::move(keep);
    // Runs only once delayed_ is complete again, so an operation may call invokeLater() or
    // cancelInvokes() freely. Calls run in the order they were asked for, not by due time.
    for (auto& d : due)
        if (Component* c = d.target.get()) callOperation(*c, d.operation);
}

// ---- the frame ----

void World::step(float frameTime) {
    if (inFrame_) throw std::logic_error("World::step called from inside a frame");
    Running running(*this);
    inFrame_ = true;
    struct Leave {
        World& w;
        ~Leave() { w.inFrame_ = false; }
    } leave{*this};

    time_.frameCount++;
    time_.unscaledDeltaTime = frameTime;
    time_.unscaledTime += frameTime;
    const float delta = std::min(frameTime, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = delta;
    time_.time += delta;

    runStarts();

    accumulator_ += delta;
    const double fixed = time_.fixedDeltaTime;
    while (accumulator_ + 1e-7 >= fixed) {
        accumulator_ -= fixed;
        time_.fixedTime += fixed;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        const std::size_t n = live_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_ && !c->dying_) c->onFixedUpdate();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = delta;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    {
        const std::size_t n = live_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_ && !c->dying_) c->onUpdate();
        }
    }

    scheduler_.resume(time_.frameCount);
    runDelayedCalls();

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->lateUpdate();

    flushDestroyed();
    // A scene that cannot be built throws from here; the frame still ends cleanly.
    std::exception_ptr failedLoad;
    if (pendingScene_) {
        try {
            applyPendingLoads();
        } catch (...) {
            failedLoad = std::current_exception();
        }
    }
    input_.endFrame();
    compactLive();
    if (failedLoad) std::rethrow_exception(failedLoad);
}

}  // namespace engine
